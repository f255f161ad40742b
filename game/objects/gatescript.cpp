/*
 * Logs the strike, enables the animator to start the opening, and then clears the colliders found
 * under the animator's object.
 */
#include "game/objects/gatescript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"

namespace game {

ENGINE_COMPONENT(gatescript)

void gatescript::Fire() {
  Weapons::Fire();
  // The colliders are looked up from the animator's object, so without an animator they stay as
  // they are.
  if (!animator) return;
  animator->setEnabled(true);
  if (!colliders) return;
  for (engine::Collider* c : animator->object().getComponentsInChildren<engine::Collider>())
    if (c->enabled()) c->setEnabled(false);
}

}  // namespace game
