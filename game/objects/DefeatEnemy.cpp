/*
 * Counts an enemy's defeat behind `isDead`, which is set before the level hears of it, so a blow
 * landing during the report is refused.
 */
#include "game/objects/DefeatEnemy.h"

#include "engine/core/Component.h"
#include "game/level/ReportDefeat.h"
#include "game/looks/HitFeedback.h"
#include "game/opponents/OpponentScript.h"

namespace game {

bool defeatEnemy(OpponentScript& enemy, DefeatCause cause) {
  if (enemy.isDead) return false;
  if (enemy.dontAddKillCount && cause == DefeatCause::Strike) return false;
  enemy.isDead = true;
  reportDefeat(enemy.engine());
  showDefeatPop(enemy.engine(), enemy);
  return true;
}

}  // namespace game
