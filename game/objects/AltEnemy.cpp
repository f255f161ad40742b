/*
 * Takes the Rigidbody on waking; a strike marks the object dead and, if there is a body, pushes it
 * with force 2000.
 */
#include "game/objects/AltEnemy.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

ENGINE_COMPONENT(AltEnemy)

void AltEnemy::Awake() { rb = object().getComponent<engine::Rigidbody>(); }

void AltEnemy::Fire() {
  isDead = true;
  if (!rb) return;
  // A kinematic body ignores forces, so it has to be released before the push.
  rb->setKinematic(false);
  rb->addForce(engine::Vec3(0.0f, 0.0f, 1.0f) * 2000.0f, engine::ForceMode::Force);
}

}  // namespace game
