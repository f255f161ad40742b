#pragma once
// Everything a PhysicsWorld needs to create a rigid body; the defaults make a plain 1 kg dynamic body.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace engine {

struct BodyDef {
  // Pose of the object carrying the body (its origin, not its centre of mass), world space.
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  float mass = 1.0f;         // kg
  bool isKinematic = false;  // moved only by its owner, never by forces or contacts
  bool useGravity = true;
  float drag = 0.0f;          // linear: velocity shrinks by 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;  // same rule for the angular velocity
  // Local centre of mass; none means "computed from the colliders' volumes".
  std::optional<glm::vec3> centerOfMass;
  bool freezeRotation = false;  // contacts and joints can no longer turn the body
  // Locked to its z plane: moves in x and y, turns about z only. Meets only other planar bodies
  // and planar colliders, and is never hit by ray casts.
  bool planar = false;
  int layer = 0;  // 0..31
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};  // radians per second, world space

  std::uint64_t user = 0;  // owner's tag, handed back in hits and events
};

}  // namespace engine
