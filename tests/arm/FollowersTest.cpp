// The punch followers copy pose or scale in the physics step; the beam follower freezes while its
// arm extends or retracts.
#include "ArmScene.h"
#include "game/arm/FollowScale.h"
#include "game/arm/PunchFollowBeam.h"
#include "game/arm/PunchFollowScript.h"

namespace {

// The target gets a position, rotation and scale that all differ from those of a new object, so a
// follower that copied can be told from one that never moved.
class Followers : public arm_test::ArmScene {
 protected:
  Followers() {
    target.transform().setPosition({1.0f, 2.0f, 3.0f});
    target.transform().setRotation(engine::math::euler({0.0f, 40.0f, 0.0f}));
    target.transform().setLocalScale({1.0f, 1.0f, 4.0f});
  }
  engine::Object& makeFollower(const char* name) { return eng.world().createObject(name); }
  // Compares world poses within a tolerance and leaves scale out, since the pose followers are not
  // expected to copy it.
  bool copiesPose(const engine::Object& follower) const {
    return engine::math::approxEqual(follower.transform().position(), target.transform().position()) &&
           engine::math::approxEqual(follower.transform().rotation(), target.transform().rotation());
  }
  engine::Object& target = eng.world().createObject("Tip");
};

}  // namespace

TEST_F(Followers, CopyOnlyInPhysicsSteps) {
  engine::Object& fist = makeFollower("Fist");
  fist.addComponent<game::PunchFollowScript>().target = &target;
  engine::Object& sleeve = makeFollower("Sleeve");
  sleeve.addComponent<game::FollowScale>().target = &target;
  engine::Object& loose = makeFollower("Loose");
  loose.addComponent<game::PunchFollowScript>();

  eng.time().setTimeScale(0.0f);  // frames go on, physics steps do not
  frames(10);
  EXPECT_EQ(fist.transform().position(), glm::vec3(0.0f));
  EXPECT_EQ(sleeve.transform().localScale(), glm::vec3(1.0f));

  eng.time().setTimeScale(1.0f);
  // fixedTime stays at 0 through the frozen frames, so the first value above 0 means a physics
  // step has run.
  ASSERT_GT(framesUntil([&] { return eng.time().fixedTime() > 0.0f; }), 0);
  EXPECT_TRUE(copiesPose(fist));
  EXPECT_EQ(sleeve.transform().localScale(), glm::vec3(1.0f, 1.0f, 4.0f));
  EXPECT_EQ(sleeve.transform().position(), glm::vec3(0.0f)) << "scale only";
  EXPECT_EQ(loose.transform().position(), glm::vec3(0.0f)) << "no target, no move";
  EXPECT_EQ(loose.transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(Followers, BeamFollowerFreezesWhileTheArmExtendsOrRetracts) {
  game::ArmController& arm = makeArm({0.5f, 1.0f, -10.0f});
  arm.shakeIntensity = 0.0f;  // a steady aim, so a copied pose stays equal until the next step
  // As a child of the arm the target moves with its stretch: at local z = 0.5 it lies 0.5 units
  // from the shoulder at arm scale 1 and 2 units at scale 4. A follower that stops copying
  // therefore falls visibly behind.
  target.setParent(&arm.object(), false);
  target.transform().setLocalPosition({0.0f, 0.0f, 0.5f});
  engine::Object& emitter = makeFollower("Emitter");
  auto& beam = emitter.addComponent<game::PunchFollowBeam>();
  beam.target = &target;
  beam.armController = &arm;
  // A single frame may hold no physics step, so this runs frames until fixedTime has grown. One
  // call can therefore take more than one frame.
  auto step = [&] {  // one frame that surely holds a physics step
    const float before = eng.time().fixedTime();
    framesUntil([&] { return eng.time().fixedTime() > before; });
  };

  step();
  EXPECT_TRUE(copiesPose(emitter)) << "at rest";
  press();
  step();
  // The second step copies the aiming pose even if the first one ran before the arm had turned.
  step();
  EXPECT_TRUE(copiesPose(emitter)) << "aiming";

  release();
  step();
  ASSERT_TRUE(arm.isExtending);
  // Recorded only once the arm is known to be extending. The position must then hold through two
  // more steps while the target moves on, which is why the pose no longer matches.
  const glm::vec3 frozen = emitter.transform().position();
  step();
  step();
  EXPECT_EQ(emitter.transform().position(), frozen) << "extending";
  EXPECT_FALSE(copiesPose(emitter));

  ASSERT_GT(framesUntil([&] { return !arm.isExtending; }), 0);
  // Once the extension ends, one step is enough to catch up, because the follower copies the whole
  // pose at once and does not glide to it.
  step();
  EXPECT_TRUE(copiesPose(emitter)) << "holding, although still stretched";

  ASSERT_GT(framesUntil([&] { return arm.isRetracting; }), 0);
  step();
  // Read one step into the retraction, so that a last copy made during the hold cannot count as
  // movement.
  const glm::vec3 retracting = emitter.transform().position();
  step();
  step();
  EXPECT_EQ(emitter.transform().position(), retracting) << "retracting";

  // Aims at another part of the screen, so the arm turns to a new pose and the follower matches it
  // only by copying again.
  press({200.0f, 600.0f});
  step();
  step();
  EXPECT_TRUE(copiesPose(emitter)) << "a press during retraction resumes the copying";
}
