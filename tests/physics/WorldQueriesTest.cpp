// Ray casts: first hit, layer mask, distance, triggers, and which collider of a body was hit.

#include <cmath>

#include "WorldFixture.h"

using namespace physics_test;
using engine::BodyId;
using engine::ColliderId;

// Two separate lanes along z. At y 0 a ray from the origin meets the zone at z 1.5, the near wall
// at 4.9 and the far wall at 9.9. These reach only up to y 2, so a ray at y 10 passes above them
// and meets just the body's two boxes.
class RaycastTest : public WorldTest {
 protected:
  ColliderId nearWall, farWall, zone;
  BodyId body;
  ColliderId bodyFront, bodyBack;

  void SetUp() override {
    engine::ColliderDef a = box({4, 4, 0.2f}, {0, 0, 5});
    a.layer = 3;
    nearWall = world.createCollider(a);
    engine::ColliderDef b = box({4, 4, 0.2f}, {0, 0, 10});
    b.layer = 4;
    farWall = world.createCollider(b);
    engine::ColliderDef t = box({4, 4, 1}, {0, 0, 2});
    t.isTrigger = true;
    t.layer = 3;
    zone = world.createCollider(t);

    engine::BodyDef def = bodyAt({0, 10, 7});
    def.useGravity = false;
    def.layer = 5;
    body = world.createBody(def);
    // Positions are relative to the body at z 7, so this box spans z 7.5 to 8.5 and the front one
    // 5.5 to 6.5. The back one is made first, so a query that favoured creation order over
    // distance would be caught.
    bodyBack = world.createCollider(box(glm::vec3(1.0f), {0, 0, 1}), body);
    bodyFront = world.createCollider(box(glm::vec3(1.0f), {0, 0, -1}), body);
  }
};

TEST_F(RaycastTest, ReturnsTheFirstHitWithinDistanceOnTheMaskedLayers) {
  const glm::vec3 origin(0, 0, 0), forward(0, 0, 1);
  // The zone is on layer 3 as well and lies nearer, so without Ignore it could be the hit instead
  // of the wall.
  auto hit = world.raycast(origin, forward, 100.0f, 1u << 3, engine::TriggerQuery::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, nearWall);
  EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.9f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(hit->body);

  auto past = world.raycast(origin, forward, 100.0f, 1u << 4);
  ASSERT_TRUE(past);
  EXPECT_EQ(past->collider, farWall);

  // The wall's face is at 5 - 0.1 = 4.9, so a reach of 4.8 stops just short. The next three calls
  // find nothing either: an unused layer, a zero direction and a NaN in the direction.
  EXPECT_FALSE(world.raycast(origin, forward, 4.8f, 1u << 3, engine::TriggerQuery::Ignore));
  EXPECT_FALSE(world.raycast(origin, forward, 100.0f, 1u << 9));
  EXPECT_FALSE(world.raycast(origin, glm::vec3(0.0f), 100.0f));
  EXPECT_FALSE(world.raycast(origin, glm::vec3(NAN, 0, 1), 100.0f));
  EXPECT_TRUE(world.raycast(origin, forward * 3.0f, INFINITY, 1u << 4));  // any length of direction, no limit
}

TEST_F(RaycastTest, ReportsTriggersUnlessToldOrSetNotTo) {
  auto byDefault = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(byDefault);
  EXPECT_EQ(byDefault->collider, zone);

  world.setQueriesHitTriggers(false);
  auto bySetting = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(bySetting);
  EXPECT_EQ(bySetting->collider, nearWall);

  // The world's setting is still off here, so this shows that the argument of a single call wins
  // over it.
  auto forced = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, engine::TriggerQuery::Hit);
  ASSERT_TRUE(forced);
  EXPECT_EQ(forced->collider, zone);
}

TEST_F(RaycastTest, NamesTheHitColliderOfABodyWithSeveral) {
  auto fromFront = world.raycast({0, 10, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(fromFront);
  EXPECT_EQ(fromFront->collider, bodyFront);
  EXPECT_EQ(fromFront->body, body);
  EXPECT_NEAR(fromFront->distance, 5.5f, 1e-3f);

  auto fromBack = world.raycast({0, 10, 20}, {0, 0, -1}, 100.0f);
  ASSERT_TRUE(fromBack);
  EXPECT_EQ(fromBack->collider, bodyBack);

  // Stretching one along z (the body keeps its other collider) moves its back face out.
  engine::ColliderDef stretched = world.definition(bodyBack);
  stretched.scale = {1, 1, 3};
  world.updateCollider(bodyBack, stretched);
  auto afterStretch = world.raycast({0, 10, 20}, {0, 0, -1}, 100.0f);
  ASSERT_TRUE(afterStretch);
  EXPECT_EQ(afterStretch->collider, bodyBack);
  // The centre stays at 7 + 1 = 8 and half the new length is 1.5, so the back face is at z 9.5,
  // 10.5 from the ray's start.
  EXPECT_NEAR(afterStretch->distance, 20.0f - (7.0f + 1.0f + 1.5f), 1e-3f);  // 3 long now, still placed at z 8

  // Disabling one leaves the other findable under its own name.
  world.setColliderEnabled(bodyFront, false);
  // With the front box out of the way, the ray goes on to the stretched box, whose front face is
  // now at z 6.5.
  auto after = world.raycast({0, 10, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->collider, bodyBack);
}
