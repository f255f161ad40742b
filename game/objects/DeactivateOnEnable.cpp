/*
 * Deactivates the set targets whenever this component is enabled; null entries are skipped and
 * nothing here switches a target back on.
 */
#include "game/objects/DeactivateOnEnable.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(DeactivateOnEnable)

void DeactivateOnEnable::OnEnable() {
  for (auto& target : targets)
    if (target) target->setActive(false);
}

}  // namespace game
