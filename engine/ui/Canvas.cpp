/*
 * Converts between screen pixels and canvas units. Every result here rests on scaleFactor(), so
 * the size, the children's area and the bleed agree for one screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(Canvas)

float Canvas::scaleFactor(glm::ivec2 screen) const {
  // Keeping both sizes at 1 or more avoids a division by zero and the logarithm of zero.
  const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
  const float logWidth = std::log2(std::max(screen.x, 1) / ref.x);
  const float logHeight = std::log2(std::max(screen.y, 1) / ref.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms balances ratios: at twice the reference width, the reference height and
  // match 0.5, the scale is 2^0.5, about 1.41, not 1.5.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::size(glm::ivec2 screen) const { return glm::vec2(screen) / scaleFactor(screen); }

UiRect Canvas::childArea(glm::ivec2 screen, const Screen::Insets& insets) const {
  const glm::vec2 whole = size(screen);
  const float scale = scaleFactor(screen);
  UiRect safe{glm::vec2(insets.left, insets.bottom) / scale, whole - glm::vec2(insets.right, insets.top) / scale};
  // Insets larger than the screen leave an empty area at the middle rather than a turned one.
  safe.max = glm::max(safe.max, safe.min);
  return safe;
}

UiRect Canvas::bleed(const UiRect& placed, glm::ivec2 screen, const Screen::Insets& insets) const {
  const UiRect safe = childArea(screen, insets);
  const glm::vec2 whole = size(screen);
  constexpr float kOnEdge = 0.5f;  // canvas units
  UiRect r = placed;
  for (int axis = 0; axis < 2; ++axis) {
    // The tolerance absorbs rounding from the layout arithmetic.
    if (std::abs(r.min[axis] - safe.min[axis]) < kOnEdge) r.min[axis] = 0.0f;
    if (std::abs(r.max[axis] - safe.max[axis]) < kOnEdge) r.max[axis] = whole[axis];
  }
  return r;
}

}  // namespace engine
