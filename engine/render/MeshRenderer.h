#pragma once
// Draws one mesh (a primitive shape, or a mesh given by code) with the object's transform.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Box;

  // Replaces the primitive with a mesh made by code (not a field: content names primitives).
  void setCustomMesh(std::shared_ptr<const Mesh> custom) { custom_ = std::move(custom); }

  void fields(Fields& f) override {
    Renderer::fields(f);
    f("mesh", mesh);
  }
  void collect(DrawContext& context) override;

 private:
  std::shared_ptr<const Mesh> custom_;
};

}  // namespace engine
