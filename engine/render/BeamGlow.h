#pragma once
// A glowing, pulsing beam from the object's position along its forward (+z) axis.
#include "engine/render/Renderer.h"

namespace engine {

class BeamGlow : public Renderer {
 public:
  float length = 6.0f;
  float radius = 0.12f;
  Color color{0.35f, 0.85f, 1.0f, 1.0f};

  void collect(DrawContext& context) override;
  void fields(Fields& f) override {
    f("length", length);
    f("radius", radius);
    f("color", color);
  }
};

}  // namespace engine
