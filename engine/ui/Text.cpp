/*
 * Supplies the names of the text alignments, listed in the order of the TextAnchor values so that
 * a value is the index of its own name.
 */
#include "engine/ui/Text.h"

#include <array>

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(Text)

namespace {
constexpr std::array<const char*, 9> kAnchorNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
}

std::span<const char* const> enumNames(TextAnchor) { return kAnchorNames; }

}  // namespace engine
