/*
 * Finds the animator once, keeps it, and hands it the requested mode.
 */
#include "game/props/DemoAnimationSelector.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"

namespace game {

ENGINE_COMPONENT(DemoAnimationSelector)

void DemoAnimationSelector::operations(engine::Operations<DemoAnimationSelector>& ops) {
  ops.add("SwitchAnimation", &DemoAnimationSelector::SwitchAnimation);
}

void DemoAnimationSelector::SwitchAnimation(int index) {
  // A reference set in the scene data wins over the search; if none is found, the next call
  // searches again.
  if (!m_Animator) m_Animator = object().getComponentInChildren<engine::Animator>(true);
  if (m_Animator) m_Animator->setInteger("Mode", index);
}

}  // namespace game
