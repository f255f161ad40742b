/*
 * Describes a flat box by its unscaled x and y extents; a resize goes through shapeChanged so that
 * a live collider is updated.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(BoxCollider2D)

ColliderDef BoxCollider2D::shape() const {
  ColliderDef c;
  c.shape = ColliderShape::Box2D;
  c.size = glm::vec3(size_, 0.0f);
  return c;
}

void BoxCollider2D::setSize(glm::vec2 size) {
  size_ = size;
  shapeChanged();
}

void BoxCollider2D::fields(Fields& f) {
  Collider::fields(f);
  f("size", size_);
}

}  // namespace engine
