/*
 * Starts the plane's animator on a trigger entry and reports the level end once, guarded by
 * `levelEnded_`.
 */
#include "game/objects/biplane.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "game/level/ReportDefeat.h"

namespace game {

ENGINE_COMPONENT(biplane)

void biplane::OnTriggerEnter(engine::Collider& other) {
  // The layer test covers the fire alone; an entry from another layer still starts the plane and
  // ends the level.
  if (other.object().layer() == 6 && fire) fire->setActive(true);
  if (plane)
    if (auto* animator = plane->getComponent<engine::Animator>()) animator->setEnabled(true);
  if (levelEnded_) return;
  levelEnded_ = true;
  reportLevelEnd(engine());
}

}  // namespace game
