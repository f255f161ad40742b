#pragma once
// A rigid-body world on plain definitions and handles: bodies, colliders, character joints,
// ray casts, and the contact and trigger entries found by each step. Knows nothing of scene
// objects; PhysicsSystem binds it to them. One thread; nothing calls back during a step: the
// entries are read after `step()` returns.
//
// Poses are those of the object carrying the body (its origin), not of its centre of mass.
// `setPose` on a kinematic body is where it must be at the next step (its velocity follows from
// the move, so it pushes what it sweeps); on a dynamic body it is a teleport that keeps velocity.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/BodyDef.h"
#include "engine/physics/ColliderDef.h"
#include "engine/physics/JointDef.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEvents.h"
#include "engine/physics/PhysicsIds.h"

namespace engine {

enum class ForceMode {
  Force,    // continuous force, N: applied over the next step only (dv = F / m * dt)
  Impulse,  // N·s, at once (dv = J / m)
  VelocityChange,
  Acceleration,
};

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  float fixedDeltaTime = 0.02f;  // seconds per step
  bool queriesHitTriggers = true;
  LayerMatrix layers;
  // Contacts where neither side is dynamic are reported too (a kinematic arm touching a standing
  // enemy or the ground).
  bool reportKinematicKinematic = true;
  bool reportKinematicStatic = true;
  // A body falls asleep after resting two seconds below both speeds.
  float sleepLinearSpeed = 0.8f;   // m/s
  float sleepAngularSpeed = 1.0f;  // rad/s
  // Resistance to rolling and spinning on a contact. Without it a capsule limb lying on the
  // floor rolls to and fro against its joint limits for ever and its ragdoll never sleeps,
  // whatever the sleeping speeds.
  float rollingFriction = 0.01f;
  int solverIterations = 10;
};

enum class TriggerQuery { UseSetting, Hit, Ignore };

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// What the pass after a step needs of a body: whether it may have moved, and where it is.
struct BodyReading {
  Pose pose;                     // filled when `posed`: for awake dynamic bodies
  std::uint32_t placements = 0;  // see PhysicsWorld::placements
  bool sleeping = false;
  bool kinematic = false;
  bool posed = false;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& settings() const;
  void setGravity(glm::vec3 gravity);
  void setFixedDeltaTime(float dt);
  void setQueriesHitTriggers(bool hit);
  void setLayerCollision(int a, int b, bool collide);
  void setLayerMatrix(const LayerMatrix& layers);

  // --- bodies ---
  BodyId createBody(const BodyDef& def);
  void destroyBody(BodyId body);  // its colliders go with it; joints on it too; joints to it let go
  bool isValid(BodyId body) const;
  std::uint64_t user(BodyId body) const;

  Pose pose(BodyId body) const;
  // Counts the times the body was placed other than by stepping (setPose, and the re-placing
  // that a change of mass, centre of mass, colliders or kinematic state does). Stepping never
  // moves a kinematic body, so while this stays the same, neither does its pose.
  std::uint32_t placements(BodyId body) const;
  // The readings of many bodies at once, `readings[i]` for `bodies[i]` (same sizes). Their state
  // is fetched a few bodies ahead of use: with hundreds of bodies it is no longer in the caches
  // after a step, and one body at a time would wait for every fetch in turn.
  void read(std::span<const BodyId> bodies, std::span<BodyReading> readings) const;
  // `teleport` places a kinematic body without the sweep (no velocity from the move).
  void setPose(BodyId body, glm::vec3 position, glm::quat rotation, bool teleport = false);
  glm::vec3 velocity(BodyId body) const;
  void setVelocity(BodyId body, glm::vec3 velocity);
  glm::vec3 angularVelocity(BodyId body) const;
  void setAngularVelocity(BodyId body, glm::vec3 velocity);
  // Forces at the centre of mass; no effect on kinematic bodies. Wakes the body.
  void addForce(BodyId body, glm::vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(BodyId body, glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(BodyId body, glm::vec3 torque, ForceMode mode = ForceMode::Force);

  bool isKinematic(BodyId body) const;
  void setKinematic(BodyId body, bool kinematic);
  void setUseGravity(BodyId body, bool use);
  float mass(BodyId body) const;
  void setMass(BodyId body, float mass);
  float drag(BodyId body) const;
  void setDrag(BodyId body, float drag);
  float angularDrag(BodyId body) const;
  void setAngularDrag(BodyId body, float drag);
  void setFreezeRotation(BodyId body, bool freeze);
  glm::vec3 centerOfMass(BodyId body) const;  // local, from the object origin
  void setCenterOfMass(BodyId body, glm::vec3 local);
  void resetCenterOfMass(BodyId body);  // back to the one computed from the colliders
  glm::vec3 worldCenterOfMass(BodyId body) const;
  int layer(BodyId body) const;
  void setLayer(BodyId body, int layer);
  bool isSleeping(BodyId body) const;
  void wakeUp(BodyId body);

  // --- colliders ---
  ColliderId createCollider(const ColliderDef& def, BodyId body = {});
  void destroyCollider(ColliderId collider);
  bool isValid(ColliderId collider) const;
  std::uint64_t user(ColliderId collider) const;
  BodyId bodyOf(ColliderId collider) const;
  const ColliderDef& definition(ColliderId collider) const;
  // Replaces shape, dimensions, scale, pose, trigger, enabled and layer in one go; only what
  // changed is redone, so calling it every step for a stretching collider is cheap.
  void updateCollider(ColliderId collider, const ColliderDef& def);
  void setColliderEnabled(ColliderId collider, bool enabled);

  // --- joints ---
  JointId createJoint(const JointDef& def);
  void destroyJoint(JointId joint);
  bool isValid(JointId joint) const;
  // Joins to `body`, or to the world with none; the anchor is re-attached at today's poses.
  void connect(JointId joint, BodyId body);
  BodyId connectedBody(JointId joint) const;
  const JointDef& definition(JointId joint) const;

  // --- queries ---
  // First hit along the ray within `maxDistance` on a layer in `layerMask`. Planar colliders
  // and disabled ones are never hit.
  std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                std::uint32_t layerMask = ~std::uint32_t{0},
                                TriggerQuery triggers = TriggerQuery::UseSetting) const;

  // --- stepping ---
  // One step of `settings().fixedDeltaTime`; afterwards the entries below name the new pairs,
  // in a fixed order (by creation of the colliders involved).
  void step();
  const std::vector<ContactBegin>& contactsBegun() const;
  const std::vector<TriggerBegin>& triggersBegun() const;
  std::uint64_t stepCount() const;
  // Seconds spent in the library's own step (the simulation alone, without this world's work
  // before and after it) over every step so far: what the rest of a frame is measured against.
  double librarySeconds() const;
  int awakeBodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
