/*
 * Describes a box of the stored size as a ColliderDef and tells the Collider base when that size
 * changes.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(BoxCollider)

ColliderDef BoxCollider::shape() const {
  ColliderDef c;
  c.shape = ColliderShape::Box;
  c.size = size_;
  return c;
}

void BoxCollider::setSize(glm::vec3 size) {
  size_ = size;
  // Called after size_ is stored, so a shape() read from here on gives the new box.
  shapeChanged();
}

void BoxCollider::fields(Fields& f) {
  Collider::fields(f);
  f("size", size_);
}

}  // namespace engine
