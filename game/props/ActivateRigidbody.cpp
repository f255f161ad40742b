/*
 * Makes the object's rigid body kinematic at start and dynamic again through a delayed call by
 * name, so the scheduled name must match the one registered in operations.
 */
#include "game/props/ActivateRigidbody.h"

#include "engine/core/Bindings.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

ENGINE_COMPONENT(ActivateRigidbody)

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<ActivateRigidbody> kEnableRigidbody{"EnableRigidbody"};
}  // namespace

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
  invoke(kEnableRigidbody, delay);
}

void ActivateRigidbody::EnableRigidbody() {
  if (!rb) return;
  rb->setKinematic(false);
  // A body held still may have gone to sleep, and a sleeping one would not begin to fall by
  // itself.
  rb->wakeUp();
}

}  // namespace game
