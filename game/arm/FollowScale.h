#pragma once
// Copies the target's local scale in every physics step (a part that must stretch like the arm
// without being its child).
#include "engine/core/Component.h"

namespace game {

class FollowScale : public engine::Component {
 public:
  engine::Ref<engine::Object> target;

  void FixedUpdate() override;
  void fields(engine::Fields& f) override { f("target", target); }
};

}  // namespace game
