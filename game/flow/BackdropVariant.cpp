/*
 * Collects the theme's direct children that are variants and leaves one active, chosen by round.
 */
#include "game/flow/BackdropVariant.h"

#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(BackdropVariant)

void BackdropVariant::show(engine::Object& theme, int round) {
  std::vector<engine::Object*> variants;
  for (const auto& child : theme.children()) {
    if (child->getComponent<BackdropVariant>()) variants.push_back(child.get());
  }
  if (variants.empty()) return;
  // With 3 variants, round 4 gives index 1. Negative rounds are caught before the cast, which
  // would make them huge.
  const std::size_t chosen = round <= 0 ? 0 : static_cast<std::size_t>(round) % variants.size();
  for (std::size_t i = 0; i < variants.size(); ++i) variants[i]->setActive(i == chosen);
}

}  // namespace game
