// What the arm does to the world: counted hits with their cooldown and feedback, grabs that carry,
// dissolve and eat enemies, and level objects that are grabbed and thrown.
#include <algorithm>

#include "OpponentFixture.h"
#include "engine/core/ComponentType.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/arm/CameraShake.h"
#include "game/objects/Weapons.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"

namespace arm_hits_test {

// A level object that only counts what the arm asks of it.
class RecordingObstacle : public game::Weapons {
 public:
  int grabs = 0;
  int throws = 0;
  using Weapons::Fire;
  // Stands in for the real throw, so a test can read how often the arm let go. The
  // using-declaration above keeps any other Fire overloads callable, because overriding one of
  // them hides the rest of that name.
  void Fire(engine::Vec3) override { ++throws; }
  void Grab() override { ++grabs; }
};
ENGINE_COMPONENT(RecordingObstacle)

// Beside the arm, hears each of its contacts right after it: what the struck part's body does in
// the very step the hit is counted.
class BlowWitness : public engine::Component {
 public:
  // The one body whose contacts matter. While it is unset every contact is ignored, so a test sets
  // it before the punch.
  engine::Ref<engine::Rigidbody> part;
  glm::vec3 velocityAtHit{0.0f};
  // The clock's remaining hold, read in the same callback as the velocity, so both values belong
  // to one moment.
  double heldAtHit = 0.0;
  int hits = 0;
  void OnCollisionEnter(const engine::Collision& c) override {
    // The order of the conditions matters: hits goes up only for contacts with the watched body.
    // The post-increment yields 0 on the first of these, which is recorded; later ones are counted
    // but leave the recorded values alone.
    if (!part || c.rigidbody != part.get() || hits++) return;
    velocityAtHit = part->velocity();
    heldAtHit = engine().time().heldFor();
  }
};
ENGINE_COMPONENT(BlowWitness)

}  // namespace arm_hits_test

namespace {

using opponents_test::OpponentFixture;

// Tests drive the arm in two ways: by handing OnCollisionEnter a made-up contact, which checks its
// rules without relying on physics, or by pressing and releasing on the screen, which runs the
// whole punch.
class ArmHits : public OpponentFixture {
 protected:
  ArmHits() {
    quietLevel();
    floor = eng.world().find("Ground");
  }
  // Fills in only the object and its transform; the other fields keep their defaults, so what the
  // arm does with such a contact rests on the object struck.
  engine::Collision touching(engine::Object& o) {
    engine::Collision c;
    c.object = &o;
    c.transform = &o.transform();
    return c;
  }
  engine::Object& chest(game::OpponentScript& e) { return *e.object().findChild("pelvis/spine"); }
  // Total since the fixture was built, not since the last call, so tests compare it with a running
  // sum.
  int pops() { return static_cast<int>(hub.context().log.find("haptics", services::CallKind::Call).size()); }
  // Presses on a world point, holds for `hold` seconds, releases and waits for the arm to rest.
  void punchAt(game::ArmController& arm, glm::vec3 world, double hold = 0.3) {
    input.injectPointerDown(screenOf(world));
    seconds(hold);
    input.injectPointerUp(screenOf(world));
    // The wait below is also satisfied by an arm that has not started yet, so two frames pass
    // first to let the release take effect.
    frames(2);
    framesUntil([&] { return !arm.isExtending && !arm.isRetracting && !arm.stayCoroutine; }, 600);
  }

  plugin::ServiceHub& hub = eng.addSystem<plugin::ServiceHub>(eng);
  engine::Object* floor = nullptr;
};

TEST_F(ArmHits, ASecondEnemyWithinTheCooldownIsIgnoredEntirely) {
  game::ArmController& arm = weapon("weapons/punch");
  game::OpponentScript& a = enemy({-1, 0, -5});
  game::OpponentScript& b = enemy({1, 0, -5});
  frames(2);
  input.injectPointerDown(screenOf({0, 1, -5}));
  frames(1);  // a press looks up the camera's shake and resets the cooldown
  arm.OnCollisionEnter(touching(chest(a)));
  // Half a second still falls inside the cooldown, so the second enemy must leave no trace: each
  // count below stays at 1, and the enemy stays on its feet.
  seconds(0.5);
  arm.OnCollisionEnter(touching(chest(b)));
  EXPECT_TRUE(a.ragdolled() && a.isDead);
  EXPECT_FALSE(b.ragdolled() || b.isDead);
  EXPECT_EQ(defeats(), 1);
  EXPECT_EQ(sounds("enemy hit"), 1);
  EXPECT_EQ(sounds("hit thud"), 1);
  EXPECT_EQ(pops(), 1);
  EXPECT_EQ(cameraObject->getComponent<game::CameraShake>()->runningShakes(), 1);
}

TEST_F(ArmHits, TheGroundGivesFeedbackButStartsNoCooldown) {
  game::ArmController& arm = weapon("weapons/punch");
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  input.injectPointerDown(screenOf({0, 1, -5}));
  frames(1);
  arm.OnCollisionEnter(touching(*floor));
  EXPECT_EQ(eng.time().heldFor(), 0.0) << "the ground gives no hit-stop";
  // Much shorter than the 0.5 s that still blocks a second enemy in the test above. The chest hit
  // counting after only 0.1 s therefore shows that the ground contact started no cooldown.
  seconds(0.1);
  arm.OnCollisionEnter(touching(chest(e)));
  EXPECT_GT(eng.time().heldFor(), 0.0);
  EXPECT_TRUE(e.isDead);
  EXPECT_EQ(defeats(), 1);
  // One thud from the ground and one from the enemy; the same sum holds for the haptic calls.
  EXPECT_EQ(sounds("hit thud"), 2);
  EXPECT_EQ(pops(), 2);
}

TEST_F(ArmHits, ContactsWhileRetractingOrOnAVisualOnlyArmDoNothing) {
  game::ArmController& arm = weapon("weapons/punch");
  game::OpponentScript& e = enemy({0, 0, -5});
  engine::Object& bomb = piece("props/bomb", {2, 0, -5});
  frames(2);
  input.injectPointerDown(screenOf({0, 1, -5}));
  frames(1);
  arm.isRetracting = true;
  arm.OnCollisionEnter(touching(chest(e)));
  // Cleared so that the contacts that follow are refused on account of onlyVisuals alone.
  arm.isRetracting = false;
  arm.onlyVisuals = true;
  arm.OnCollisionEnter(touching(chest(e)));
  arm.OnCollisionEnter(touching(bomb));
  engine::RaycastHit hit;
  hit.collider = chest(e).getComponent<engine::Collider>();
  hit.rigidbody = chest(e).getComponent<engine::Rigidbody>();
  hit.object = &chest(e);
  arm.grabAttack = true;
  arm.callOperation("ChangeMaterialValues");
  // One set of checks covers all the calls above: a reaction to any of them would leave a limp
  // enemy, a live explosion, a defeat, a sound or a haptic call.
  EXPECT_FALSE(e.ragdolled());
  EXPECT_FALSE(bomb.findChild("Explosion")->activeSelf());
  EXPECT_EQ(defeats(), 0);
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(pops(), 0);
}

TEST_F(ArmHits, ADeadEnemyIsPushedAndSoundedButNotCountedAgain) {
  game::ArmController& arm = weapon("weapons/punch");
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  // Set by hand, without a counted defeat, so the total is still 0 when the blow lands and must
  // remain there.
  e.isDead = true;
  input.injectPointerDown(screenOf({0, 1, -5}));
  frames(1);
  arm.OnCollisionEnter(touching(chest(e)));
  EXPECT_TRUE(e.ragdolled());
  EXPECT_EQ(sounds("enemy hit"), 1);
  EXPECT_EQ(defeats(), 0);
}

TEST_F(ArmHits, WithoutACameraShakeAHitStillCountsButGivesNoFeedback) {
  game::ArmController& arm = weapon("weapons/punch", /*withShake=*/false);
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  input.injectPointerDown(screenOf({0, 1, -5}));
  frames(1);
  arm.OnCollisionEnter(touching(chest(e)));
  EXPECT_EQ(defeats(), 1);
  EXPECT_EQ(sounds("enemy hit"), 1);
  // The thud and the haptic call depend on the camera's shake; the defeat and the enemy's own
  // sound do not.
  EXPECT_EQ(sounds("hit thud"), 0);
  EXPECT_EQ(pops(), 0);
}

TEST_F(ArmHits, APunchedEnemyGoesDownForReal) {
  game::ArmController& arm = weapon("weapons/punch");
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  punchAt(arm, chest(e).transform().position());
  EXPECT_TRUE(e.ragdolled() && e.isDead);
  EXPECT_EQ(defeats(), 1);
}

// The blow lands where the fist meets the chest, in the step that counts the hit, and the fist never
// ends up inside the torso it struck: the body is knocked off it (before, the chest stood still
// for four frames and crept at 0.6 m/s while the glove closed in to touching it).
TEST_F(ArmHits, TheStruckPartTakesTheBlowInTheHitsStepAndTheFistStaysOutOfTheTorso) {
  game::ArmController& arm = weapon("weapons/punch");
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  engine::Object& spine = chest(e);
  // Sits on the arm's own object, so it receives the same contacts as the controller.
  auto& witness = arm.object().addComponent<arm_hits_test::BlowWitness>();
  witness.part = spine.getComponent<engine::Rigidbody>();
  const engine::Object& glove = *arm.object().parent()->findChild("Fist/Glove");
  // The glove's centre from the chest capsule's axis (radius 0.15, 0.2 between the caps' centres).
  auto clearance = [&] {
    const glm::vec3 a = spine.transform().transformPoint({0, -0.1f, 0}),
                    b = spine.transform().transformPoint({0, 0.1f, 0});
    const glm::vec3 p = glove.transform().position();
    // Projects the glove onto the axis and clamps to the segment, so past an end the distance runs
    // to that cap's centre. With an unscaled chest, a glove at local (0, 0.4, 0) gives t = 0.1 /
    // 0.04 = 2.5, clamped to 1, and a clearance of 0.3 - 0.15 = 0.15.
    const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    return glm::length(p - (a + t * (b - a))) - 0.15f;
  };
  input.injectPointerDown(screenOf(spine.transform().position()));
  seconds(0.3);
  input.injectPointerUp(screenOf(spine.transform().position()));
  // Must stop the test on failure: without a hit the witness still holds its zero defaults, and
  // the checks below would say nothing about the blow.
  ASSERT_GT(framesUntil([&] { return witness.hits > 0; }, 120), 0) << "the fist never reached the chest";
  const glm::vec3 forward = arm.transform().forward();
  EXPECT_GT(glm::dot(witness.velocityAtHit, forward), 0.8f * arm.blowSpeed) << "moving with the fist at once";
  EXPECT_FLOAT_EQ(static_cast<float>(witness.heldAtHit), arm.hitStop) << "the hit-stop starts with the hit";
  // Sampled before another frame runs, so the distance at the hit itself is part of the minimum.
  float closest = clearance();
  framesUntil(
      [&] {
        // The condition doubles as a probe, taking a new minimum each time it is evaluated until
        // the arm rests.
        closest = std::min(closest, clearance());
        return !arm.isExtending && !arm.isRetracting && !arm.stayCoroutine;
      },
      600);
  // Measured from the glove's centre: with 0.24 m to its front, a clearance of 0.3 leaves at least
  // 0.06 m between glove and chest.
  EXPECT_GT(closest, 0.3f) << "the glove (0.24 m to its front) went into the chest";
  EXPECT_TRUE(e.isDead);
}

TEST_F(ArmHits, GrabbingTheSkySeizesNothing) {
  game::ArmController& arm = weapon("weapons/grab_throw");
  frames(2);
  input.injectPointerDown(screenOf({0, 12, 5}));
  seconds(0.5);
  EXPECT_TRUE(arm.isFollowingMouse);
  EXPECT_FALSE(arm._grabbing);
  EXPECT_EQ(arm.grabDistance, 0.0f);
  EXPECT_EQ(eng.world().find("Rigidbody dragger"), nullptr);
}

TEST_F(ArmHits, ReleasedBeforeItDissolvesAGrabbedEnemyIsThrownCountedAndDead) {
  game::ArmController& arm = weapon("weapons/grab_throw");
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  input.injectPointerDown(screenOf(chest(e).transform().position()));
  seconds(0.5);
  ASSERT_TRUE(arm._grabbing);
  EXPECT_EQ(arm._opponent.get(), &e);
  EXPECT_TRUE(e.ragdolled() && !e.isDead) << "limp, not yet dead";
  // Brackets the dissolve while it is under way: begun, but short of the 0.9 beyond which the
  // enemy is eaten.
  EXPECT_GT(arm.materialValue, 0.1f);
  EXPECT_LT(arm.materialValue, 0.9f);
  EXPECT_EQ(sounds("enemy hit"), 1);
  auto shown = [](const game::ExpressionsManager::ExpressionSet& set) {
    return std::any_of(set.begin(), set.end(), [](auto& x) { return x->activeSelf(); });
  };
  EXPECT_TRUE(shown(e.expressionsManager->painExpressions));
  input.injectPointerUp(screenOf(chest(e).transform().position()));
  framesUntil([&] { return arm.isRetracting; }, 300);
  // Taken just before the frame that lets go, so the thud checked below can only come from that
  // frame.
  const int thuds = sounds("hit thud");
  frames(1);  // the first retracting frame lets go
  EXPECT_EQ(arm._opponent.get(), nullptr);
  EXPECT_TRUE(e.isDead);
  EXPECT_EQ(defeats(), 1);
  EXPECT_EQ(sounds("hit thud"), thuds + 1);
  EXPECT_EQ(chest(e).layer(), 7);
  EXPECT_TRUE(shown(e.expressionsManager->deadExpressions));
  EXPECT_TRUE(e.mainMat->object().activeSelf()) << "not eaten";
  EXPECT_EQ(logs.count("Ate persson"), 0u);
}

TEST_F(ArmHits, HeldUntilDissolvedEveryArmEatsOnceAndTheEnemyBreaksApart) {
  game::ArmController& arm = weapon("weapons/grab_eat");
  // A second, decorative arm on the same weapon.
  engine::Object& extra = eng.world().createObject("Tentacle", arm.object().parent());
  extra.transform().setPosition({-0.4f, 0.9f, -10.0f});
  auto& visual = extra.addComponent<game::ArmController>();
  visual.onlyVisuals = true;
  // Ties the decorative arm to the real one; it also borrows that arm's layer mask but needs a
  // crosshair of its own.
  visual.orignalArm = &arm;
  visual.crosshair = &eng.world().createObject("Tentacle crosshair");
  visual.targetLayerMask = arm.targetLayerMask;
  game::OpponentScript& e = enemy({0, 0, -5});
  frames(2);
  const glm::vec2 at = screenOf(chest(e).transform().position());
  input.injectPointerDown(at);
  // retractAll is shared by the arms, so one flag tells both that the meal has begun. The limit is
  // 300 frames, five seconds at 60 a second.
  ASSERT_GT(framesUntil([&] { return game::ArmController::shared(eng).retractAll; }, 60 * 5), 0)
      << "never dissolved past 0.9";
  frames(2);
  EXPECT_EQ(logs.count("Ate persson"), 2u) << "once per arm";
  EXPECT_LT(static_cast<engine::SkinnedMeshRenderer*>(e.mainMat.get())->getBlendShapeWeight(0), -20.0f) << "sucked in";
  input.injectPointerUp(at);  // lifting the finger does nothing while eating
  framesUntil([&] { return arm.isRetracting; }, 300);
  frames(1);
  EXPECT_FALSE(game::ArmController::shared(eng).retractAll) << "cleared 0.2 s after eating";
  EXPECT_TRUE(e.isDead);
  // Two arms ate, yet the defeat and the eating sound are each counted once.
  EXPECT_EQ(defeats(), 1);
  EXPECT_EQ(chest(e).layer(), 7);
  EXPECT_EQ(sounds("eat"), 1);
  EXPECT_TRUE(e.brokenBodyparts.front()->activeSelf());
  seconds(0.6);
  EXPECT_FALSE(e.mainMat->object().activeSelf());
  EXPECT_EQ(logs.count("Ate persson"), 2u);
}

TEST_F(ArmHits, AGrabbedLevelObjectIsGrabbedOnceThenThrownEveryRetractingFrame) {
  game::ArmController& arm = weapon("weapons/grab_throw");
  engine::Object& box = eng.world().createObject("Box");
  box.transform().setPosition({0, 1.2f, -5});
  // Kinematic, so gravity does not pull the box away from the point the press aims at.
  box.addComponent<engine::Rigidbody>().setKinematic(true);
  box.addComponent<engine::BoxCollider>();
  auto& obstacle = box.addComponent<arm_hits_test::RecordingObstacle>();
  frames(2);
  int retracting = 0;
  // Returns false on purpose: framesUntil then runs its full 200 frames, and this tallies those in
  // which the arm is retracting.
  auto countRetracting = [&] {
    retracting += arm.isRetracting;
    return false;
  };
  input.injectPointerDown(screenOf({0, 1.2f, -5}));
  seconds(0.3);
  input.injectPointerUp(screenOf({0, 1.2f, -5}));
  framesUntil(countRetracting, 200);
  EXPECT_EQ(obstacle.grabs, 1);
  // Guards the equality below, which would also hold if the arm never retracted and nothing was
  // thrown.
  EXPECT_GE(retracting, 5);
  EXPECT_EQ(obstacle.throws, retracting);
  // A later grab punch at the sky throws it again in each of its retracting frames.
  const int before = obstacle.throws;
  retracting = 0;
  input.injectPointerDown(screenOf({0, 12, 5}));
  seconds(0.3);
  input.injectPointerUp(screenOf({0, 12, 5}));
  framesUntil(countRetracting, 200);
  // The sky offers nothing new to seize, so the grab count stays at 1 while the throws go on.
  EXPECT_EQ(obstacle.grabs, 1);
  EXPECT_EQ(obstacle.throws, before + retracting);
}

}  // namespace
