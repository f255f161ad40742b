/*
 * Chooses a theme template for a level by its position and puts a copy of it under the level.
 * dress() is the way in: it takes the level's own choice from its LevelManager, lets the first
 * active catalogue answer pick() and round(), and hands the copy and the round to BackdropVariant.
 * Empty references in the list take no turn.
 */
#include "game/flow/LevelThemes.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "game/flow/BackdropVariant.h"
#include "game/flow/GraphicsQuality.h"
#include "game/flow/LevelManager.h"

namespace game {

ENGINE_COMPONENT(LevelThemes)

namespace {
std::vector<const engine::Object*> usableThemes(const std::vector<engine::Ref<engine::Object>>& themes) {
  std::vector<const engine::Object*> usable;
  for (const auto& theme : themes) {
    if (theme) usable.push_back(theme.get());
  }
  return usable;
}
}  // namespace

const engine::Object* LevelThemes::pick(const engine::Object* named, int index) const {
  if (named) return named;
  const std::vector<const engine::Object*> usable = usableThemes(themes);
  if (usable.empty()) return nullptr;
  // With 3 usable themes and 2 levels per theme, index 5 gives group 2, the last theme; index 7
  // gives group 3, which wraps to the first, and round() gives 1.
  const int group = std::max(0, index) / std::max(1, levelsPerTheme);
  return usable[static_cast<std::size_t>(group) % usable.size()];
}

int LevelThemes::round(int index) const {
  const int count = static_cast<int>(usableThemes(themes).size());
  if (count == 0) return 0;
  return std::max(0, index) / std::max(1, levelsPerTheme) / count;
}

void LevelThemes::dress(engine::Engine& engine, engine::Object& level, int index) {
  applyGraphicsQuality(engine);
  const LevelManager* manager = level.getComponent<LevelManager>();
  const engine::Object* named = manager ? manager->theme.get() : nullptr;
  const engine::Object* theme = nullptr;
  int round = 0;
  for (LevelThemes* catalogue : engine.world().findComponents<LevelThemes>()) {
    if (!catalogue->isActiveAndEnabled()) continue;
    theme = catalogue->pick(named, index);
    round = catalogue->round(index);
    break;
  }
  // Without an active catalogue the level's own theme still goes up, in round 0.
  if (!theme) theme = named;
  if (theme) BackdropVariant::show(engine.templates().instantiate(*theme, &level), round);
}

}  // namespace game
