#pragma once
// Keeps a part of the weapon (the fist, an effect) on a point of the arm without being stretched
// with it: copies the target's world position and rotation in every physics step.
#include "engine/core/Component.h"

namespace game {

class PunchFollowScript : public engine::Component {
 public:
  engine::Ref<engine::Object> target;

  void FixedUpdate() override;
  void fields(engine::Fields& f) override { f("target", target); }
};

// The copy both followers make: world position, then world rotation.
void copyPose(const engine::Object& from, engine::Object& to);

}  // namespace game
