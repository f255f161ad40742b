/*
 * Applies the current angle, then advances it, holding local x and z rotation at zero.
 */
#include "game/props/rotate.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(rotate)

void rotate::Update() {
  transform().setLocalEulerAngles({0.0f, y, 0.0f});
  y += 0.1f;
}

}  // namespace game
