/*
 * Chooses a theme for a level and instantiates it as a child of that level. A theme named by the
 * level's manager wins over the catalogue's choice by position.
 */
#include "game/flow/LevelThemes.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "game/flow/GraphicsQuality.h"
#include "game/flow/LevelManager.h"

namespace game {

ENGINE_COMPONENT(LevelThemes)

const engine::Object* LevelThemes::pick(const engine::Object* named, int index) const {
  if (named) return named;
  std::vector<const engine::Object*> usable;
  for (const auto& theme : themes) {
    if (theme) usable.push_back(theme.get());
  }
  if (usable.empty()) return nullptr;
  // With levelsPerTheme 3, index 7 falls in group 2; given two usable themes, that wraps to the
  // first. The max calls prevent a negative index and a division by zero.
  const int group = std::max(0, index) / std::max(1, levelsPerTheme);
  return usable[static_cast<std::size_t>(group) % usable.size()];
}

void LevelThemes::dress(engine::Engine& engine, engine::Object& level, int index) {
  applyGraphicsQuality(engine);
  const LevelManager* manager = level.getComponent<LevelManager>();
  const engine::Object* named = manager ? manager->theme.get() : nullptr;
  const engine::Object* theme = nullptr;
  for (LevelThemes* catalogue : engine.world().findComponents<LevelThemes>()) {
    if (!catalogue->isActiveAndEnabled()) continue;
    theme = catalogue->pick(named, index);
    // The first active catalogue decides alone, even if it has no usable theme.
    break;
  }
  // Lets a named theme work in a scene without an active catalogue.
  if (!theme) theme = named;
  if (theme) engine.templates().instantiate(*theme, &level);
}

}  // namespace game
