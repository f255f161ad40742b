// PhysicsWorld: ray casts.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bulletmath::toBt;
using bulletmath::toGlm;
using worldparts::kindBody;
using worldparts::none;

namespace {

// Longest ray that is actually cast. An infinite maxDistance is cut to this, which keeps the end
// point and the fraction-to-distance product finite.
constexpr float unboundedRay = 1e5f;

}  // namespace

// Ray callback that keeps the nearest accepted hit. needsCollision turns away whole objects before
// their shapes are tested; addSingleResult lowers m_closestHitFraction with each hit it takes, so
// a later one must be at least as near to replace it.
struct PhysicsWorld::Impl::FirstHit : btCollisionWorld::RayResultCallback {
  const Impl* impl;
  std::uint32_t layerMask;
  bool hitTriggers;
  const btCollisionObject* object = nullptr;
  int childIndex = -1;
  btVector3 normal;

  FirstHit(const Impl* i, std::uint32_t mask, bool triggers) : impl(i), layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    ObjectInfo i = impl->info(o);
    if (i.planar || (i.trigger && !hitTriggers)) return false;
    // A body without solid colliders offers nothing to hit; its triggers are collision objects of
    // their own and are judged separately.
    if (o.getUserIndex2() == kindBody &&
        impl->bodies.entries[static_cast<std::uint32_t>(o.getUserIndex())].solids.empty())
      return false;
    // Layer 3 passes when bit 3 is set: mask 8 shifted right by 3 leaves 1. The layer must lie in
    // 0 to 31 for the shift to be defined.
    return (layerMask >> i.layer) & 1u;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    object = r.m_collisionObject;
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, TriggerQuery triggers) const {
  float length = glm::length(direction);
  // The negated comparisons also turn away NaN, for which every ordered comparison is false.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f) ||
      !std::isfinite(origin.x + origin.y + origin.z))
    return std::nullopt;  // no direction, or nothing to measure along

  glm::vec3 dir = direction / length;
  float distance = std::min(maxDistance, unboundedRay);
  bool hitTriggers =
      triggers == TriggerQuery::UseSetting ? impl_->settings.queriesHitTriggers : triggers == TriggerQuery::Hit;
  Impl::FirstHit hit(impl_.get(), layerMask, hitTriggers);
  btVector3 from = toBt(origin), to = toBt(origin + dir * distance);
  impl_->world.rayTest(from, to, hit);
  if (!hit.object) return std::nullopt;
  std::uint32_t slot = impl_->colliderOf(*hit.object, hit.childIndex);
  if (slot == none) return std::nullopt;
  RayHit result;
  // The fraction runs from 0 at the origin to 1 at the cut length, so 0.25 of a 40 unit ray is 10
  // units.
  result.distance = hit.m_closestHitFraction * distance;
  result.point = origin + dir * result.distance;
  result.normal = glm::normalize(toGlm(hit.normal));
  result.collider = impl_->colliderId(slot);
  result.body = impl_->bodyId(impl_->colliders.entries[slot].body);
  return result;
}

}  // namespace engine
