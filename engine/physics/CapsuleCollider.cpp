/*
 * Describes a capsule by its unscaled radius, total height and axis; each setter stores its value
 * and passes the change on through shapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(CapsuleCollider)

ColliderDef CapsuleCollider::shape() const {
  ColliderDef c;
  c.shape = ColliderShape::Capsule;
  c.radius = radius_;
  c.height = height_;
  c.direction = direction_;
  return c;
}

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

// Stored as given; the shape builder clamps it to 0..2, so 5 acts as z.
void CapsuleCollider::setDirection(int axis) {
  direction_ = axis;
  shapeChanged();
}

void CapsuleCollider::fields(Fields& f) {
  Collider::fields(f);
  f("radius", radius_);
  f("height", height_);
  f("direction", direction_);
}

}  // namespace engine
