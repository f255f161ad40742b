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
