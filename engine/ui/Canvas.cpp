/*
 * Converts between screen pixels and canvas units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(Canvas)

float Canvas::scaleFactor(glm::ivec2 screen) const {
  // Blending logarithms makes halving and doubling cancel out: width ratio 0.5 and height ratio 2
  // at match 0.5 give 2^0 = 1. The clamps keep both ratios above zero.
  const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
  const float logWidth = std::log2(std::max(screen.x, 1) / ref.x);
  const float logHeight = std::log2(std::max(screen.y, 1) / ref.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::size(glm::ivec2 screen) const { return glm::vec2(screen) / scaleFactor(screen); }

}  // namespace engine
