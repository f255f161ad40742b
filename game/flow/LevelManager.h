#pragma once
// On the root of every level template: counts the enemies of this level still standing and ends
// the level when the count reaches exactly 0. Enemies, kill zones and level objects report defeats
// through `GameManager::shared(engine()).instance->currentLevel->ManageEnemies()`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class LevelManager : public engine::Component {
 public:
  int totalEnemies = 1;
  bool showGround = true;
  // The level's look (a template under templates/themes/); none takes the scene's theme catalogue
  // by the level's position.
  engine::Ref<engine::Object> theme;

  void fields(engine::Fields& f) override {
    f("totalEnemies", totalEnemies);
    f("showGround", showGround);
    f("theme", theme);
  }
  static void operations(engine::Operations<LevelManager>& ops);

  void Start() override;
  void Update() override {}

  // One enemy of this level has been defeated.
  void ManageEnemies();
  // Ends this level now (also called by level objects that end a level by themselves).
  void EndLevel();
};

}  // namespace game
