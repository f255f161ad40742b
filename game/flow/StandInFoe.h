#pragma once
// A stand-in enemy for levels authored before the stickman enemy exists: a figure on a dynamic body
// that, at the first touch of the arm (an object on `strikerLayer`, by contact or through a trigger
// collider of the figure), is knocked away, turns grey and reports one defeat to the level being
// played. The arm stops with its tip on the aim point, the surface it aimed at, so a trigger a little
// larger than the solid body, on a layer the aim ignores, is what reliably feels the punch.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Object;
}

namespace game {

class StandInFoe : public engine::Component {
 public:
  int strikerLayer = 8;
  float knockImpulse = 6.0f;
  engine::Color defeatedColor{0.45f, 0.45f, 0.48f, 1.0f};

  void fields(engine::Fields& f) override {
    f("strikerLayer", strikerLayer);
    f("knockImpulse", knockImpulse);
    f("defeatedColor", defeatedColor);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  bool defeated() const { return defeated_; }

 private:
  void strike(const engine::Object& striker);
  bool defeated_ = false;
};

}  // namespace game
