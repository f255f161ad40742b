/*
 * Free functions only fill in definitions, and the fixture's methods hand such definitions to the
 * world it owns. The framework builds a fresh fixture for each test, so no body or collider
 * carries over. That world starts empty: even the floor exists only once a test calls addFloor.
 */
#pragma once
// A bare physics world with a floor, and helpers to build and step small scenes.

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

inline engine::ColliderDef box(glm::vec3 size, glm::vec3 position = glm::vec3(0.0f)) {
  engine::ColliderDef c;
  c.shape = engine::ColliderShape::Box;
  c.size = size;
  c.position = position;
  return c;
}

inline engine::ColliderDef sphere(float radius, glm::vec3 position = glm::vec3(0.0f)) {
  engine::ColliderDef c;
  c.shape = engine::ColliderShape::Sphere;
  c.radius = radius;
  c.position = position;
  return c;
}

inline engine::BodyDef bodyAt(glm::vec3 position, bool kinematic = false) {
  engine::BodyDef b;
  b.position = position;
  b.isKinematic = kinematic;
  return b;
}

class WorldTest : public ::testing::Test {
 protected:
  engine::PhysicsWorld world;

  engine::ColliderId addFloor() {
    engine::ColliderDef floor;
    floor.shape = engine::ColliderShape::Floor;
    return world.createCollider(floor);
  }

  // The collider keeps box()'s default position, the body's origin, so position is the centre of
  // the box: at y 4 with size 1 it spans y 3.5 to 4.5.
  engine::BodyId addBox(glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), bool kinematic = false, int layer = 0) {
    engine::BodyDef def = bodyAt(position, kinematic);
    def.layer = layer;
    engine::BodyId id = world.createBody(def);
    world.createCollider(box(size), id);
    return id;
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }

  // Contacts begun over `n` steps.
  int contactsOver(int n) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
      world.step();
      count += static_cast<int>(world.contactsBegun().size());
    }
    return count;
  }
};

}  // namespace physics_test
