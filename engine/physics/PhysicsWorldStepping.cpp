// PhysicsWorld: the step, and the broadphase filter that decides which pairs are tested.
#include <chrono>

#include "engine/physics/ColliderShapes.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bulletmath::toGlm;
using worldparts::BodyEntry;
using worldparts::ColliderEntry;
using worldparts::kindBody;
using worldparts::none;

// Advances the simulation by one fixed step and decides which object pairs may collide. Each step
// first notes velocities and moves triggers to their bodies, then lets the library run, then
// collects events. The pair test reduces both objects to an owner, a layer and a planar flag,
// found through their user indices.
PhysicsWorld::Impl::ObjectInfo PhysicsWorld::Impl::info(const btCollisionObject& o) const {
  std::uint32_t slot = static_cast<std::uint32_t>(o.getUserIndex());
  if (o.getUserIndex2() == kindBody) {
    const BodyEntry& b = bodies.entries[slot];
    return {slot, b.def.layer, b.def.planar, false};
  }
  const ColliderEntry& c = colliders.entries[slot];
  if (c.body != none) {
    const BodyEntry& b = bodies.entries[c.body];
    return {c.body, b.def.layer, b.def.planar, c.def.isTrigger};
  }
  return {none, c.def.layer, isPlanarShape(c.def.shape), c.def.isTrigger};
}

bool PhysicsWorld::Impl::pairAllowed(const btCollisionObject& o0, const btCollisionObject& o1) const {
  ObjectInfo a = info(o0), b = info(o1);
  // Scenery has the owner none, so two pieces of it compare equal here, as do a body and its own
  // trigger.
  if (a.owner == b.owner)  // the same body, or two pieces of static scenery
    return false;
  if (a.planar != b.planar) return false;
  return settings.layers.collides(a.layer, b.layer);
}

void PhysicsWorld::Impl::beforeStep() {
  for (auto& b : bodies.entries) {
    if (!b.alive) continue;
    // Saved now because the step overwrites the velocities.
    b.stepStartVelocity = toGlm(b.body->getLinearVelocity());
    b.stepStartAngularVelocity = toGlm(b.body->getAngularVelocity());
    if (b.triggers.empty()) continue;
    bool awake = b.body->isActive();
    for (std::uint32_t slot : b.triggers) {
      btCollisionObject& o = *colliders.entries[slot].object;
      // The library does not carry triggers along with their body, so overlaps are judged from the
      // pose at the start of the step.
      o.setWorldTransform(standaloneTransform(colliders.entries[slot]));
      o.forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
      world.updateSingleAabb(&o);
    }
  }
}

void PhysicsWorld::step() {
  impl_->beforeStep();
  const auto start = std::chrono::steady_clock::now();
  // With zero as the substep limit the library takes exactly one step of the given length and
  // carries no leftover time over.
  impl_->world.stepSimulation(impl_->settings.fixedDeltaTime, 0, impl_->settings.fixedDeltaTime);
  impl_->librarySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++impl_->steps;
  impl_->collectEvents();
}

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

double PhysicsWorld::librarySeconds() const { return impl_->librarySeconds; }

int PhysicsWorld::awakeBodyCount() const {
  int count = 0;
  for (const auto& b : impl_->bodies.entries)
    if (b.alive && !b.def.isKinematic && b.body->isActive()) ++count;
  return count;
}

}  // namespace engine
