#pragma once
// The first thing a ray cast met. A default hit is the empty record (nothing hit, point zero,
// distance 0); a cast that meets nothing leaves it so.

#include <glm/vec3.hpp>

namespace engine {

class Object;
class Transform;
class Collider;
class Rigidbody;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  // The object carrying the hit rigid body, or the collider's own object when it has none.
  Object* object = nullptr;
  Transform* transform = nullptr;
};

}  // namespace engine
