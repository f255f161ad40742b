#pragma once
// Draws one mesh (a primitive shape, or a mesh given by code) with the object's transform.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Box;

  void fields(Fields& f) override {
    Renderer::fields(f);
    f("mesh", mesh);
  }
  void collect(DrawContext& context) override;
};

}  // namespace engine
