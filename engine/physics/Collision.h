#pragma once
// What a component's OnCollisionEnter receives: the other side of a pair of colliders that has just
// started touching, as seen from the receiving side.

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class Object;
class Transform;
class Collider;
class Rigidbody;

struct ContactPoint {
  glm::vec3 point{0.0f};   // world space
  glm::vec3 normal{0.0f};  // unit, pointing from the other side toward the receiver
};

struct Collision {
  // The other object: the one carrying the other collider's rigid body, or the collider's own
  // object when it has none.
  Object* object = nullptr;
  Transform* transform = nullptr;  // of `object`
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other rigid body, or none
  // The receiver's velocity minus the other's at the contact, before the step that found it.
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
