/*
 * Makes the Rigidbody on the touched object itself kinematic; an object without one is left alone,
 * and nothing here releases a body again.
 */
#include "game/objects/TrapScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace game {

ENGINE_COMPONENT(TrapScript)

void TrapScript::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.object) return;
  if (auto* body = collision.object->getComponent<engine::Rigidbody>()) body->setKinematic(true);
}

}  // namespace game
