#pragma once
// The aim marker: a ring with four ticks that always faces the camera and is never hidden by
// the scene.
#include "engine/render/Renderer.h"

namespace engine {

class CrosshairMarker : public Renderer {
 public:
  float size = 0.4f;  // world units across
  Color color{1.0f, 1.0f, 1.0f, 0.9f};

  void collect(DrawContext& context) override;
  void fields(Fields& f) override {
    f("size", size);
    f("color", color);
  }
};

}  // namespace engine
