// Character joints and the shared ragdoll: holding, letting go, staying together, repeatability.

#include <algorithm>
#include <vector>

#include "WorldFixture.h"
#include "engine/physics/Ragdoll.h"

using namespace physics_test;
using engine::BodyId;
using engine::JointId;

namespace {

// How far apart the two ends of a joint are now: the anchor seen from each body.
float jointGap(const engine::PhysicsWorld& w, JointId joint, glm::vec3 anchorOnConnected) {
  const engine::JointDef& def = w.definition(joint);
  engine::Pose a = w.pose(def.body);
  engine::Pose b = w.pose(def.connectedBody);
  // Each anchor is local to its body, so it is rotated first and then moved by the body's
  // position; the gap is 0 when both land on the same world point.
  return glm::length((a.position + a.rotation * def.anchor) - (b.position + b.rotation * anchorOnConnected));
}

// Call this while the joint is still exact, before any step, since it takes the current poses as
// the reference. It carries the joint's anchor into the world, then undoes the connected body's
// position and rotation. For a holder at y 5 and an unrotated body at y 4, the result is (0, 1,
// 0).
glm::vec3 anchorOnConnected(const engine::PhysicsWorld& w, JointId joint) {
  const engine::JointDef& def = w.definition(joint);
  engine::Pose a = w.pose(def.body);
  engine::Pose b = w.pose(def.connectedBody);
  glm::vec3 world = a.position + a.rotation * def.anchor;
  return glm::inverse(b.rotation) * (world - b.position);
}

}  // namespace

TEST_F(WorldTest, JointHoldsABodyUntilDisconnectedAndDestroyed) {
  BodyId holder = addBox({0, 5, 0}, glm::vec3(0.2f), /*kinematic=*/true);
  BodyId hanging = addBox({0, 4, 0}, glm::vec3(0.5f));
  engine::JointDef def;
  def.body = holder;
  def.connectedBody = hanging;
  JointId joint = world.createJoint(def);  // anchor at the holder's origin
  glm::vec3 onHanging = anchorOnConnected(world, joint);

  // Drag the holder sideways: the body follows.
  for (int i = 0; i < 100; ++i) {
    // The holder is kinematic, so the test has to place it before each step. The last pass has i
    // at 99 and puts it at x 1.98, which leaves the hanging body up to 0.48 of lag under the 1.5
    // limit below.
    world.setPose(holder, {0.02f * static_cast<float>(i), 5, 0}, glm::quat(1, 0, 0, 0));
    world.step();
  }
  EXPECT_LT(jointGap(world, joint, onHanging), 0.05f);
  EXPECT_GT(world.pose(hanging).position.x, 1.5f);

  // An empty id lets go of the hanging body but keeps the joint itself, so the same joint can be
  // connected again further down.
  world.connect(joint, BodyId{});
  EXPECT_FALSE(world.connectedBody(joint));
  steps(30);
  EXPECT_LT(world.pose(hanging).position.y, 3.0f);  // let go, falling

  world.connect(joint, hanging);  // re-attached where it is now, then destroyed
  world.destroyJoint(joint);
  EXPECT_FALSE(world.isValid(joint));
  steps(10);
  // The scene has no floor, so only a joint that still held could stop the fall.
  EXPECT_LT(world.pose(hanging).position.y, 1.0f);
}

TEST_F(WorldTest, JointWithoutConnectedBodyHoldsToTheWorldWhereItIs) {
  BodyId body = addBox({3, 4, 0}, glm::vec3(0.5f));
  engine::JointDef def;
  def.body = body;
  // On an unrotated body at (3, 4, 0) this anchor lies at (3, 5, 0) in the world. That point must
  // stay put, while the body may still turn about it.
  def.anchor = {0, 1, 0};
  world.createJoint(def);
  steps(100);
  engine::Pose p = world.pose(body);
  EXPECT_LT(glm::length(p.position + p.rotation * def.anchor - glm::vec3(3, 5, 0)), 0.05f);
}

TEST_F(WorldTest, RagdollFallsAndStaysConnectedUnderABlow) {
  addFloor();
  const engine::RagdollRecipe& recipe = engine::humanoidRagdoll();
  ASSERT_EQ(recipe.parts.size(), 11u);
  engine::RagdollBodies ragdoll = engine::buildRagdoll(world, recipe, {.position = {0, 0.05f, 0}});
  // One joint for each part after the first, so joint i belongs to part i + 1, which is how the
  // failure message below finds its name.
  ASSERT_EQ(ragdoll.joints.size(), 10u);
  std::vector<glm::vec3> anchors;
  // Taken before the blow and the first step, so later gaps are measured against the ragdoll as it
  // was built.
  for (JointId j : ragdoll.joints) anchors.push_back(anchorOnConnected(world, j));

  // A punch: one step of 100 N on every part, as a struck enemy gets.
  for (BodyId b : ragdoll.bodies) world.addForce(b, {0, 30, 100}, engine::ForceMode::Force);
  float widest = 0.0f;
  for (int s = 0; s < 400; ++s) {
    world.step();
    for (std::size_t i = 0; i < ragdoll.joints.size(); ++i)
      widest = std::max(widest, jointGap(world, ragdoll.joints[i], anchors[i]));
  }
  EXPECT_LT(widest, 0.1f);  // never torn apart on the way

  // After 400 steps the limit is ten times tighter than on the way: 0.01 against 0.1.
  for (std::size_t i = 0; i < ragdoll.joints.size(); ++i)
    EXPECT_LT(jointGap(world, ragdoll.joints[i], anchors[i]), 0.01f) << recipe.parts[i + 1].name;
  float lowest = 1e9f;
  for (BodyId b : ragdoll.bodies) lowest = std::min(lowest, world.pose(b).position.y);
  EXPECT_GT(lowest, 0.0f);                                    // on the floor, not through it
  EXPECT_GT(world.pose(ragdoll.bodies[0]).position.z, 0.5f);  // knocked back
  EXPECT_LT(world.pose(ragdoll.bodies[0]).position.y, 0.5f);  // and down
  // The floor is a collider without a body, so the count covers the ragdoll's parts alone.
  EXPECT_EQ(world.awakeBodyCount(), 0);                       // and then asleep
}

TEST_F(WorldTest, SameInputsGiveTheSamePoses) {
  // Each call builds its own world rather than using the fixture's, so the second run can't
  // inherit anything from the first.
  auto run = []() {
    engine::PhysicsWorld w;
    engine::ColliderDef floor;
    floor.shape = engine::ColliderShape::Floor;
    w.createCollider(floor);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 3; ++i) {
      engine::RagdollBodies r =
          engine::buildRagdoll(w, engine::humanoidRagdoll(), {.position = {1.5f * static_cast<float>(i), 0.2f, 0}});
      // The index sets the ragdolls apart: they start at x 0, 1.5 and 3 and get sideways impulses
      // of 0, 0.3 and 0.6, so the comparison covers three different falls.
      for (BodyId b : r.bodies) w.addForce(b, {0.3f * static_cast<float>(i), 1, 3}, engine::ForceMode::Impulse);
      bodies.insert(bodies.end(), r.bodies.begin(), r.bodies.end());
    }
    for (int s = 0; s < 150; ++s) w.step();
    std::vector<float> poses;
    for (BodyId b : bodies) {
      engine::Pose p = w.pose(b);
      poses.insert(poses.end(),
                   {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w});
    }
    return poses;
  };
  // Vectors of floats compare exactly, with no tolerance, so the slightest drift fails. A NaN pose
  // fails too, since NaN doesn't equal itself.
  EXPECT_EQ(run(), run());
}
