#include "game/flow/LevelManager.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "game/looks/SoundCue.h"
#include "game/opponents/OpponentScript.h"

namespace game {

ENGINE_COMPONENT(LevelManager)

namespace {

// Where an enemy is now: the middle of its bodies (a ragdoll's root stays put while its limbs fall).
engine::Vec3 whereIs(const OpponentScript& enemy) {
  // Averages the positions of the bodies that still exist: two at heights 0 and 2 give 1. With
  // none left, the enemy's own position is used, which also avoids dividing by zero.
  engine::Vec3 sum(0.0f);
  int n = 0;
  for (const engine::Ref<engine::Rigidbody>& body : enemy.bodies())
    if (body) {
      sum += body->object().transform().position();
      ++n;
    }
  return n > 0 ? sum / static_cast<float>(n) : enemy.transform().position();
}

}  // namespace

void LevelManager::roles(engine::Roles& needs) { needs.mayUse(roles::kGameManager); }

void LevelManager::operations(engine::Operations<LevelManager>& ops) {
  // These strings are the names under which the operations are registered, so renaming one breaks
  // whatever refers to it by name.
  ops.add("ManageEnemies", &LevelManager::ManageEnemies);
  ops.add("EndLevel", &LevelManager::EndLevel);
}

void LevelManager::Start() {
  // The level ends when the count reaches exactly 0. A count of 0 is a level that ends by other means
  // (a level object); a negative one is an authoring slip, and the level ends at its first defeat.
  if (totalEnemies < 0) {
    engine::log::error("LevelManager \"" + object().name() + "\": totalEnemies must not be negative, not " +
                       std::to_string(totalEnemies) + "; the level ends at its first defeat");
    totalEnemies = 1;
  }
  GameManager* manager = peerIfAny(roles::kGameManager);
  if (manager && manager->ground) manager->ground->setActive(showGround);
}

void LevelManager::Update() {
  if (ended_ || stuckReported_ || stuckReportSeconds <= 0.0f) return;
  const GameManager* manager = peerIfAny(roles::kGameManager);
  if (manager && manager->_previewLevel) return;  // the offer's level is not there to be finished
  secondsSinceProgress_ += engine().time().deltaTime();
  if (secondsSinceProgress_ >= stuckReportSeconds) reportStuck();
}

void LevelManager::reportStuck() {
  // Set before the report is built, so Update does not come back here; a later defeat does not
  // rearm it.
  stuckReported_ = true;
  std::string standing;
  for (const OpponentScript* enemy : object().getComponentsInChildren<OpponentScript>(true)) {
    if (enemy->isDead) continue;
    const engine::Vec3 p = whereIs(*enemy);
    standing += fmt::format("{}{} ({}{}) at ({:.2f}, {:.2f}, {:.2f})", standing.empty() ? "" : ", ",
                            enemy->object().name(), enemy->ragdolled() ? "limp" : "standing",
                            enemy->dontAddKillCount ? ", only a hazard counts it" : "", p.x, p.y, p.z);
  }
  engine::log::warning(
      fmt::format("Level \"{}\" has had no defeat for {:g} s with {} still to defeat; it may not be finishable. "
                  "Enemies not defeated: {}",
                  object().name(), stuckReportSeconds, totalEnemies, standing.empty() ? "none" : standing));
}

void LevelManager::ManageEnemies() {
  totalEnemies = totalEnemies - 1;
  secondsSinceProgress_ = 0.0f;
  enemyDefeated.raise();
  if (totalEnemies == 0) EndLevel();
}

void LevelManager::EndLevel() {
  ended_ = true;
  engine::log::notice("LevelEnded");
  playSoundCue(engine(), "level chime", 0.8f);
  ended.raise();
}

}  // namespace game
