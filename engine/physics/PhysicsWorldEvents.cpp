// PhysicsWorld: the contact and trigger pairs that began touching in the last step.
#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bulletmath::toGlm;
using worldparts::BodyEntry;
using worldparts::ColliderEntry;
using worldparts::kindCollider;
using worldparts::none;
using worldparts::PairRecord;

// The collider behind a manifold side: a standalone object is one, a body's child index names one.
std::uint32_t PhysicsWorld::Impl::colliderOf(const btCollisionObject& o, int childIndex) const {
  std::uint32_t slot = static_cast<std::uint32_t>(o.getUserIndex());
  if (o.getUserIndex2() == kindCollider) return slot;
  const BodyEntry& b = bodies.entries[slot];
  // A body without solids has no collider to name, and collectEvents skips the pair.
  if (b.solids.empty()) return none;
  // A body that uses its single shape directly has no child index, and the library may report -1;
  // child 0 is then the right one.
  if (childIndex < 0 || childIndex >= static_cast<int>(b.solids.size())) childIndex = 0;
  return b.solids[static_cast<std::size_t>(childIndex)];
}

// Pairs with a trigger or a dynamic body are reported regardless of the settings, which decide
// just between kinematic bodies and scenery.
bool PhysicsWorld::Impl::reportable(const ColliderEntry& a, const ColliderEntry& b) const {
  bool dynamicA = a.body != none && !bodies.entries[a.body].def.isKinematic;
  bool dynamicB = b.body != none && !bodies.entries[b.body].def.isKinematic;
  if (a.def.isTrigger || b.def.isTrigger || dynamicA || dynamicB) return true;
  bool bothBodies = a.body != none && b.body != none;
  return bothBodies ? settings.reportKinematicKinematic : settings.reportKinematicStatic;
}

// The velocity of a point on a turning body is v + w x r. At rest but spinning at (0, 0, 2), a
// point 3 along x moves at (0, 6, 0). It uses the stored step-start velocities, because the solver
// has already changed the current ones.
glm::vec3 PhysicsWorld::Impl::pointVelocity(std::uint32_t bodySlot, glm::vec3 point) const {
  if (bodySlot == none) return glm::vec3(0.0f);
  const BodyEntry& b = bodies.entries[bodySlot];
  glm::vec3 centre = toGlm(b.body->getCenterOfMassPosition());
  return b.stepStartVelocity + glm::cross(b.stepStartAngularVelocity, point - centre);
}

// Gathers one record per contact point, reduces them to one per collider pair, and reports the
// pairs that were not in touching after the previous call.
void PhysicsWorld::Impl::collectEvents() {
  scratch.clear();
  contactEvents.clear();
  triggerEvents.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
    int points = manifold.getNumContacts();
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = manifold.getContactPoint(p);
      std::uint32_t c0 = colliderOf(*manifold.getBody0(), pt.m_index0);
      std::uint32_t c1 = colliderOf(*manifold.getBody1(), pt.m_index1);
      if (c0 == none || c1 == none || c0 == c1) continue;
      const ColliderEntry& e0 = colliders.entries[c0];
      const ColliderEntry& e1 = colliders.entries[c1];
      if (!reportable(e0, e1)) continue;
      // Order follows creation, not slots, since slots are reused. A pair thus has the same key
      // whichever side the library lists first.
      bool firstIs0 = e0.sequence < e1.sequence;
      PairRecord r;
      r.a = firstIs0 ? c0 : c1;
      r.b = firstIs0 ? c1 : c0;
      std::uint32_t seqA = colliders.entries[r.a].sequence, seqB = colliders.entries[r.b].sequence;
      // The older collider's number fills the high half, so sequences 3 and 5 give (3 << 32) | 5,
      // and sorting goes by the older one first.
      r.key = (std::uint64_t{seqA} << 32) | seqB;
      r.trigger = e0.def.isTrigger || e1.def.isTrigger;
      r.point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));
      glm::vec3 normalTowardBody0 = toGlm(pt.m_normalWorldOnB);
      // The library's normal points toward its body 0; it is flipped when a is the other side, so
      // that it runs from b toward a.
      r.normal = firstIs0 ? normalTowardBody0 : -normalTowardBody0;
      scratch.push_back(r);
    }
  }
  // Being stable, the sort keeps a pair's points in the order found, so the first one survives the
  // removal of duplicates.
  std::stable_sort(scratch.begin(), scratch.end(),
                   [](const PairRecord& l, const PairRecord& r) { return l.key < r.key; });
  scratch.erase(std::unique(scratch.begin(), scratch.end(),
                            [](const PairRecord& l, const PairRecord& r) { return l.key == r.key; }),
                scratch.end());

  std::vector<std::uint64_t> now;
  now.reserve(scratch.size());
  auto previous = touching.begin();
  for (const PairRecord& r : scratch) {
    // Pairs that go on touching are recorded too, or they would be reported as new in the next
    // step.
    now.push_back(r.key);
    while (previous != touching.end() && *previous < r.key) ++previous;
    // Both lists are sorted, so one walk compares them: with touching {10, 20} and now {10, 15,
    // 20}, 15 alone is reported.
    if (previous != touching.end() && *previous == r.key) continue;
    const ColliderEntry& a = colliders.entries[r.a];
    const ColliderEntry& b = colliders.entries[r.b];
    if (r.trigger) {
      triggerEvents.push_back({colliderId(r.a), colliderId(r.b)});
    } else {
      ContactBegin e;
      e.a = colliderId(r.a);
      e.b = colliderId(r.b);
      e.bodyA = bodyId(a.body);
      e.bodyB = bodyId(b.body);
      e.point = r.point;
      float len = glm::length(r.normal);
      // A zero-length normal cannot be normalised, so up stands in for it.
      e.normal = len > 0.0f ? r.normal / len : glm::vec3(0, 1, 0);
      // The velocity of a as seen from b; a side without a body counts as still.
      e.relativeVelocity = pointVelocity(a.body, r.point) - pointVelocity(b.body, r.point);
      contactEvents.push_back(e);
    }
  }
  // Pairs that have separated drop out here and are reported again if they meet later.
  touching = std::move(now);
}

// The list is cleared and refilled by the next collectEvents, so copy what must last longer.
const std::vector<ContactBegin>& PhysicsWorld::contactsBegun() const { return impl_->contactEvents; }
const std::vector<TriggerBegin>& PhysicsWorld::triggersBegun() const { return impl_->triggerEvents; }

}  // namespace engine
