#pragma once
// Puts its object under physics: a rigid body made of the enabled colliders on the object and on
// its children (down to the next rigid body). See PhysicsSystem.h for who moves what.
// Every setter works before the body exists (templates, inactive objects) and is kept for it.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/BodyDef.h"
#include "engine/physics/BodyStepState.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsSystem;
class Collider;

class Rigidbody : public Component {
 public:
  float mass() const { return def_.mass; }
  void setMass(float mass);
  float drag() const { return def_.drag; }
  void setDrag(float drag);
  float angularDrag() const { return def_.angularDrag; }
  void setAngularDrag(float drag);
  bool useGravity() const { return def_.useGravity; }
  void setUseGravity(bool use);
  bool isKinematic() const { return def_.isKinematic; }
  void setKinematic(bool kinematic);
  bool freezeRotation() const { return def_.freezeRotation; }
  void setFreezeRotation(bool freeze);

  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 velocity);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(glm::vec3 velocity);
  // Continuous force (applied over the next physics step) or impulse, at the centre of mass.
  void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  // Local centre of mass; computed from the colliders until set.
  glm::vec3 centerOfMass() const;
  void setCenterOfMass(glm::vec3 local);
  void resetCenterOfMass();
  glm::vec3 worldCenterOfMass() const;

  // The body's own pose, which may run ahead of the transform inside a frame.
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Moves the body itself: a kinematic body sweeps there during the next step; a dynamic one is
  // placed there at once. The transform follows after the step.
  void movePosition(glm::vec3 position);
  void moveRotation(glm::quat rotation);

  bool isSleeping() const;
  void wakeUp();

  BodyId bodyId() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void fields(Fields& f) override;

 protected:
  void makePlanar() { def_.planar = true; }

 private:
  friend class PhysicsSystem;
  PhysicsWorld* world() const;

  // Kept by the system, and read by its take-in for every body on every step: together right
  // after the base's object pointer.
  BodyId id_;
  Rigidbody* parentBody_ = nullptr;  // the body on the parent object, if any (kept with the order)
  unsigned seenVersion_ = 0;         // this pass's reading, shared with colliders on the same object
  int syncedLayer_ = 0;
  std::uint64_t seenStamp_ = 0;  // the take-in pass seenVersion_ belongs to

  std::vector<Collider*> colliders_;
  PhysicsSystem* system_ = nullptr;
  BodyDef def_;
  const Object* sortedParent_ = nullptr;  // the parent object and depth the order was made with
  int sortedDepth_ = 0;
  // The object's world placement as the transform computes it, found once per take-in pass.
  glm::mat4 placedMatrix_{1.0f};
  glm::vec3 placedPosition_{0.0f};
  glm::quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 placedScale_{1.0f};
  std::uint64_t placedStamp_ = 0;
  // What the placement above was found from, so that a part whose pose did not change (a standing
  // enemy's legs while its arms sway, or a bone set and set back to the same values) is not placed
  // again: its local values, and the parent part's placement count or, without a parent part, the
  // parent object's transform version. The count grows whenever the placement comes out different.
  glm::vec3 placedFromPosition_{0.0f};
  glm::quat placedFromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 placedFromScale_{1.0f};
  const void* placedFromWhat_ = nullptr;  // the parent part, or the parent object's transform
  std::uint64_t placedFromParent_ = 0;
  std::uint64_t placedCount_ = 0;
  bool placedKnown_ = false;  // the values above belong to the placement in placed*
  BodyStepState parked_;      // the body's step state while it is not in the world
  std::size_t slot_ = 0;
};

}  // namespace engine
