#pragma once
// Switches an animator between its modes: `SwitchAnimation(index)` sets the integer parameter
// "Mode". The animator is looked for on the object or its children at the first call.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class DemoAnimationSelector : public engine::Component {
 public:
  engine::Ref<engine::Animator> m_Animator;

  void fields(engine::Fields& f) override { f("m_Animator", m_Animator); }
  static void operations(engine::Operations<DemoAnimationSelector>& ops);

  void SwitchAnimation(int index);
};

}  // namespace game
