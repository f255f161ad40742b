/*
 * Looks the Screen up in the engine on each call, so a later resize is seen.
 */
#include "engine/platform/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

glm::ivec2 Screen::sizeOf(Engine& engine) {
  if (auto* screen = engine.system<Screen>()) return screen->size();
  return kDefaultSize;
}

SafeInsets Screen::safeInsetsOf(Engine& engine) {
  if (auto* screen = engine.system<Screen>()) return screen->safeInsets();
  // All four insets are zero.
  return {};
}

}  // namespace engine
