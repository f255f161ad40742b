#pragma once
// The two ways a defeat or a level end reaches the level being played. Without a running level
// (a level object outside the game, a test) the report is logged and dropped.
namespace engine {
class Engine;
}

namespace game {

// One enemy defeated: the current level's `ManageEnemies()`.
void reportDefeat(engine::Engine& engine);
// The level ends now: the current level's `EndLevel()`.
void reportLevelEnd(engine::Engine& engine);

}  // namespace game
