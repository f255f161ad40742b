#pragma once
// Everything a PhysicsWorld needs to create a collider. A collider either belongs to a body (its
// pose is then relative to the body's object origin) or stands alone as static world geometry
// (its pose is then in world space).

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class ColliderShape {
  Box,       // `size` is the full extent along x, y, z
  Sphere,    // `radius`
  Capsule,   // `radius`, total `height` (caps included) along `direction`
  Floor,     // infinite plane through the pose's origin, facing the pose's +y; static only
  Box2D,     // planar box: `size` x and y, unbounded along z
  Circle2D,  // planar disc: `radius`, unbounded along z
};

struct ColliderDef {
  ColliderShape shape = ColliderShape::Box;
  glm::vec3 center{0.0f};  // in the collider's own frame before scaling
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // capsule axis: 0 = x, 1 = y, 2 = z

  // Lossy scale of the collider's object; dimensions and `center` are multiplied by it.
  glm::vec3 scale{1.0f};
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  bool isTrigger = false;  // reports entries, never pushes anything
  bool enabled = true;     // a disabled collider makes no contacts and is never hit
  int layer = 0;           // used for colliders without a body; attached ones take the body's
  float friction = 0.6f;
  float restitution = 0.0f;

  std::uint64_t user = 0;  // owner's tag, handed back in hits and events
};

}  // namespace engine
