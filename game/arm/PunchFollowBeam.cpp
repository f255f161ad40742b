/*
 * Holds this object on its target through copyPose, except while the arm extends or retracts
 * without following the mouse; a missing reference skips the step.
 */
#include "game/arm/PunchFollowBeam.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "game/arm/ArmController.h"
#include "game/arm/PunchFollowScript.h"

namespace game {

ENGINE_COMPONENT(PunchFollowBeam)

void PunchFollowBeam::FixedUpdate() {
  if (!target || !armController) return;
  const ArmController& arm = *armController;
  if (arm.isFollowingMouse || (!arm.isRetracting && !arm.isExtending)) copyPose(*target, object());
}

}  // namespace game
