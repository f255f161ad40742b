#pragma once
// A hazard that freezes whatever rigid body touches it: the touched body turns kinematic and is no
// longer moved by physics (a limb caught in it hangs there while the rest of the ragdoll falls).
#include "engine/core/Component.h"

namespace game {

class TrapScript : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
