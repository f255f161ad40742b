// PhysicsWorld: colliders (static scenery, a body's solid parts, triggers) and their changes.
#include <algorithm>

#include "engine/physics/ColliderShapes.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bulletmath::toBt;
using worldparts::BodyEntry;
using worldparts::ColliderEntry;
using worldparts::kindCollider;
using worldparts::none;

// Keeps every attached collider in one of two forms: a collision object of its own for scenery and
// triggers, or a child shape in its body's compound. Attaching and detaching also move the slot
// between the body's solids, triggers and detached lists, which have to agree with what the
// library holds. Public calls check the handle, then work on the slot number. A changed definition
// is compared with the old one, and the result ranges from swapping a shape in place to a full
// detach and attach.
void PhysicsWorld::Impl::reinsert(ColliderEntry& c) {
  if (!c.object || !c.attached) return;
  world.removeCollisionObject(c.object.get());
  world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// With a body pose at (0, 2, 0), no rotation and a local offset of (1, 0, 0), the result lies at
// (1, 2, 0).
btTransform PhysicsWorld::Impl::standaloneTransform(const ColliderEntry& c) const {
  if (c.body == none) return colliderShapeTransform(c.def);
  const BodyEntry& b = bodies.entries[c.body];
  Pose p = poseOf(b);
  return toBt(p.position, p.rotation) * colliderShapeTransform(c.def);
}

void PhysicsWorld::Impl::attach(std::uint32_t slot) {
  ColliderEntry& c = colliders.entries[slot];
  assert(!c.attached);
  if (standsAlone(c)) {
    c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // The two user indices lead from a library object back to its entry; info() reads them for
    // every pair it classifies.
    o.setUserIndex(static_cast<int>(slot));
    o.setUserIndex2(kindCollider);
    // A trigger carried by a body is kinematic because beforeStep places it by hand from the
    // body's pose.
    int flags = c.body == none ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.def.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.def.friction);
    o.setRestitution(c.def.restitution);
    o.setWorldTransform(standaloneTransform(c));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    // Static scenery sleeps, so pairs of it with resting bodies cost nothing.
    o.forceActivationState(c.body == none ? ISLAND_SLEEPING : ACTIVE_TAG);
    world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (c.body != none) bodies.entries[c.body].triggers.push_back(slot);
  } else {
    BodyEntry& b = bodies.entries[c.body];
    // The library puts a body's origin at its centre of mass, so children are shifted by it: with
    // the centre at (0, 1, 0), a collider at (0, 1.5, 0) becomes a child at (0, 0.5, 0).
    btTransform shift(btQuaternion::getIdentity(), toBt(-b.centerOfMass));
    b.compound->addChildShape(shift * colliderShapeTransform(c.def), c.shape.get());
    b.solids.push_back(slot);
    // A rigid body has a single friction and restitution for its whole compound; the solid that
    // ends an empty list supplies them.
    if (b.solids.size() == 1) {
      b.body->setFriction(c.def.friction);
      b.body->setRestitution(c.def.restitution);
    }
    refreshMass(b);
    b.body->activate(true);
  }
  if (c.body != none) std::erase(bodies.entries[c.body].detached, slot);
  c.attached = true;
}

// What rests on a collider that goes away would otherwise sleep on in the air.
void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* o) { wakeTouching(std::span(&o, 1)); }

void PhysicsWorld::Impl::wakeTouching(std::span<const btCollisionObject* const> objects) {
  auto among = [&](const btCollisionObject* o) {
    return std::find(objects.begin(), objects.end(), o) != objects.end();
  };
  btDispatcher* d = world.getDispatcher();
  // A manifold names two objects, so the one not in the given set is woken. Manifolds last as long
  // as the pair does, so a near neighbour without contact points wakes too.
  for (int i = 0; i < d->getNumManifolds(); ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    const btCollisionObject* other = among(m->getBody0())   ? m->getBody1()
                                     : among(m->getBody1()) ? m->getBody0()
                                                            : nullptr;
    if (other) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsWorld::Impl::detach(std::uint32_t slot) {
  ColliderEntry& c = colliders.entries[slot];
  if (!c.attached) return;
  // This has to come before the removal, which drops the object's manifolds. For a solid the
  // library only knows the body, so whatever touches any part of that body wakes.
  wakeTouching(c.object ? c.object.get() : static_cast<const btCollisionObject*>(bodies.entries[c.body].body.get()));
  // The branch goes by the object that exists, not by the definition, so it undoes whichever form
  // attach chose.
  if (c.object) {
    world.removeCollisionObject(c.object.get());
    c.object.reset();
    if (c.body != none) std::erase(bodies.entries[c.body].triggers, slot);
  } else {
    BodyEntry& b = bodies.entries[c.body];
    auto it = std::find(b.solids.begin(), b.solids.end(), slot);
    assert(it != b.solids.end());
    int index = static_cast<int>(it - b.solids.begin());
    // The compound moves its last child into the freed place; mirror that.
    b.compound->removeChildShapeByIndex(index);
    // Removing slot 4 from solids {4, 7, 9} leaves {9, 7}, the same order as the compound's
    // children.
    b.solids[static_cast<std::size_t>(index)] = b.solids.back();
    b.solids.pop_back();
    refreshMass(b);
    b.body->activate(true);
  }
  if (c.body != none) bodies.entries[c.body].detached.push_back(slot);
  c.attached = false;
}

// Puts a reshaped collider's new shape in place of the old one without touching its pairs.
void PhysicsWorld::Impl::swapShape(std::uint32_t slot, std::unique_ptr<btCollisionShape> shape) {
  ColliderEntry& c = colliders.entries[slot];
  if (c.attached && c.object) {
    // The object gets the new shape before the assignment at the end frees the old one. A detached
    // collider just stores the shape for a later attach.
    c.object->setCollisionShape(shape.get());
    world.updateSingleAabb(c.object.get());
  } else if (c.attached) {
    BodyEntry& b = bodies.entries[c.body];
    auto it = std::find(b.solids.begin(), b.solids.end(), slot);
    int index = static_cast<int>(it - b.solids.begin());
    // Writing into the child in place keeps the child order, and with it the match to solids.
    b.compound->getChildList()[index].m_childShape = shape.get();
    // The body may be using the old shape itself until refreshMass hands it the new one.
    std::unique_ptr<btCollisionShape> old = std::exchange(c.shape, std::move(shape));
    refreshMass(b);
    b.body->activate(true);
    return;
  }
  c.shape = std::move(shape);
}

void PhysicsWorld::Impl::movePose(std::uint32_t slot) {
  ColliderEntry& c = colliders.entries[slot];
  // Nothing to move yet: attach works out the placement from the definition.
  if (!c.attached) return;
  if (c.object) {
    c.object->setWorldTransform(standaloneTransform(c));
    world.updateSingleAabb(c.object.get());
  } else {
    refreshMass(bodies.entries[c.body]);
    bodies.entries[c.body].body->activate(true);
  }
}

void PhysicsWorld::Impl::updateCollider(std::uint32_t slot, const ColliderDef& next) {
  ColliderEntry& c = colliders.entries[slot];
  // A copy, because c.def is overwritten before the remaining comparisons are made.
  const ColliderDef previous = c.def;
  // A change of trigger state can switch between the two forms, which only a detach and attach can
  // do. A collider being disabled still gets its new shape, ready for when it is enabled again.
  bool structural = previous.isTrigger != next.isTrigger ||
                    (previous.shape == ColliderShape::Floor) != (next.shape == ColliderShape::Floor);
  if (structural || previous.enabled != next.enabled) {
    detach(slot);
    c.def = next;
    c.shape = makeColliderShape(next);
    if (next.enabled) attach(slot);
    return;
  }
  c.def = next;
  if (!sameGeometry(previous, next)) {
    if (previous.shape != next.shape && c.attached && c.object) {
      // A different kind of shape needs a different pair algorithm: start its pairs over.
      detach(slot);
      c.shape = makeColliderShape(next);
      attach(slot);
    } else {
      swapShape(slot, makeColliderShape(next));
    }
  }
  if (previous.position != next.position || previous.rotation != next.rotation || previous.center != next.center)
    movePose(slot);
  if (c.object) {
    c.object->setFriction(next.friction);
    c.object->setRestitution(next.restitution);
    // The layer is consulted when a pair is formed, so existing pairs have to be dropped and
    // formed anew. A trigger on a body needs none of this, as info() gives it the body's layer.
    if (previous.layer != next.layer && c.body == none) reinsert(c);
  }
}

void PhysicsWorld::Impl::destroyCollider(std::uint32_t slot) {
  // Detaching puts the slot on the body's detached list, and a disabled collider is already there,
  // so the erase below serves both cases.
  detach(slot);
  ColliderEntry& c = colliders.entries[slot];
  if (c.body != none) std::erase(bodies.entries[c.body].detached, slot);
  releaseCollider(slot);
}

void PhysicsWorld::Impl::releaseCollider(std::uint32_t slot) {
  ColliderEntry& c = colliders.entries[slot];
  // The object goes first, since it holds a plain pointer to the shape.
  c.object.reset();
  c.shape.reset();
  c.attached = false;
  colliders.release(slot);
}

ColliderId PhysicsWorld::createCollider(const ColliderDef& def, BodyId bodyId) {
  assert(def.layer >= 0 && def.layer < LayerMatrix::layerCount && "physics layers are 0..31");
  std::uint32_t bodySlot = none;
  if (bodyId) {
    impl_->body(bodyId);
    bodySlot = bodyId.index;
  }
  auto [id, e] = impl_->colliders.allocate<ColliderId>();
  // Slots are reused, so their numbers do not tell creation order; this rising number does.
  e->sequence = impl_->nextSequence++;
  e->def = def;
  e->body = def.shape == ColliderShape::Floor ? none : bodySlot;  // a floor is scenery, never carried
  e->shape = makeColliderShape(def);
  if (def.enabled)
    impl_->attach(id.index);
  else if (e->body != none)
    impl_->bodies.entries[e->body].detached.push_back(id.index);
  return id;
}

void PhysicsWorld::destroyCollider(ColliderId id) {
  impl_->collider(id);
  impl_->destroyCollider(id.index);
}

// Unlike the getters below, this accepts an empty or stale handle: a reused slot has a higher
// generation, so the old handle no longer matches.
bool PhysicsWorld::isValid(ColliderId id) const { return impl_->colliders.find(id) != nullptr; }
std::uint64_t PhysicsWorld::user(ColliderId id) const { return impl_->collider(id).def.user; }
// Scenery has no body and yields an empty id.
BodyId PhysicsWorld::bodyOf(ColliderId id) const { return impl_->bodyId(impl_->collider(id).body); }
const ColliderDef& PhysicsWorld::definition(ColliderId id) const { return impl_->collider(id).def; }

void PhysicsWorld::updateCollider(ColliderId id, const ColliderDef& def) {
  impl_->collider(id);
  impl_->updateCollider(id.index, def);
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
  // Works on a copy so that updateCollider can still see the old enabled flag and tell whether
  // anything changed.
  ColliderDef def = impl_->collider(id).def;
  def.enabled = enabled;
  impl_->updateCollider(id.index, def);
}

}  // namespace engine
