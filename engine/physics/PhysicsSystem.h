#pragma once
// Physics for scene objects: binds Rigidbody, the colliders and CharacterJoint to one PhysicsWorld,
// steps it once per fixed step and delivers contact and trigger entries.
//
// Who moves what:
//   - A dynamic body drives its object's transform: after every step the object is put where the
//     body is.
//   - A kinematic body follows its object's transform: it goes wherever the object was put
//     (animation, scripts, a parent), sweeping and pushing what is in the way.
//   - Moving or reparenting the object of a dynamic body places the body there at the next step
//     (a teleport, velocity kept). To push or throw one, go through the body: forces, impulses,
//     velocities, Rigidbody::movePosition.
//   - Colliders follow their object's transform and scale at every step, relative to their body.
//
// Timing, inside each fixed step (after the FixedUpdate calls): transform changes are taken in,
// the world steps once, dynamic transforms are written, then OnCollisionEnter and OnTriggerEnter
// run for the pairs that began touching in that step, in a fixed order. Each side of a pair hears
// it on the collider's own object and, when different, on its rigid body's object, on every
// component that overrides the moment (disabled ones too, so a callback can re-enable them).
// A pair reports once when it begins and not again while it stays touching; a pair where neither
// side is dynamic (kinematic against kinematic or static) reports too.
//
// Settings ("physics" section; see docs/physics.md): gravity, queriesHitTriggers,
// ignoreLayerCollisions, reportKinematicKinematic, reportKinematicStatic, sleepLinearSpeed,
// sleepAngularSpeed, rollingFriction, solverIterations.
//
// The engine's app set-up adds the system (`engine.addSystem<PhysicsSystem>(engine)`); a physics
// component enabled without one adds it.

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/BodyStepState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Engine;
class Settings;
class Rigidbody;
class Collider;
class CharacterJoint;

inline constexpr std::uint32_t kAllLayers = ~std::uint32_t{0};

// The world settings a settings file asks for; bad entries are logged and left at their defaults.
PhysicsSettings physicsSettingsFrom(const Settings& settings, float fixedDeltaTime);

class PhysicsSystem : public System {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  // The engine's physics, added on first use.
  static PhysicsSystem& of(Engine& engine);

  PhysicsWorld& world() { return world_; }

  // First hit of the ray within maxDistance on the layers of `layerMask`; fills `hit` and returns
  // true, or leaves `hit` as it was and returns false. Sees the transforms as they are now.
  bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = kAllLayers,
               TriggerQuery triggers = TriggerQuery::UseSetting);

  void physicsStep(float dt) override;

  // --- kept up to date by the components ---
  void addBody(Rigidbody& body);
  void removeBody(Rigidbody& body);
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void refreshCollider(Collider& collider);
  void addJoint(CharacterJoint& joint);
  void removeJoint(CharacterJoint& joint);
  void refreshJoint(CharacterJoint& joint);
  void reconnectJoint(CharacterJoint& joint);

 private:
  void takeInTransforms();
  bool allTakenIn() const;
  void markTakenIn();
  void takeInTransform(Rigidbody& body, bool teleport = false);
  // `version`: the transform's version, as the caller read it.
  void takeInTransformAt(Rigidbody& body, unsigned version, bool teleport = false);
  void place(Rigidbody& body);
  bool hierarchyChanged(const Rigidbody& body) const;
  void writeTransforms();
  void deliverEvents();
  void placeCollider(Collider& collider);
  void unplaceCollider(Collider& collider);
  // `scale`: the collider object's lossy scale when already known.
  ColliderDef definitionOf(const Collider& collider, const Rigidbody* body, const glm::vec3* scale = nullptr) const;
  void buildJoint(CharacterJoint& joint);
  void sortBodiesParentsFirst();
  static void prefetchState(const Rigidbody& body);
  void prefetchAhead(std::size_t body) const;
  void prefetchColliderAhead(std::size_t collider) const;
  void enlistBody(Rigidbody& body);
  void delistBody(Rigidbody& body);
  BodyStepState& stateOf(const Rigidbody& body);
  template <typename T>
  static void enlist(std::vector<T*>& list, T& item);
  template <typename T>
  static void delist(std::vector<T*>& list, T& item);

  Engine& engine_;
  PhysicsWorld world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<CharacterJoint*> joints_;
  std::vector<BodyStepState> states_;  // the bodies' step state, in the order of bodies_
  std::vector<BodyId> sortedIds_;      // the bodies' handles, in the order of bodies_ (made with it)
  std::vector<BodyReading> readings_;
  bool orderDirty_ = false;
  std::uint64_t takeInPass_ = 0;
  std::uint64_t writePass_ = 0;
  // Every transform and layer as of these counters is taken in (see takeInTransforms).
  bool takenIn_ = false;
  unsigned takenInVersion_ = 0;
  unsigned takenInLayers_ = 0;
};

}  // namespace engine
