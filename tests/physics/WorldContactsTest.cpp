// Contact and trigger entries, the layer matrix, and a collider stretched by its scale.

#include <vector>

#include "WorldFixture.h"

using namespace physics_test;
using engine::BodyId;
using engine::ColliderId;

TEST_F(WorldTest, ContactIsReportedOnceWhenTwoBodiesStartTouching) {
  ColliderId floor = addFloor();
  BodyId box = addBox({0, 1.5f, 0});
  int begun = 0;
  for (int i = 0; i < 200; ++i) {
    world.step();
    // Read after every step, because the list covers just the latest one. The box then lies on the
    // floor for the rest of the 200 steps without adding an entry.
    for (const engine::ContactBegin& c : world.contactsBegun()) {
      ++begun;
      EXPECT_EQ(c.a, floor);  // created first
      EXPECT_EQ(c.bodyB, box);
      EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
      EXPECT_LT(c.normal.y, -0.99f);          // from b (the box) toward a (the floor)
      // The velocity is that of a minus that of b, so a falling b gives a positive y.
      EXPECT_GT(c.relativeVelocity.y, 2.0f);  // floor minus a box falling at ~3 m/s
    }
  }
  EXPECT_EQ(begun, 1);
}

TEST_F(WorldTest, KinematicPairsAreReportedAndMovingKinematicsPushDynamics) {
  struct Case {
    const char* name;
    bool otherKinematic;
  };
  for (Case c : {Case{"kinematic-dynamic", false}, Case{"kinematic-kinematic", true}}) {
    SCOPED_TRACE(c.name);
    engine::PhysicsWorld w;
    engine::BodyDef arm = bodyAt({-3, 0, 0}, true);
    BodyId armBody = w.createBody(arm);
    w.createCollider(box(glm::vec3(1.0f)), armBody);
    engine::BodyDef target = bodyAt({0, 0, 0}, c.otherKinematic);
    target.useGravity = false;
    BodyId targetBody = w.createBody(target);
    w.createCollider(box(glm::vec3(1.0f)), targetBody);

    int begun = 0;
    for (int i = 0; i < 60; ++i) {
      // Unit boxes meet when their centres are 1 apart, which is at i = 40 with the arm at x = -1.
      // The arm goes on to -0.05, so a dynamic target is shoved well past 0.1, while a kinematic
      // one is overlapped and stays exactly where it was.
      w.setPose(armBody, {-3.0f + 0.05f * static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0));
      w.step();
      begun += static_cast<int>(w.contactsBegun().size());
    }
    EXPECT_EQ(begun, 1);
    if (!c.otherKinematic)
      EXPECT_GT(w.pose(targetBody).position.x, 0.1f);
    else
      EXPECT_EQ(w.pose(targetBody).position.x, 0.0f);
  }
}

TEST_F(WorldTest, DisabledColliderMakesNoContactsAndReportsAgainWhenEnabled) {
  ColliderId floor = addFloor();
  // Switched off before the box exists, so no contact can form first.
  world.setColliderEnabled(floor, false);
  BodyId box = addBox({0, 0.6f, 0});
  EXPECT_EQ(contactsOver(30), 0);
  EXPECT_LT(world.pose(box).position.y, 0.0f);  // fell through
  EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 4.0f).has_value());

  // The box is lifted above the floor and stopped before the floor comes back. Enabled earlier,
  // the floor would return with the box already below its surface.
  world.setPose(box, {0, 0.6f, 0}, glm::quat(1, 0, 0, 0));
  world.setVelocity(box, glm::vec3(0.0f));
  world.setColliderEnabled(floor, true);
  EXPECT_EQ(contactsOver(30), 1);
}

TEST_F(WorldTest, TriggerEntryIsReportedOnceAndStopsNothing) {
  // The zone reaches up to y = 0.5, so a ball of radius 0.25 enters when its centre passes 0.75.
  // With no body of its own the zone stays put.
  engine::ColliderDef zone = box({4, 1, 4}, {0, 0, 0});
  zone.isTrigger = true;
  ColliderId trigger = world.createCollider(zone);
  engine::BodyDef def = bodyAt({0, 2, 0});
  BodyId ball = world.createBody(def);
  ColliderId ballCollider = world.createCollider(sphere(0.25f), ball);

  std::vector<engine::TriggerBegin> entries;
  for (int i = 0; i < 60; ++i) {
    world.step();
    // Entries are gathered over all steps, so a repeat while the ball is inside, or on leaving,
    // would show in the count.
    entries.insert(entries.end(), world.triggersBegun().begin(), world.triggersBegun().end());
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].a, trigger);
  EXPECT_EQ(entries[0].b, ballCollider);
  EXPECT_TRUE(world.contactsBegun().empty());
  EXPECT_LT(world.pose(ball).position.y, -1.0f);  // passed straight through
}

TEST_F(WorldTest, LayerMatrixDecidesWhichLayersTouch) {
  struct Case {
    int fallingLayer, groundLayer;
    std::vector<std::pair<int, int>> ignored;
    bool touch;
  };
  // The cases without ignored pairs show that layers touch by default. The last one ignores pairs
  // that share just one layer with the tested pair, which must leave it touching.
  const std::vector<Case> cases = {
      {0, 0, {}, true},
      {7, 0, {}, true},
      {7, 0, {{7, 0}}, false},
      {7, 0, {{0, 7}}, false},  // symmetric
      {7, 0, {{7, 7}}, true},   // other pairs untouched
      {31, 31, {{31, 31}}, false},
      {3, 5, {{3, 4}, {2, 5}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fallingLayer << " on " << c.groundLayer);
    engine::PhysicsSettings settings;
    // The matrix is filled in before the world is built from these settings.
    for (auto [a, b] : c.ignored) settings.layers.setCollides(a, b, false);
    engine::PhysicsWorld w(settings);
    engine::ColliderDef ground = box({10, 1, 10}, {0, -0.5f, 0});
    ground.layer = c.groundLayer;
    w.createCollider(ground);
    engine::BodyDef def = bodyAt({0, 0.6f, 0});
    def.layer = c.fallingLayer;
    BodyId body = w.createBody(def);
    w.createCollider(box(glm::vec3(1.0f)), body);
    int begun = 0;
    for (int i = 0; i < 30; ++i) {
      w.step();
      begun += static_cast<int>(w.contactsBegun().size());
    }
    EXPECT_EQ(begun, c.touch ? 1 : 0);
    // The ground's top is at y = 0, so a held box rests near 0.5, while one that passes through is
    // about 1.2 below zero after 30 steps.
    EXPECT_EQ(w.pose(body).position.y > 0.0f, c.touch);
  }
}

TEST_F(WorldTest, ChangingABodysLayerAtRunTimeRefiltersItsPairs) {
  // Set while the box is on a layer that still meets the floor, so it can come to rest first.
  world.setLayerCollision(7, 0, false);
  addFloor();
  BodyId box = addBox({0, 0.5f, 0});
  steps(20);
  ASSERT_NEAR(world.pose(box).position.y, 0.5f, 0.02f);
  // The pair is already touching at this point, so the change has to end an existing contact and
  // not just filter new ones. Some 0.4 s of fall then take the centre from 0.5 to about -0.3.
  world.setLayer(box, 7);
  steps(20);
  EXPECT_LT(world.pose(box).position.y, 0.0f);
}

TEST_F(WorldTest, StretchedKinematicCapsuleTouchesWhatItsRestShapeDidNotReach) {
  // An arm along +z from the shoulder at the origin: a capsule 1 long whose centre sits half
  // way, so scaling z lengthens it away from the shoulder.
  BodyId arm = world.createBody(bodyAt({0, 0, 0}, true));
  engine::ColliderDef capsule;
  capsule.shape = engine::ColliderShape::Capsule;
  capsule.direction = 2;
  capsule.radius = 0.1f;
  capsule.height = 1.0f;
  capsule.center = {0, 0, 0.5f};
  ColliderId armCollider = world.createCollider(capsule, arm);

  engine::BodyDef enemyDef = bodyAt({0, 0, 3});
  // Without gravity the enemy hangs at z = 3 until something pushes it.
  enemyDef.useGravity = false;
  BodyId enemy = world.createBody(enemyDef);
  world.createCollider(sphere(0.3f), enemy);

  EXPECT_EQ(contactsOver(5), 0);
  // At z = 2.2 the ray passes beyond the unstretched arm, which ends at z = 1, and short of the
  // enemy, which begins at 2.7. The same ray is cast again after stretching.
  auto unstretched = world.raycast({0, 1, 2.2f}, {0, -1, 0}, 2.0f);
  EXPECT_FALSE(unstretched.has_value());

  int begun = 0;
  for (int frame = 1; frame <= 20; ++frame) {
    // The scale moves the centre as well as the length: at 4 the centre is at z = 2 and the arm
    // covers 0 to 4. It reaches the enemy's near side at 2.7 around frame 12.
    capsule.scale.z = 1.0f + 0.15f * static_cast<float>(frame);  // reaches z = 4 at the end
    world.updateCollider(armCollider, capsule);
    world.step();
    for (const engine::ContactBegin& c : world.contactsBegun()) {
      ++begun;
      EXPECT_EQ(c.a, armCollider);
      EXPECT_EQ(c.bodyB, enemy);
    }
  }
  // The collider keeps its id through all the updates, and reshaping it each frame must not make
  // the same touch count as new.
  EXPECT_EQ(begun, 1);
  EXPECT_GT(world.pose(enemy).position.z, 3.0f);  // pushed by the sweep
  auto stretched = world.raycast({0, 1, 2.2f}, {0, -1, 0}, 2.0f);
  // Stops the test here on a miss, as the lines below read the hit.
  ASSERT_TRUE(stretched.has_value());
  EXPECT_EQ(stretched->collider, armCollider);
  EXPECT_EQ(stretched->body, arm);
}

TEST_F(WorldTest, TriggerCarriedByAMovingBodyEntersWhatItPasses) {
  ColliderId wall = world.createCollider(box({0.2f, 4, 4}, {3, 0, 0}));
  engine::BodyDef def = bodyAt({0, 0, 0});
  def.useGravity = false;
  def.velocity = {5, 0, 0};
  BodyId projectile = world.createBody(def);
  world.createCollider(sphere(0.1f), projectile);
  // The sensor's front is 0.8 ahead of the body's origin, the solid sphere's only 0.1. The wall's
  // near face is at x = 2.9, so the sensor arrives with the body at 2.1 and the sphere would at
  // 2.8.
  engine::ColliderDef sensor = sphere(0.3f, {0.5f, 0, 0});
  sensor.isTrigger = true;
  ColliderId ahead = world.createCollider(sensor, projectile);

  std::vector<engine::TriggerBegin> entries;
  // At 0.1 a step the sensor needs about 21 steps, within the limit of 25. Stopping at the first
  // entry keeps the body's position as it was at that moment for the last check.
  for (int i = 0; i < 25 && entries.empty(); ++i) {
    world.step();
    entries = world.triggersBegun();
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].a, wall);
  EXPECT_EQ(entries[0].b, ahead);
  EXPECT_LT(world.pose(projectile).position.x, 2.9f);  // the sensor, half a metre ahead, got there first
}
