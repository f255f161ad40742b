#pragma once
// A small celebration where an enemy went down: a ring of bright confetti pieces that pop up and
// out and fall, and a soft puff, over `duration` seconds of game time. Plays once when its object
// is switched on and then takes its object away. Fixed directions, so it draws nothing from the
// game's random source.
#include "engine/render/Renderer.h"

namespace engine {

class DefeatPop : public Renderer {
 public:
  float duration = 0.6f;
  float radius = 0.9f;
  int pieces = 12;

  void OnEnable() override;
  void Update() override;
  void collect(DrawContext& context) override;
  void fields(Fields& f) override {
    f("duration", duration);
    f("radius", radius);
    f("pieces", pieces);
  }

 private:
  float startTime_ = 0.0f;
};

}  // namespace engine
