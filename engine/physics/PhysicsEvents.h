#pragma once
// Records a PhysicsWorld step leaves behind: pairs that started touching, and ray-cast hits.

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsIds.h"

namespace engine {

// Two solid colliders that touch now and did not after the previous step.
struct ContactBegin {
  ColliderId a, b;         // a was created before b
  BodyId bodyA, bodyB;     // none for static colliders
  glm::vec3 point{0.0f};   // a touching point, world space
  glm::vec3 normal{0.0f};  // unit, pointing from b toward a
  // a's velocity minus b's at `point`, as they were before the step that brought them together.
  glm::vec3 relativeVelocity{0.0f};
};

// A trigger and another collider (possibly a trigger too) that overlap now and did not before.
struct TriggerBegin {
  ColliderId a, b;  // a was created before b
};

struct RayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;  // from the ray's origin
  ColliderId collider;
  BodyId body;  // none when the collider stands alone
};

}  // namespace engine
