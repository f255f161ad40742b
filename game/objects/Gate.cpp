/*
 * Filters trigger entries by layer, then disables the gate's own collider and hands the pieces and
 * the sign over to gravity.
 */
#include "game/objects/Gate.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace HyperCasualRunningMode {

ENGINE_COMPONENT(Gate)

void Gate::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer() != 6) return;
  engine::log::info("collider name " + other.object().name());
  // With this collider off, later arrivals cannot set the gate off again through it.
  if (auto* own = object().getComponent<engine::Collider>()) own->setEnabled(false);
  if (child)
    for (engine::Rigidbody* body : child->getComponentsInChildren<engine::Rigidbody>()) {
      // Gravity does not move a kinematic body, so a piece held that way is released first.
      if (body->isKinematic()) body->setKinematic(false);
      body->setUseGravity(true);
    }
  if (SpriteContainer)
    if (auto* body = SpriteContainer->getComponent<engine::Rigidbody>()) body->setUseGravity(true);
}

}  // namespace HyperCasualRunningMode
