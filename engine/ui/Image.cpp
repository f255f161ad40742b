/*
 * Contains only Image's ENGINE_COMPONENT line; its fields are in the header.
 */
#include "engine/ui/Image.h"

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(Image)

}  // namespace engine
