// Bodies on their own: resting, switching to kinematic, forces, drag, centre of mass, planar.

#include <cmath>

#include "WorldFixture.h"

using namespace physics_test;
using engine::BodyId;
using engine::ForceMode;

TEST_F(WorldTest, FallingBoxComesToRestOnTheFloorAndSleeps) {
  addFloor();
  BodyId box = addBox({0, 3, 0});
  // 250 steps of 0.02 s are 5 s, enough to fall, settle and fall asleep. A unit box at rest has
  // its centre at 0.5.
  steps(250);
  EXPECT_NEAR(world.pose(box).position.y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(world.velocity(box)), 0.05f);
  EXPECT_TRUE(world.isSleeping(box));
}

TEST_F(WorldTest, BodySwitchedToKinematicStopsAndFallsAgainWhenSwitchedBack) {
  BodyId box = addBox({0, 10, 0});
  steps(20);
  // Makes sure there is a real fall to stop: 0.4 s at a gravity near 9.8 gives about -3.9.
  ASSERT_LT(world.velocity(box).y, -3.0f);
  world.setKinematic(box, true);
  float heldAt = world.pose(box).position.y;
  steps(20);
  // Exact equality is meant: a kinematic body must not drift at all, and its old velocity is
  // dropped as well.
  EXPECT_EQ(world.pose(box).position.y, heldAt);
  EXPECT_EQ(world.velocity(box), glm::vec3(0.0f));

  world.setKinematic(box, false);
  steps(10);
  EXPECT_LT(world.pose(box).position.y, heldAt - 0.1f);
}

TEST_F(WorldTest, ContinuousForceActsForOneStepAndImpulseAtOnce) {
  engine::BodyDef def = bodyAt({0, 0, 0});
  def.mass = 2.0f;
  def.useGravity = false;
  def.angularDrag = 0.0f;
  BodyId body = world.createBody(def);
  world.createCollider(box(glm::vec3(1.0f)), body);

  // A Force waits for the next step and is then used up, which is why the second step leaves the
  // velocity at 0.1.
  world.addForce(body, {10, 0, 0}, ForceMode::Force);
  world.step();
  EXPECT_NEAR(world.velocity(body).x, 10.0f / 2.0f * 0.02f, 1e-5f);  // F / m * dt
  world.step();
  EXPECT_NEAR(world.velocity(body).x, 0.1f, 1e-5f);  // no second push

  world.addForce(body, {0, 4, 0}, ForceMode::Impulse);
  EXPECT_NEAR(world.velocity(body).y, 2.0f, 1e-5f);  // J / m, before any step

  // Going kinematic clears the velocity, and an impulse given afterwards must not bring any back.
  world.setKinematic(body, true);
  world.addForce(body, {100, 0, 0}, ForceMode::Impulse);
  EXPECT_EQ(world.velocity(body), glm::vec3(0.0f));
}

TEST_F(WorldTest, DragShrinksVelocityByOnePlusDragTimesStep) {
  engine::BodyDef def = bodyAt({0, 0, 0});
  def.useGravity = false;
  def.drag = 10.0f;
  def.velocity = {3, 0, 0};
  BodyId body = world.createBody(def);
  world.createCollider(box(glm::vec3(1.0f)), body);
  world.step();
  // The expected value is 3 / 1.2 = 2.5. The tolerance is tight enough to tell this formula from 3
  // * (1 - 0.2) = 2.4 and from exponential decay, about 2.456.
  EXPECT_NEAR(world.velocity(body).x, 3.0f / (1.0f + 10.0f * 0.02f), 1e-3f);
}

TEST_F(WorldTest, GravityCanBeSwitchedOffPerBody) {
  BodyId falling = addBox({0, 5, 0});
  // Three units to the side, so the two unit boxes cannot touch and only gravity tells them apart.
  BodyId floating = addBox({3, 5, 0});
  world.setUseGravity(floating, false);
  steps(25);
  EXPECT_LT(world.pose(falling).position.y, 4.0f);
  EXPECT_EQ(world.pose(floating).position.y, 5.0f);
}

TEST_F(WorldTest, CentreOfMassFollowsTheCollidersOrAnExplicitValue) {
  engine::BodyDef def = bodyAt({1, 2, 3});
  def.useGravity = false;
  BodyId body = world.createBody(def);
  // The collider's centre is given in the body's frame. With the body at z = 3, an offset of 2
  // puts the centre of mass at world z = 5, while the pose keeps naming the body's own origin.
  world.createCollider(box(glm::vec3(1.0f), {0, 0, 2}), body);
  EXPECT_NEAR(world.centerOfMass(body).z, 2.0f, 1e-5f);
  EXPECT_NEAR(world.worldCenterOfMass(body).z, 5.0f, 1e-5f);
  EXPECT_NEAR(world.pose(body).position.z, 3.0f, 1e-5f);  // the object stays put

  // An explicit value wins over the one worked out from the colliders, though the collider itself
  // stays 2 units away.
  world.setCenterOfMass(body, {0, 0, 0});
  EXPECT_NEAR(world.worldCenterOfMass(body).z, 3.0f, 1e-5f);
  // A push at the centre of mass does not turn the body.
  world.addForce(body, {0, 50, 0}, ForceMode::Impulse);
  world.step();
  EXPECT_LT(glm::length(world.angularVelocity(body)), 1e-5f);
  // A push off the centre of mass does.
  world.addForceAtPosition(body, {0, 50, 0}, world.worldCenterOfMass(body) + glm::vec3(0, 0, 1), ForceMode::Impulse);
  // Checked without a step, as an impulse turns the body at once. The lever is 1 along z and the
  // push is along y, so the spin is about x.
  EXPECT_GT(glm::length(world.angularVelocity(body)), 1.0f);
}

TEST_F(WorldTest, FrozenRotationIgnoresOffCentrePushes) {
  engine::BodyDef def = bodyAt({0, 0, 0});
  def.useGravity = false;
  def.freezeRotation = true;
  BodyId body = world.createBody(def);
  world.createCollider(box(glm::vec3(1.0f)), body);
  // The point is half a unit off centre on x, so a free body would spin about z. Freezing takes
  // away the spin but must leave the upward speed.
  world.addForceAtPosition(body, {0, 10, 0}, {0.5f, 0, 0}, ForceMode::Impulse);
  world.step();
  EXPECT_EQ(world.angularVelocity(body), glm::vec3(0.0f));
  EXPECT_GT(world.velocity(body).y, 1.0f);
}

TEST_F(WorldTest, PlanarBodyStaysInItsPlaneAndMeetsOnlyPlanarColliders) {
  addFloor();  // ordinary scenery: a planar body falls through it
  engine::ColliderDef ledge;
  ledge.shape = engine::ColliderShape::Box2D;
  ledge.size = {4, 1, 0};
  // The ledge is 1 high around y = -3, so its top is at -2.5 and a disc of radius 0.5 rests with
  // its centre at -2.
  ledge.position = {0, -3, 7};  // planar colliders ignore depth
  world.createCollider(ledge);

  engine::BodyDef def = bodyAt({0, 1, 0});
  def.planar = true;
  // The speed along z and the spin about x both lead out of the plane and must be dropped. Only
  // the spin of 2 about z may act.
  def.velocity = {0, 0, 5};
  def.angularVelocity = {3, 0, 2};
  BodyId emoji = world.createBody(def);
  engine::ColliderDef disc;
  disc.shape = engine::ColliderShape::Circle2D;
  disc.radius = 0.5f;
  world.createCollider(disc, emoji);

  steps(150);
  engine::Pose p = world.pose(emoji);
  EXPECT_EQ(p.position.z, 0.0f);
  EXPECT_NEAR(p.position.y, -2.0f, 0.05f);  // resting on the ledge, below the floor
  // The body's own z axis keeps pointing along world z only if every turn was about z.
  glm::vec3 turnedUp = p.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(turnedUp.z, 1.0f, 1e-4f);  // turned about z only
  // Ray casts see neither the planar body nor the planar ledge under it.
  EXPECT_FALSE(world.raycast({0, -1, 0}, {0, -1, 0}, 3.0f).has_value());
}

TEST_F(WorldTest, BodyCreatedKinematicFallsOnceSwitchedToDynamicAlsoAfterALayerChange) {
  BodyId body = addBox({0, 10, 0}, glm::vec3(1.0f), /*kinematic=*/true);
  world.setLayer(body, 3);  // re-enters the broadphase while kinematic
  steps(10);
  world.setKinematic(body, false);
  steps(10);
  // Ten steps of free fall are about 0.2, so 9.9 is passed with room to spare, while a body still
  // held in place would stay at 10.
  EXPECT_LT(world.pose(body).position.y, 9.9f);
}

TEST_F(WorldTest, ABodyAsleepOnAColliderThatGoesAwayWakesAndFalls) {
  struct Case {
    const char* what;
    bool destroyHolderBody;
  };
  // Each case builds its own world, so removing the hatch in one cannot affect the other.
  for (const Case c : {Case{"hatch collider switched off", false}, Case{"hatch body destroyed", true}}) {
    engine::PhysicsWorld w;
    engine::ColliderDef floor;
    floor.shape = engine::ColliderShape::Floor;
    w.createCollider(floor);
    engine::BodyDef hatchDef = bodyAt({0, 2, 0}, /*kinematic=*/true);
    engine::BodyId hatchBody = w.createBody(hatchDef);
    engine::ColliderId hatch = w.createCollider(box({4, 0.2f, 4}), hatchBody);
    engine::BodyId crate = w.createBody(bodyAt({0, 3, 0}));
    w.createCollider(box(glm::vec3(1.0f)), crate);
    for (int i = 0; i < 300; ++i) w.step();
    // Sleep is a precondition here: a crate still awake would fall anyway and prove nothing about
    // waking.
    ASSERT_TRUE(w.isSleeping(crate)) << c.what;
    // The hatch's top is at 2.1, so the crate should rest near 2.6. This rules out that it missed
    // the hatch and already lies on the floor at 0.5.
    ASSERT_GT(w.pose(crate).position.y, 2.0f) << c.what;
    // Neither branch touches the crate, so the wake-up has to come from losing the collider
    // beneath it.
    if (c.destroyHolderBody)
      w.destroyBody(hatchBody);
    else
      w.setColliderEnabled(hatch, false);
    for (int i = 0; i < 100; ++i) w.step();
    EXPECT_NEAR(w.pose(crate).position.y, 0.5f, 0.05f) << c.what << ": the crate falls to the floor";
  }
}
