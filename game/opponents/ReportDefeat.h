#pragma once
// The two ways a defeat or a level end reaches the level being played. Without a running level
// (a level object outside the game, a test) the report is logged and dropped.
namespace game {

// One enemy defeated: `GameManager::instance->currentLevel->ManageEnemies()`.
void reportDefeat();
// The level ends now: `GameManager::instance->currentLevel->EndLevel()`.
void reportLevelEnd();

}  // namespace game
