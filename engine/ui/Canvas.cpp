#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"

namespace engine {

ENGINE_COMPONENT(Canvas)

float Canvas::scaleFactor(glm::ivec2 screen) const {
  const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
  const float logWidth = std::log2(std::max(screen.x, 1) / ref.x);
  const float logHeight = std::log2(std::max(screen.y, 1) / ref.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::size(glm::ivec2 screen) const { return glm::vec2(screen) / scaleFactor(screen); }

UiRect Canvas::childArea(glm::ivec2 screen, const Screen::Insets& insets, bool fullBleed) const {
  const UiRect whole{glm::vec2(0.0f), size(screen)};
  if (fullBleed) return whole;
  const float scale = scaleFactor(screen);
  UiRect safe{glm::vec2(insets.left, insets.bottom) / scale, whole.max - glm::vec2(insets.right, insets.top) / scale};
  // Insets larger than the screen leave an empty area at the middle rather than a turned one.
  safe.max = glm::max(safe.max, safe.min);
  return safe;
}

}  // namespace engine
