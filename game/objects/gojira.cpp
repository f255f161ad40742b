/*
 * Logs the strike, plays the death state on this object's own Animator and reports a defeat.
 */
#include "game/objects/gojira.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"
#include "game/level/ReportDefeat.h"

namespace game {

ENGINE_COMPONENT(gojira)

void gojira::Fire() {
  Weapons::Fire();
  if (auto* animator = object().getComponent<engine::Animator>())
    animator->play("Death");
  else
    engine::log::warning("gojira \"" + object().name() + "\" has no Animator to play \"Death\"");
  // Reported outside the branch above, so a missing Animator costs only the animation and the
  // defeat still counts.
  reportDefeat(engine());
}

}  // namespace game
