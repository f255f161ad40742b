#pragma once
// A stand-in enemy for levels authored before the stickman enemy exists: a figure on a dynamic body
// that, at the first touch of the fist (an object on `strikerLayer`), is knocked away, turns grey and
// reports one defeat to the level being played. Swapping a level to real enemies replaces the figure.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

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
  bool defeated() const { return defeated_; }

 private:
  bool defeated_ = false;
};

}  // namespace game
