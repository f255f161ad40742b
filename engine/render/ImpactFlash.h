#pragma once
// The flash where a blow lands: a white-hot core that swells and fades, and short sparks flying
// out from it, over `duration` seconds of game time (slow motion stretches it). Plays once when its
// object is switched on and then takes its object away. Draws over the scene's colours (additive)
// and casts no shadow.
#include "engine/render/Renderer.h"

namespace engine {

class ImpactFlash : public Renderer {
 public:
  float duration = 0.18f;
  float radius = 0.45f;
  Color color{1.0f, 0.85f, 0.45f, 1.0f};
  int sparks = 10;

  void OnEnable() override;
  void Update() override;
  void collect(DrawContext& context) override;
  void fields(Fields& f) override {
    f("duration", duration);
    f("radius", radius);
    f("color", color);
    f("sparks", sparks);
  }

 private:
  float startTime_ = 0.0f;
};

}  // namespace engine
