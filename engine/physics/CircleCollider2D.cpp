/*
 * Describes a flat disc by its unscaled radius, which setRadius replaces and, through
 * shapeChanged, applies to the collider if it is live.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(CircleCollider2D)

ColliderDef CircleCollider2D::shape() const {
  ColliderDef c;
  c.shape = ColliderShape::Circle2D;
  c.radius = radius_;
  return c;
}

void CircleCollider2D::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CircleCollider2D::fields(Fields& f) {
  Collider::fields(f);
  f("radius", radius_);
}

}  // namespace engine
