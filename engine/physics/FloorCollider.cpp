/*
 * Asks for an endless plane; it has no dimensions to store or change.
 */
#include "engine/physics/FloorCollider.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(FloorCollider)

ColliderDef FloorCollider::shape() const {
  ColliderDef c;
  c.shape = ColliderShape::Floor;
  return c;
}

}  // namespace engine
