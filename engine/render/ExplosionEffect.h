#pragma once
// A burst that plays once each time its object is switched on: a swelling fireball and flying
// debris, gone after `duration` seconds of game time.
#include "engine/render/Renderer.h"

namespace engine {

class ExplosionEffect : public Renderer {
 public:
  float duration = 0.9f;
  float radius = 1.6f;
  Color color{1.0f, 0.55f, 0.12f, 1.0f};
  int debris = 14;

  void OnEnable() override;
  bool playing() const;
  void collect(DrawContext& context) override;
  void fields(Fields& f) override {
    f("duration", duration);
    f("radius", radius);
    f("color", color);
    f("debris", debris);
  }

 private:
  float startTime_ = 0.0f;
};

}  // namespace engine
