#pragma once
// On the root of every level template: counts the enemies of this level still standing and ends
// the level when the count reaches exactly 0. Every cause of a defeat reaches `ManageEnemies()`
// (enemies through game::defeatEnemy, level objects through game::reportDefeat); the level then
// raises `enemyDefeated` and, at the last one, `ended`, which the game manager that built it
// listens to (the count of defeated foes, the next level). The events end with the level.
//
// It also watches for a level that cannot be finished: when a level that has not ended sees no
// defeat for `stuckReportSeconds` of game time, one warning names the level, the count still to go
// and where the enemies not yet defeated are. Time at scale 0 (offline, paused) does not count; the
// weapon offer's level is not watched.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Roles.h"
#include "services/core/Event.h"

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
  // Game seconds without a defeat before the level is reported as stuck (0: never).
  float stuckReportSeconds = 120.0f;

  void fields(engine::Fields& f) override {
    f("totalEnemies", totalEnemies);
    f("showGround", showGround);
    f("theme", theme);
    f("stuckReportSeconds", stuckReportSeconds);
  }
  static void operations(engine::Operations<LevelManager>& ops);
  // The game manager when there is one (its ground, whether the level is the weapon offer's): a
  // level also runs alone, built from its template (a test, the content fuzzer).
  static void roles(engine::Roles& needs);

  void Start() override;
  void Update() override;

  // One enemy of this level has been defeated.
  void ManageEnemies();
  // Ends this level now (also called by level objects that end a level by themselves).
  void EndLevel();

  services::Event<> enemyDefeated;  // after the count went down
  services::Event<> ended;          // after "LevelEnded" and the chime

 private:
  void reportStuck();

  float secondsSinceProgress_ = 0.0f;
  bool ended_ = false;
  bool stuckReported_ = false;
};

}  // namespace game
