/*
 * Passes defeats and level ends on to the current level, which is looked up anew for each report,
 * so no level pointer is kept between calls.
 */
#include "game/opponents/ReportDefeat.h"

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace game {

namespace {
// Null means there is nothing to report to; the warning is already logged.
LevelManager* runningLevel(const char* what) {
  GameManager* manager = GameManager::instance;
  LevelManager* level = manager ? manager->currentLevel.get() : nullptr;
  if (!level) engine::log::warning(std::string(what) + " with no level running; ignored");
  return level;
}
}  // namespace

void reportDefeat() {
  if (LevelManager* level = runningLevel("an enemy was defeated")) level->ManageEnemies();
}

void reportLevelEnd() {
  if (LevelManager* level = runningLevel("a level end was asked for")) level->EndLevel();
}

}  // namespace game
