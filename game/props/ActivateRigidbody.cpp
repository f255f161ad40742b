/*
 * Start takes the rigid body, freezes it and schedules its release by name; without a body nothing
 * is scheduled.
 */
#include "game/props/ActivateRigidbody.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

ENGINE_COMPONENT(ActivateRigidbody)

void ActivateRigidbody::operations(engine::Operations<ActivateRigidbody>& ops) {
  ops.add("EnableRigidbody", &ActivateRigidbody::EnableRigidbody);
}

void ActivateRigidbody::Start() {
  rb = object().getComponent<engine::Rigidbody>();
  if (!rb) {
    engine::log::warning("ActivateRigidbody on \"" + object().name() + "\": no Rigidbody; nothing to hold");
    return;
  }
  rb->setKinematic(true);
  invoke("EnableRigidbody", delay);
}

void ActivateRigidbody::EnableRigidbody() {
  if (!rb) return;
  rb->setKinematic(false);
  // A body that has been held still may be asleep, so it is woken to start falling at once.
  rb->wakeUp();
}

}  // namespace game
