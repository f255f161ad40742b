#include "game/flow/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/GameManager.h"

namespace game {

ENGINE_COMPONENT(LevelManager)

void LevelManager::operations(engine::Operations<LevelManager>& ops) {
  ops.add("ManageEnemies", &LevelManager::ManageEnemies);
  ops.add("EndLevel", &LevelManager::EndLevel);
}

void LevelManager::Start() {
  // The level ends when the count reaches exactly 0: from 0 or below it never would.
  if (totalEnemies < 1) {
    engine::log::error("LevelManager \"" + object().name() + "\": totalEnemies must be at least 1, not " +
                       std::to_string(totalEnemies) + "; the level ends at its first defeat");
    totalEnemies = 1;
  }
  GameManager* manager = GameManager::shared(engine()).instance;
  if (manager && manager->ground) manager->ground->setActive(showGround);
}

void LevelManager::ManageEnemies() {
  totalEnemies = totalEnemies - 1;
  GameManager* manager = GameManager::shared(engine()).instance;
  if (manager) manager->IncreaseDefeatedFoes();
  if (totalEnemies == 0) EndLevel();
}

void LevelManager::EndLevel() {
  engine::log::info("LevelEnded");
  if (GameManager* manager = GameManager::shared(engine()).instance) manager->EndLevel(1.5f, false);
}

}  // namespace game
