#pragma once
// Flickering flames rising from the object's position for as long as it is active.
#include "engine/render/Renderer.h"

namespace engine {

class FlameEffect : public Renderer {
 public:
  float height = 1.2f;
  float radius = 0.35f;
  Color color{1.0f, 0.45f, 0.08f, 1.0f};

  void collect(DrawContext& context) override;
  void fields(Fields& f) override {
    f("height", height);
    f("radius", radius);
    f("color", color);
  }
};

}  // namespace engine
