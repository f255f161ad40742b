#pragma once
// The inside of PhysicsWorld, shared by the files that implement it (one per concern: bodies,
// colliders, joints, queries, stepping, events). Not for use outside engine/physics: it names the
// library's types, which only the engine may see.

#include <btBulletDynamicsCommon.h>

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace worldparts {

inline constexpr std::uint32_t none = ~std::uint32_t{0};
inline constexpr int kindBody = 1;
inline constexpr int kindCollider = 2;

template <typename Entry>
struct Slots {
  std::vector<Entry> entries;
  std::vector<std::uint32_t> freeList;

  template <typename Id>
  std::pair<Id, Entry*> allocate() {
    std::uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<std::uint32_t>(entries.size());
      entries.emplace_back();
    }
    Entry& e = entries[index];
    std::uint32_t generation = e.generation + 1;
    e = Entry{};
    e.generation = generation;
    e.alive = true;
    return {Id{index, generation}, &e};
  }

  template <typename Id>
  Entry* find(Id id) {
    if (!id || id.index >= entries.size()) return nullptr;
    Entry& e = entries[id.index];
    return e.alive && e.generation == id.generation ? &e : nullptr;
  }

  template <typename Id>
  const Entry* find(Id id) const {
    return const_cast<Slots*>(this)->find(id);
  }

  void release(std::uint32_t index) {
    entries[index].alive = false;
    freeList.push_back(index);
  }
};

struct BodyEntry {
  // What every step reads first, together.
  std::uint32_t generation = 0;
  bool alive = false;
  std::uint32_t placements = 0;               // see PhysicsWorld::placements
  std::unique_ptr<btCompoundShape> compound;  // before the body, which uses it, so it goes after
  std::unique_ptr<btRigidBody> body;
  glm::vec3 centerOfMass{0.0f};  // in effect, local to the object origin
  std::uint32_t sequence = 0;
  BodyDef def;
  std::vector<std::uint32_t> solids;    // collider slots, in the compound's child order
  std::vector<std::uint32_t> triggers;  // collider slots with objects of their own
  std::vector<std::uint32_t> detached;  // disabled collider slots
  std::vector<std::uint32_t> joints;    // joint slots naming this body on either side
  glm::vec3 stepStartVelocity{0.0f};
  glm::vec3 stepStartAngularVelocity{0.0f};
};

struct ColliderEntry {
  std::uint32_t generation = 0;
  bool alive = false;
  std::uint32_t sequence = 0;
  ColliderDef def;
  std::uint32_t body = none;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  bool attached = false;
};

struct JointEntry {
  std::uint32_t generation = 0;
  bool alive = false;
  JointDef def;
  std::unique_ptr<btConeTwistConstraint> constraint;
};

struct PairRecord {
  std::uint64_t key;
  std::uint32_t a, b;  // collider slots, a created first
  bool trigger;
  glm::vec3 point;
  glm::vec3 normal;  // from b toward a
};

}  // namespace worldparts

struct PhysicsWorld::Impl {
  using BodyEntry = worldparts::BodyEntry;
  using ColliderEntry = worldparts::ColliderEntry;
  using JointEntry = worldparts::JointEntry;
  using PairRecord = worldparts::PairRecord;
  template <typename Entry>
  using Slots = worldparts::Slots<Entry>;
  static constexpr std::uint32_t none = worldparts::none;

  struct Filter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->pairAllowed(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                               *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  // Members in creation order, so they are torn down in reverse.
  PhysicsSettings settings;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  Filter filter;
  Slots<BodyEntry> bodies;
  Slots<ColliderEntry> colliders;
  Slots<JointEntry> joints;
  std::uint32_t nextSequence = 1;
  std::uint64_t steps = 0;
  double librarySeconds = 0.0;
  std::vector<std::uint64_t> touching;  // sorted pair keys after the last step
  std::vector<PairRecord> scratch;
  std::vector<ContactBegin> contactEvents;
  std::vector<TriggerBegin> triggerEvents;

  explicit Impl(const PhysicsSettings& s);
  ~Impl();

  // --- lookups ---

  BodyEntry& body(BodyId id) {
    BodyEntry* e = bodies.find(id);
    assert(e && "body handle is none or was destroyed");
    return *e;
  }
  const BodyEntry& body(BodyId id) const { return const_cast<Impl*>(this)->body(id); }
  ColliderEntry& collider(ColliderId id) {
    ColliderEntry* e = colliders.find(id);
    assert(e && "collider handle is none or was destroyed");
    return *e;
  }
  JointEntry& joint(JointId id) {
    JointEntry* e = joints.find(id);
    assert(e && "joint handle is none or was destroyed");
    return *e;
  }
  BodyId bodyId(std::uint32_t slot) const {
    return slot == none ? BodyId{} : BodyId{slot, bodies.entries[slot].generation};
  }
  ColliderId colliderId(std::uint32_t slot) const { return ColliderId{slot, colliders.entries[slot].generation}; }

  struct ObjectInfo {
    std::uint32_t owner;  // body slot, or none
    int layer;
    bool planar;
    bool trigger;
  };

  // --- classifying the library's objects, and the broadphase filter (stepping) ---
  ObjectInfo info(const btCollisionObject& o) const;
  bool pairAllowed(const btCollisionObject& o0, const btCollisionObject& o1) const;

  // --- queries ---
  struct FirstHit;  // the nearest hit a ray cast accepts

  // --- bodies ---
  btTransform centerOfMassTransform(const BodyEntry& b, glm::vec3 position, glm::quat rotation) const;
  Pose poseOf(const BodyEntry& b) const;
  void applyFactors(BodyEntry& b);
  void applyDamping(BodyEntry& b);
  void applyGravity(BodyEntry& b);
  glm::vec3 automaticCenterOfMass(const BodyEntry& b) const;
  void refreshMass(BodyEntry& b);
  void useSimplestShape(BodyEntry& b);
  void applyKinematic(BodyEntry& b);
  void reinsert(BodyEntry& b);

  // --- colliders ---
  void reinsert(ColliderEntry& c);
  btTransform standaloneTransform(const ColliderEntry& c) const;
  bool standsAlone(const ColliderEntry& c) const { return c.body == none || c.def.isTrigger; }
  void attach(std::uint32_t slot);
  void wakeTouching(const btCollisionObject* o);
  void wakeTouching(std::span<const btCollisionObject* const> objects);  // touching any of them
  void detach(std::uint32_t slot);
  void swapShape(std::uint32_t slot, std::unique_ptr<btCollisionShape> shape);
  void movePose(std::uint32_t slot);
  void updateCollider(std::uint32_t slot, const ColliderDef& next);
  void destroyCollider(std::uint32_t slot);
  // Frees the slot of a collider already out of the library's world (or whose body is leaving).
  void releaseCollider(std::uint32_t slot);

  // --- joints ---
  void buildConstraint(JointEntry& j);
  void destroyJoint(std::uint32_t slot);

  // --- stepping ---
  void beforeStep();

  // --- events ---
  std::uint32_t colliderOf(const btCollisionObject& o, int childIndex) const;
  bool reportable(const ColliderEntry& a, const ColliderEntry& b) const;
  glm::vec3 pointVelocity(std::uint32_t bodySlot, glm::vec3 point) const;
  void collectEvents();
};

}  // namespace engine
