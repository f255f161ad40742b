/*
 * Stretches this object in step with another by copying its local, not world, scale; without a
 * target the scale stays as it is.
 */
#include "game/arm/FollowScale.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(FollowScale)

void FollowScale::FixedUpdate() {
  if (target) object().transform().setLocalScale(target->transform().localScale());
}

}  // namespace game
