// The shared ragdoll built from scene objects: standing, falling under a blow, joints holding
// and let go, and copies of a template joined to their own parts.

#include "SceneFixture.h"
#include "engine/core/Templates.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RagdollObjects.h"

using namespace physics_test;
using engine::CharacterJoint;
using engine::Object;
using engine::Rigidbody;

namespace {

// One joint and where its anchor lay on the other part when recorded. Any later distance between
// the two ends is the amount the joint has come apart.
struct JointEnds {
  CharacterJoint* joint;
  glm::vec3 onConnected;  // the anchor in the connected part's own frame, at rest
};

glm::vec3 anchorInWorld(const CharacterJoint& j) { return j.transform().transformPoint(j.anchor()); }

// Takes both ends to world space, so the result is zero at the recorded pose however the ragdoll
// has moved or turned since. The joint must still have a connected body.
float gap(const JointEnds& e) {
  return glm::length(anchorInWorld(*e.joint) - e.joint->connectedBody()->transform().transformPoint(e.onConnected));
}

}  // namespace

TEST_F(SceneTest, RagdollCopiedFromATemplateStandsFallsAndStaysJoined) {
  floor();
  Object& templ = eng.templates().create("enemy");
  engine::addRagdoll(templ, engine::humanoidRagdoll(), /*kinematic=*/true);
  Object& enemy = eng.templates().instantiate(templ, glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
  Object& other = eng.templates().instantiate(templ, glm::vec3(3, 0, 5), glm::quat(1, 0, 0, 0));

  std::vector<JointEnds> joints;
  for (CharacterJoint* j : enemy.getComponentsInChildren<CharacterJoint>()) {
    ASSERT_NE(j->connectedBody(), nullptr);
    EXPECT_TRUE(j->connectedBody()->object().isChildOf(enemy)) << "joined to its own copy's part";
    // Recorded before the first step, while the parts still have the pose the template gave them.
    joints.push_back({j, j->connectedBody()->transform().inverseTransformPoint(anchorInWorld(*j))});
  }
  // Guards the later loop over joints, which would pass without checking anything if the list were
  // empty.
  ASSERT_EQ(joints.size(), 10u);

  Object& head = *enemy.findChild("pelvis/spine/head");
  glm::vec3 standing = head.transform().position();
  seconds(1);
  EXPECT_EQ(head.transform().position(), standing);  // kinematic parts stand still

  for (Rigidbody* body : enemy.getComponentsInChildren<Rigidbody>()) {
    // The switch comes before the force, because the blow is meant for a dynamic body. A force of
    // 150 over one 0.02 s step gives each part a momentum of 3.
    body->setKinematic(false);
    body->addForce({0, 0, 150});  // one step's worth: a blow along +z
  }
  seconds(5);
  for (const JointEnds& e : joints) EXPECT_LT(gap(e), 0.05f) << e.joint->object().name();
  EXPECT_GT(head.transform().position().z, 5.5f);
  EXPECT_LT(head.transform().position().y, 0.5f);
  for (Rigidbody* body : enemy.getComponentsInChildren<Rigidbody>())
    EXPECT_TRUE(body->isSleeping()) << body->object().name();
  EXPECT_EQ(other.findChild("pelvis/spine/head")->transform().position().y, standing.y);  // untouched

  // Torn apart: without its joint the head no longer follows the body.
  CharacterJoint* neck = head.getComponent<CharacterJoint>();
  // From here on joints still holds a pointer to this component, so gap must not be called on that
  // entry. The frame that follows is run before the test looks for the joint again.
  engine::destroy(*neck);
  eng.frame();
  EXPECT_EQ(head.getComponent<CharacterJoint>(), nullptr);
  head.getComponent<Rigidbody>()->addForce({0, 8, 0}, engine::ForceMode::Impulse);
  seconds(0.3);
  float apart = glm::length(head.transform().position() - enemy.findChild("pelvis/spine")->transform().position());
  EXPECT_GT(apart, 0.8f);
}

TEST_F(SceneTest, JointLetsGoWhenDisconnectedAndHoldsAgainWhenConnected) {
  Object& holder = box("holder", {0, 5, 0}, /*kinematic=*/true);
  Object& load = box("load", {0, 4, 0});
  CharacterJoint& joint = holder.addComponent<CharacterJoint>();
  joint.setConnectedBody(load.getComponent<Rigidbody>());
  for (int frame = 0; frame < 60; ++frame) {
    // The holder moves 0.03 a frame and ends at x = 0.03 * 59 = 1.77. Only the joint can carry the
    // load sideways past x = 1.
    holder.transform().setPosition({0.03f * static_cast<float>(frame), 5, 0});
    eng.frame();
  }
  EXPECT_GT(load.transform().position().x, 1.0f);  // dragged along
  EXPECT_GT(load.transform().position().y, 3.5f);

  joint.setConnectedBody(nullptr);
  seconds(0.5);
  EXPECT_LT(load.transform().position().y, 3.0f);  // let go

  // Clears the speed gained in the fall, so the joint catches a body at rest and not one that
  // jerks it.
  load.getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
  joint.setConnectedBody(load.getComponent<Rigidbody>());  // held where it is now, swinging
  auto reach = [&] { return glm::length(load.transform().position() - holder.transform().position()); };
  float caught = reach();
  seconds(0.5);
  EXPECT_NEAR(reach(), caught, 0.05f);
  // The lowest point of a swing of radius caught around a holder at y = 5 is 5 - caught, and the
  // load may not sink below that.
  EXPECT_GT(load.transform().position().y, 5.0f - caught - 0.05f);
}

TEST_F(SceneTest, GrabMovesTheHolderAndConnectsInOneFrameWithoutYankingTheBody) {
  Object& holder = object("Rigidbody dragger", {0, 0, 0});
  holder.addComponent<Rigidbody>().setKinematic(true);
  CharacterJoint& joint = holder.addComponent<CharacterJoint>();
  Object& crate = box("crate", {5, 0.5f, 0}, false, /*gravity=*/false);
  seconds(0.1);

  // No frame runs between the move and the connection, so the joint has to take the holder's new
  // place. Anchored at the old one, it would pull the crate some 5 units toward the origin. With
  // gravity off, only the joint could move the crate.
  holder.transform().setPosition({5, 1.0f, 0});  // onto the hit point, then seize
  joint.setConnectedBody(crate.getComponent<Rigidbody>());
  seconds(0.5);
  EXPECT_NEAR(crate.transform().position().x, 5.0f, 0.05f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}
