/*
 * Adds a KillScript on a grab and then runs the inherited Fire(), while the directed Fire only
 * pushes the body, if there is one.
 */
#include "game/objects/GenralObstacle.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/KillScript.h"

namespace game {

ENGINE_COMPONENT(GenralObstacle)

void GenralObstacle::Grab() {
  // The new component starts from its default fields: punch force 10, no sticking and no sounds.
  killScript = &object().addComponent<KillScript>();
  Fire();
}

void GenralObstacle::Fire(engine::Vec3 direction) {
  if (auto* body = object().getComponent<engine::Rigidbody>())
    body->addForce(direction * 70.0f, engine::ForceMode::Force);
}

}  // namespace game
