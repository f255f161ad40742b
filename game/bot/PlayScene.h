#pragma once
// The play scene built in code, for headless and offscreen runs that need no menus: the camera
// where the main scene has it, the ground, a game manager with the level catalogue (every
// "levels/level_NN" template, in name order) and a weapon catalogue. The content must be loaded.
// Tests, the benchmark and the bot's long runs share it.
#include <string>
#include <vector>

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

class GameManager;

struct PlaySceneOptions {
  std::vector<std::string> weapons{"weapons/punch"};  // templates with a WeaponData
  bool bot = false;                                   // add an AutoplayBot, switched on
};

struct PlayScene {
  engine::Object* camera = nullptr;
  engine::Object* ground = nullptr;
  GameManager* manager = nullptr;  // starts in the next frame (it builds the stored level and weapon)
};

// The catalogue of level templates, in name order.
std::vector<std::string> levelCatalogue(engine::Engine& engine);

PlayScene buildPlayScene(engine::Engine& engine, const PlaySceneOptions& options = {});

}  // namespace game
