#pragma once
// Holds its object's physics off for `delay` seconds: the rigid body is kinematic from Start until
// the scheduled "EnableRigidbody" makes it dynamic, so a crate hangs still and then falls or reacts.
//
// Timing: `delay` seconds of scaled game time after Start.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

class ActivateRigidbody : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rb;  // its own object's, taken in Start
  float delay = 0.0f;

  void fields(engine::Fields& f) override { f("delay", delay); }
  static void operations(engine::Operations<ActivateRigidbody>& ops);

  void Start() override;
  void EnableRigidbody();
};

}  // namespace game
