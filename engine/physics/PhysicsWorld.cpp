// PhysicsWorld: set-up and the world's settings. Bodies, colliders, joints, queries, stepping and
// events each have a file of their own (PhysicsWorld<Concern>.cpp) around PhysicsWorldImpl.h.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bulletmath::toBt;
using worldparts::none;

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
  // Set before the callback is installed, so the filter already points at this Impl when the pair
  // cache first consults it.
  filter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(toBt(settings.gravity));
  // Bullet then refreshes bounds only for active objects; a sleeping or static one that is moved
  // needs its box updated separately.
  world.setForceUpdateAllAabbs(false);
  world.getSolverInfo().m_numIterations = settings.solverIterations;
}

PhysicsWorld::Impl::~Impl() {
  // Constraints go first because they refer to bodies, which must still be in the world when a
  // constraint is removed.
  for (auto& j : joints.entries)
    if (j.alive && j.constraint) world.removeConstraint(j.constraint.get());
  for (auto& c : colliders.entries)
    if (c.alive && c.object && c.attached) world.removeCollisionObject(c.object.get());
  for (auto& b : bodies.entries)
    if (b.alive) world.removeRigidBody(b.body.get());
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }

void PhysicsWorld::setGravity(glm::vec3 gravity) {
  impl_->settings.gravity = gravity;
  impl_->world.setGravity(toBt(gravity));
  // Bullet's own setGravity passes over sleeping bodies, so each live body is given the new value
  // here.
  for (auto& b : impl_->bodies.entries)
    if (b.alive) {
      impl_->applyGravity(b);
      // Without waking, a body asleep under the old gravity would stay where it rests.
      b.body->activate(true);
    }
}

void PhysicsWorld::setFixedDeltaTime(float dt) {
  assert(dt > 0.0f && "a physics step lasts a positive time");
  impl_->settings.fixedDeltaTime = dt;
  for (auto& b : impl_->bodies.entries)
    if (b.alive) impl_->applyDamping(b);  // drag is defined per second, its factor per step
}

void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->settings.queriesHitTriggers = hit; }

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  // Edited as a copy: changing the stored matrix in place would make setLayerMatrix see no
  // difference and return early.
  LayerMatrix layers = impl_->settings.layers;
  layers.setCollides(a, b, collide);
  setLayerMatrix(layers);
}

void PhysicsWorld::setLayerMatrix(const LayerMatrix& layers) {
  if (layers == impl_->settings.layers) return;
  impl_->settings.layers = layers;
  // Bullet filters a pair when its overlap begins, so existing pairs keep the old answer until
  // their objects are reinserted.
  for (auto& b : impl_->bodies.entries)
    if (b.alive) impl_->reinsert(b);
  for (auto& c : impl_->colliders.entries)
    if (c.alive && c.body == none) impl_->reinsert(c);
}

}  // namespace engine
