#pragma once
// A follower for a beam emitter: copies the target's world pose in every physics step while its arm
// aims, holds or rests, and stays where it is while the arm extends or retracts after a release.
#include "engine/core/Component.h"

namespace game {

class ArmController;

class PunchFollowBeam : public engine::Component {
 public:
  engine::Ref<engine::Object> target;
  engine::Ref<ArmController> armController;

  void FixedUpdate() override;
  void fields(engine::Fields& f) override {
    f("target", target);
    f("armController", armController);
  }
};

}  // namespace game
