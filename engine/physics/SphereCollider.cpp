/*
 * Describes a sphere as a ColliderDef, built afresh from the stored radius on every shape() call.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(SphereCollider)

ColliderDef SphereCollider::shape() const {
  ColliderDef c;
  c.shape = ColliderShape::Sphere;
  c.radius = radius_;
  return c;
}

// The radius is stored before shapeChanged() runs, so a shape() call made from there already sees
// it.
void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void SphereCollider::fields(Fields& f) {
  Collider::fields(f);
  f("radius", radius_);
}

}  // namespace engine
