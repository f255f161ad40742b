// PhysicsWorld: bodies (creation, pose, velocities, forces, mass and the body's settings).
#include <algorithm>
#include <cmath>

#include "engine/physics/ColliderShapes.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bulletmath::toBt;
using bulletmath::toGlm;
using worldparts::BodyEntry;
using worldparts::JointEntry;
using worldparts::kindBody;
using worldparts::none;

namespace {

// Velocity kept after one step of `dt` under a drag of `drag`, as the library's damping factor.
float dampingFor(float drag, float dt) {
  // With no drag, or no step length to divide by, the damping factor is 0 and the velocity is left
  // whole.
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  // The library multiplies velocity by (1 - damping)^dt at each step, so this power leaves a
  // factor of 1 / (1 + drag * dt) per step. With drag 5 and dt 0.02, kept is 1.1^-50, about
  // 0.0085; one step then keeps 1 / 1.1, about 0.91 of the velocity.
  float kept = std::pow(1.0f + drag * dt, -1.0f / dt);
  return std::clamp(1.0f - kept, 0.0f, 1.0f);
}

}  // namespace

// The library's body frame sits at the centre of mass, while callers speak of the object's origin.
// With position (1, 0, 0), a quarter turn about z and a local centre of (0, 2, 0), the turned
// centre is (-2, 0, 0) and the body goes to (-1, 0, 0).
btTransform PhysicsWorld::Impl::centerOfMassTransform(const BodyEntry& b, glm::vec3 position,
                                                      glm::quat rotation) const {
  return toBt(position + rotation * b.centerOfMass, rotation);
}

// Inverse of centerOfMassTransform: takes the turned centre of mass off the library's origin. It
// is right only while b.centerOfMass is the centre the body's transform was built with, so change
// the two together.
Pose PhysicsWorld::Impl::poseOf(const BodyEntry& b) const {
  const btTransform& t = b.body->getWorldTransform();
  glm::quat r = toGlm(t.getRotation());
  return {toGlm(t.getOrigin()) - r * b.centerOfMass, r};
}

// A planar body moves in x and y and turns about z alone; freezeRotation overrides that and stops
// all turning.
void PhysicsWorld::Impl::applyFactors(BodyEntry& b) {
  btRigidBody& rb = *b.body;
  glm::vec3 angular = b.def.freezeRotation ? glm::vec3(0.0f) : (b.def.planar ? glm::vec3(0, 0, 1) : glm::vec3(1.0f));
  rb.setLinearFactor(b.def.planar ? btVector3(1, 1, 0) : btVector3(1, 1, 1));
  rb.setAngularFactor(toBt(angular));
  // The factor only scales changes made later, so spin the body already has must be cleared here
  // or it would go on turning.
  if (b.def.freezeRotation) rb.setAngularVelocity(btVector3(0, 0, 0));
}

// Damping is derived from the drag and the step length together, so a change to either means
// calling this again for the body.
void PhysicsWorld::Impl::applyDamping(BodyEntry& b) {
  b.body->setDamping(dampingFor(b.def.drag, settings.fixedDeltaTime),
                     dampingFor(b.def.angularDrag, settings.fixedDeltaTime));
}

void PhysicsWorld::Impl::applyGravity(BodyEntry& b) {
  b.body->setGravity(b.def.useGravity ? toBt(settings.gravity) : btVector3(0, 0, 0));
}

// Mean of the solid colliders' centres, weighted by volume; triggers do not count. Volumes 1 at x
// = 0 and 3 at x = 4 give 12 / 4 = 3. The tiny floor lets colliders without volume still count and
// avoids dividing by zero; with no solids the centre is the object's origin.
glm::vec3 PhysicsWorld::Impl::automaticCenterOfMass(const BodyEntry& b) const {
  glm::vec3 sum(0.0f);
  float volume = 0.0f;
  for (std::uint32_t slot : b.solids) {
    const ColliderDef& d = colliders.entries[slot].def;
    float v = std::max(colliderVolume(d), 1e-9f);
    sum += toGlm(colliderShapeTransform(d).getOrigin()) * v;
    volume += v;
  }
  return volume > 0.0f ? sum / volume : glm::vec3(0.0f);
}

// Recomputes the centre of mass, the children's offsets from it and the inertia, keeping the
// object's pose where it is.
void PhysicsWorld::Impl::refreshMass(BodyEntry& b) {
  // Both the current pose and the earlier one have to be read with the old centre of mass, before
  // it is replaced below.
  Pose pose = poseOf(b);
  const btTransform& before = b.body->getInterpolationWorldTransform();
  glm::quat beforeRotation = toGlm(before.getRotation());
  glm::vec3 beforePosition = toGlm(before.getOrigin()) - beforeRotation * b.centerOfMass;
  b.centerOfMass = b.def.centerOfMass ? *b.def.centerOfMass : automaticCenterOfMass(b);
  btTransform shift(btQuaternion::getIdentity(), toBt(-b.centerOfMass));
  // Child i of the compound belongs to b.solids[i], so whatever adds or removes solids must keep
  // the two in the same order.
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    const ColliderDef& d = colliders.entries[b.solids[i]].def;
    // Passing false puts off the bounds update, which is done once after the loop instead of for
    // each child.
    b.compound->updateChildTransform(static_cast<int>(i), shift * colliderShapeTransform(d), false);
  }
  b.compound->recalculateLocalAabb();
  // Must follow the new child offsets, which decide whether the bare shape will do, and precede
  // the inertia, which is computed from the shape chosen here.
  useSimplestShape(b);

  btRigidBody& rb = *b.body;
  btTransform t = centerOfMassTransform(b, pose.position, pose.rotation);
  rb.setWorldTransform(t);
  // The object has not moved, but the library's transform was rewritten, so a reader that relies
  // on an unchanged count has to look again.
  ++b.placements;
  // A kinematic body's velocity comes from the move since the last step; keep that move.
  rb.setInterpolationWorldTransform(centerOfMassTransform(b, beforePosition, beforeRotation));
  if (b.def.isKinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    // A zero mass marks the body static, and the world never simulates a body that was
    // static when it was added, even after it turns dynamic: it stays merely kinematic.
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    btVector3 inertia(1, 1, 1);
    // The library takes a mass of zero as static, so a dynamic body keeps at least this much.
    float mass = std::max(b.def.mass, 1e-7f);
    // With no solid collider there is no shape to take inertia from, so the body gets that of a
    // solid cube with sides of 1: mass / 6 on each axis, or 1 for a mass of 6.
    if (!b.solids.empty())
      rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    else
      inertia *= mass / 6.0f;
    rb.setMassProps(mass, inertia);
  }
  rb.updateInertiaTensor();
  world.updateSingleAabb(&rb);
}

// A body of one collider sitting on its centre of mass uses that shape itself: the library's
// pair tests on a bare shape are much cheaper than through a compound (ragdoll limbs).
void PhysicsWorld::Impl::useSimplestShape(BodyEntry& b) {
  btCollisionShape* wanted = b.compound.get();
  if (b.solids.size() == 1) {
    const btTransform& child = b.compound->getChildTransform(0);
    btQuaternion turn = child.getRotation();
    // A rotation and its negated quaternion are the same turn, so w near 1 or -1 both mean
    // unturned. The offset limit is squared: 1e-12 stands for a distance of 1e-6.
    if (child.getOrigin().length2() < 1e-12f && std::abs(std::abs(turn.w()) - 1.0f) < 1e-7f)
      wanted = colliders.entries[b.solids[0]].shape.get();
  }
  btRigidBody& rb = *b.body;
  btCollisionShape* current = rb.getCollisionShape();
  // Keeping the shape also keeps the cached pairs, which are dropped below when the shape type
  // changes.
  if (current == wanted) return;
  rb.setCollisionShape(wanted);
  // Pair tests are chosen by shape type; a different type needs them chosen again.
  if (current->getShapeType() != wanted->getShapeType() && rb.getBroadphaseHandle())
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(), &dispatcher);
}

// Applies def.isKinematic to the library body: flags, motion, mass and activation. Becoming
// kinematic stops the body; becoming dynamic leaves its velocities as they are. Either way it ends
// up awake with no pending forces.
void PhysicsWorld::Impl::applyKinematic(BodyEntry& b) {
  btRigidBody& rb = *b.body;
  int flags = rb.getCollisionFlags();
  if (b.def.isKinematic) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  // Closes the gap between the last and current transform so no velocity is derived from an
  // earlier move. It has to come before refreshMass, which carries any remaining gap over.
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  rb.clearForces();
  refreshMass(b);
  rb.forceActivationState(ACTIVE_TAG);
  // Restarts the resting time, so that rest gathered before the switch does not count towards
  // falling asleep.
  rb.setDeactivationTime(0);
}

// Re-enters a body into the broadphase so its pairs are filtered anew.
void PhysicsWorld::Impl::reinsert(BodyEntry& b) {
  // Remembered and forced back after re-adding, so a sleeping body stays asleep and a change of
  // filtering alone does not wake it.
  int state = b.body->getActivationState();
  world.removeRigidBody(b.body.get());
  world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.body->forceActivationState(state);
  // The body's triggers are objects of their own in the world, so their pairs have to be filtered
  // anew as well.
  for (std::uint32_t slot : b.triggers) reinsert(colliders.entries[slot]);
}

BodyId PhysicsWorld::createBody(const BodyDef& def) {
  assert(def.layer >= 0 && def.layer < LayerMatrix::layerCount && "physics layers are 0..31");
  auto [id, e] = impl_->bodies.allocate<BodyId>();
  e->sequence = impl_->nextSequence++;
  e->def = def;
  e->compound = std::make_unique<btCompoundShape>(true, 0);
  // No motion state is given: poses are read from and written to the library body directly. The
  // mass is kept above zero so the body does not start out static.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(def.mass, 1e-7f), nullptr, e->compound.get());
  info.m_linearSleepingThreshold = impl_->settings.sleepLinearSpeed;
  info.m_angularSleepingThreshold = impl_->settings.sleepAngularSpeed;
  e->body = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *e->body;
  // The slot index and the kind mark lead from a library object back to its entry.
  rb.setUserIndex(static_cast<int>(id.index));
  rb.setUserIndex2(kindBody);
  // Has to be set before the body is added: otherwise adding it would give it the world's gravity,
  // in place of the per-body value from applyGravity.
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setRollingFriction(impl_->settings.rollingFriction);
  rb.setSpinningFriction(impl_->settings.rollingFriction);
  // Needed before the transform is built, because refreshMass, reached through applyKinematic,
  // works the object's pose back out using this centre.
  e->centerOfMass = def.centerOfMass.value_or(glm::vec3(0.0f));
  btTransform t = impl_->centerOfMassTransform(*e, def.position, def.rotation);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  // Added while it still has a mass and before it is made kinematic, so the world does not
  // register it as static and can simulate it if it turns dynamic later.
  impl_->world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  impl_->applyKinematic(*e);
  impl_->applyFactors(*e);
  impl_->applyDamping(*e);
  impl_->applyGravity(*e);
  // Initial velocities come last because they are multiplied by the factors applyFactors has just
  // set. A kinematic body ignores them.
  if (!def.isKinematic) {
    rb.setLinearVelocity(toBt(def.velocity) * rb.getLinearFactor());
    rb.setAngularVelocity(toBt(def.angularVelocity) * rb.getAngularFactor());
  }
  return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
  BodyEntry& b = impl_->body(id);
  // A copy, since the loop takes entries out of b.joints.
  std::vector<std::uint32_t> jointSlots = b.joints;
  for (std::uint32_t slot : jointSlots) {
    JointEntry& j = impl_->joints.entries[slot];
    // A joint that belongs to this body dies with it. One that belongs to another body and merely
    // connects to this one is unlinked and rebuilt without a connected body.
    if (j.def.body == id) {
      impl_->destroyJoint(slot);
    } else {
      std::erase(b.joints, slot);
      j.def.connectedBody = {};
      impl_->buildConstraint(j);
    }
  }
  // What touches the body or its triggers wakes up, found in one look over the contacts (not one
  // per collider); the body goes whole, so its shape is not rebuilt as each collider leaves.
  std::vector<const btCollisionObject*> going = {b.body.get()};
  for (std::uint32_t slot : b.triggers)
    if (const auto& o = impl_->colliders.entries[slot].object) going.push_back(o.get());
  // Done before anything leaves the world, while the contacts that tell who is touching can still
  // be found.
  impl_->wakeTouching(going);
  for (std::uint32_t slot : b.triggers)
    if (auto& o = impl_->colliders.entries[slot].object) impl_->world.removeCollisionObject(o.get());
  impl_->world.removeRigidBody(b.body.get());
  std::vector<std::uint32_t> owned = b.solids;
  owned.insert(owned.end(), b.triggers.begin(), b.triggers.end());
  owned.insert(owned.end(), b.detached.begin(), b.detached.end());
  // The library body points at the compound or at a collider's own shape, and the compound at its
  // children's shapes. Destroying body, compound and then colliders leaves no pointer to a freed
  // shape.
  b.body.reset();
  b.compound.reset();
  for (std::uint32_t slot : owned) impl_->releaseCollider(slot);
  impl_->bodies.release(id.index);
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->bodies.find(id) != nullptr; }
std::uint64_t PhysicsWorld::user(BodyId id) const { return impl_->body(id).def.user; }
Pose PhysicsWorld::pose(BodyId id) const { return impl_->poseOf(impl_->body(id)); }
std::uint32_t PhysicsWorld::placements(BodyId id) const { return impl_->body(id).placements; }

void PhysicsWorld::read(std::span<const BodyId> ids, std::span<BodyReading> readings) const {
  assert(ids.size() == readings.size());
  const auto& entries = impl_->bodies.entries;
  // Two stages ahead: a body's entry (which names its library body), then the library body's
  // pose and activation lines. A few dozen bodies stay in the caches: there it would only cost.
  constexpr std::size_t entryAhead = 48, bodyAhead = 24, aheadFrom = 256;
  const bool ahead = ids.size() >= aheadFrom;
  // Returns null past the end of the list or for an index outside the table, so looking ahead
  // never reads out of bounds.
  auto entryOf = [&](std::size_t i) -> const BodyEntry* {
    if (i >= ids.size() || ids[i].index >= entries.size()) return nullptr;
    return &entries[ids[i].index];
  };
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (const BodyEntry* next = ahead ? entryOf(i + entryAhead) : nullptr) {
      __builtin_prefetch(next);
      // An entry need not start on a cache line, so the following line is fetched too.
      __builtin_prefetch(reinterpret_cast<const char*>(next) + 63);
    }
    // Follows the body pointer inside the entry, which is why entries are fetched further ahead
    // than bodies. Slots not alive are skipped.
    if (const BodyEntry* next = ahead ? entryOf(i + bodyAhead) : nullptr; next && next->alive) {
      const char* rb = reinterpret_cast<const char*>(next->body.get());
      // Byte offsets into the library's body, tied to its memory layout. Prefetching is only a
      // hint: if the layout changes, these cost speed, not correctness.
      for (int offset : {0, 64, 224, 247}) __builtin_prefetch(rb + offset);
    }
    const BodyEntry& b = impl_->body(ids[i]);
    const btRigidBody& rb = *b.body;
    BodyReading& r = readings[i];
    // The kinematic flag sits beside the activation state; the definition is a cache line away.
    r.sleeping = rb.getActivationState() == ISLAND_SLEEPING;
    r.kinematic = rb.isKinematicObject();
    r.placements = b.placements;
    // For sleeping or kinematic bodies r.pose keeps whatever the caller's buffer held, so check
    // posed before using it.
    r.posed = !r.sleeping && !r.kinematic;
    if (r.posed) r.pose = impl_->poseOf(b);
  }
}

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation, bool teleport) {
  BodyEntry& b = impl_->body(id);
  btRigidBody& rb = *b.body;
  btTransform t = impl_->centerOfMassTransform(b, position, rotation);
  // An exact match changes nothing, so writing the same pose at every step neither wakes a
  // sleeping body nor counts as a placement.
  if (t == rb.getWorldTransform()) return;
  rb.setWorldTransform(t);
  ++b.placements;
  // For a swept kinematic body the old transform stays behind, and the gap becomes its velocity:
  // 0.1 m in a step of 0.02 s gives 5 m/s. Dynamic bodies and teleports close the gap.
  if (!b.def.isKinematic || teleport) rb.setInterpolationWorldTransform(t);
  rb.activate(true);
  // Refreshes the bounds at once, so a ray cast before the next step finds the body at its new
  // place.
  impl_->world.updateSingleAabb(&rb);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const { return toGlm(impl_->body(id).body->getLinearVelocity()); }

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 v) {
  BodyEntry& b = impl_->body(id);
  if (b.def.isKinematic) return;
  // The factor removes locked directions: on a planar body (3, 4, 5) becomes (3, 4, 0).
  b.body->setLinearVelocity(toBt(v) * b.body->getLinearFactor());
  b.body->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const { return toGlm(impl_->body(id).body->getAngularVelocity()); }

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 v) {
  BodyEntry& b = impl_->body(id);
  if (b.def.isKinematic) return;
  b.body->setAngularVelocity(toBt(v) * b.body->getAngularFactor());
  b.body->activate(true);
}

void PhysicsWorld::addForce(BodyId id, glm::vec3 force, ForceMode mode) {
  // Acting at the centre of mass leaves no lever arm, so the force adds no spin.
  addForceAtPosition(id, force, worldCenterOfMass(id), mode);
}

void PhysicsWorld::addForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
  BodyEntry& b = impl_->body(id);
  if (b.def.isKinematic) return;
  btRigidBody& rb = *b.body;
  // Lever arm from the centre of mass, not from the object's origin.
  btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
  btVector3 f = toBt(force);
  float mass = std::max(b.def.mass, 1e-7f);
  switch (mode) {
    case ForceMode::Force:
      rb.applyForce(f, rel);
      break;
    // Forces gather until the next step while impulses act at once. The library divides by mass,
    // so multiplying first cancels it: a VelocityChange of 3 on a mass of 2 is an impulse of 6,
    // which changes the velocity by 3.
    case ForceMode::Acceleration:
      rb.applyForce(f * mass, rel);
      break;
    case ForceMode::Impulse:
      rb.applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      rb.applyImpulse(f * mass, rel);
      break;
  }
  rb.activate(true);
}

void PhysicsWorld::addTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
  BodyEntry& b = impl_->body(id);
  if (b.def.isKinematic) return;
  btRigidBody& rb = *b.body;
  btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb.applyTorque(t);
      break;
    case ForceMode::Impulse:
      rb.applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scale by the inertia so the change is the same whatever the body's shape.
      btVector3 inertia = rb.getInvInertiaDiagLocal();
      // The inertia is diagonal only in the body's own axes, so the torque is turned into them,
      // and back to world axes after scaling. The transpose of a rotation is its inverse.
      btVector3 local = rb.getWorldTransform().getBasis().transpose() * t;
      // Dividing by the inverse inertia multiplies by the inertia: an inverse of 0.5 and a wanted
      // change of 3 give a torque of 6, which the library turns back into 3. An axis with zero
      // inverse inertia cannot turn and gets no torque.
      for (int i = 0; i < 3; ++i) local[i] = inertia[i] > 0 ? local[i] / inertia[i] : 0;
      btVector3 scaled = rb.getWorldTransform().getBasis() * local;
      if (mode == ForceMode::Acceleration)
        rb.applyTorque(scaled);
      else
        rb.applyTorqueImpulse(scaled);
      break;
    }
  }
  rb.activate(true);
}

bool PhysicsWorld::isKinematic(BodyId id) const { return impl_->body(id).def.isKinematic; }

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  BodyEntry& b = impl_->body(id);
  // Without this check, setting the same state again would drop pending forces and wake the body.
  if (b.def.isKinematic == kinematic) return;
  b.def.isKinematic = kinematic;
  impl_->applyKinematic(b);
}

void PhysicsWorld::setUseGravity(BodyId id, bool use) {
  BodyEntry& b = impl_->body(id);
  b.def.useGravity = use;
  impl_->applyGravity(b);
  // A sleeping body would otherwise stay where it is after its gravity changes.
  b.body->activate(true);
}

float PhysicsWorld::mass(BodyId id) const { return impl_->body(id).def.mass; }

void PhysicsWorld::setMass(BodyId id, float mass) {
  BodyEntry& b = impl_->body(id);
  // On a kinematic body the mass is only remembered; refreshMass gives it to the library once the
  // body turns dynamic.
  b.def.mass = mass;
  impl_->refreshMass(b);
}

float PhysicsWorld::drag(BodyId id) const { return impl_->body(id).def.drag; }
float PhysicsWorld::angularDrag(BodyId id) const { return impl_->body(id).def.angularDrag; }

void PhysicsWorld::setDrag(BodyId id, float drag) {
  BodyEntry& b = impl_->body(id);
  b.def.drag = drag;
  impl_->applyDamping(b);
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
  BodyEntry& b = impl_->body(id);
  b.def.angularDrag = drag;
  impl_->applyDamping(b);
}

void PhysicsWorld::setFreezeRotation(BodyId id, bool freeze) {
  BodyEntry& b = impl_->body(id);
  b.def.freezeRotation = freeze;
  impl_->applyFactors(b);
}

glm::vec3 PhysicsWorld::centerOfMass(BodyId id) const { return impl_->body(id).centerOfMass; }

void PhysicsWorld::setCenterOfMass(BodyId id, glm::vec3 local) {
  BodyEntry& b = impl_->body(id);
  // A centre set here overrides the computed one and stays through later collider changes, until
  // resetCenterOfMass clears it.
  b.def.centerOfMass = local;
  impl_->refreshMass(b);
}

void PhysicsWorld::resetCenterOfMass(BodyId id) {
  BodyEntry& b = impl_->body(id);
  b.def.centerOfMass.reset();
  impl_->refreshMass(b);
}

glm::vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
  return toGlm(impl_->body(id).body->getCenterOfMassPosition());
}

int PhysicsWorld::layer(BodyId id) const { return impl_->body(id).def.layer; }

void PhysicsWorld::setLayer(BodyId id, int layer) {
  assert(layer >= 0 && layer < LayerMatrix::layerCount && "physics layers are 0..31");
  BodyEntry& b = impl_->body(id);
  if (b.def.layer == layer) return;
  b.def.layer = layer;
  // Existing pairs were filtered by the old layer, so the body has to enter the broadphase again.
  impl_->reinsert(b);
}

bool PhysicsWorld::isSleeping(BodyId id) const { return impl_->body(id).body->getActivationState() == ISLAND_SLEEPING; }

void PhysicsWorld::wakeUp(BodyId id) { impl_->body(id).body->activate(true); }

}  // namespace engine
