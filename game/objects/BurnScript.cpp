/*
 * Swaps the burner's objects on every strike, skipping null entries, and reports the level end
 * behind a one-time flag.
 */
#include "game/objects/BurnScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "game/level/ReportDefeat.h"

namespace game {

ENGINE_COMPONENT(BurnScript)

void BurnScript::Fire() {
  Weapons::Fire();
  for (auto& o : toDisable)
    if (o) o->setActive(false);
  for (auto& o : flames)
    if (o) o->setActive(true);
  if (levelEnded_) return;
  // Set before the report, so a strike arriving during that call cannot report a second end.
  levelEnded_ = true;
  reportLevelEnd(engine());
}

}  // namespace game
