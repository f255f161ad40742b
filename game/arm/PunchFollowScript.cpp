/*
 * Carries an object along with a target in world space and leaves its scale alone; PunchFollowBeam
 * shares copyPose but adds its own conditions.
 */
#include "game/arm/PunchFollowScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(PunchFollowScript)

void copyPose(const engine::Object& from, engine::Object& to) {
  to.transform().setPosition(from.transform().position());
  to.transform().setRotation(from.transform().rotation());
}

void PunchFollowScript::FixedUpdate() {
  if (target) copyPose(*target, object());
}

}  // namespace game
