/*
 * Answers a strike with the base log line, then activates the explosion object if one is set.
 */
#include "game/objects/Bomb.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(Bomb)

void Bomb::Fire() {
  Weapons::Fire();
  if (explosionObj) explosionObj->setActive(true);
}

}  // namespace game
