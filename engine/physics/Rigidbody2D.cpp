/*
 * Applies ENGINE_COMPONENT to the planar body, whose constructor lives in the header.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(Rigidbody2D)

}  // namespace engine
