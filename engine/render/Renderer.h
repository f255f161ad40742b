#pragma once
// Base of every component that puts something on screen: it holds the material and, each rendered
// frame, appends plain draw items for its object. Renderers draw while enabled and active.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace engine {

// What a renderer may read while it appends its items (render phase).
struct DrawContext {
  DrawList& list;
  glm::vec3 cameraPosition{0.0f};
  glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float time = 0.0f;  // scaled game time, for effects that move by themselves
};

class Renderer : public Component {
 public:
  // The material as authored (shared with every renderer naming it); may be null.
  Material* sharedMaterial() const { return material_.get(); }
  void setSharedMaterial(AssetRef<Material> material);
  // This renderer's own copy, made on the first call; later changes touch this renderer only.
  // A renderer without a material gets a fresh white one.
  Material& material();

  void fields(Fields& f) override { f("material", material_); }

  // Appends this renderer's draw items.
  virtual void collect(DrawContext& context) = 0;

 protected:
  // A draw item carrying the material's colour, emission, dissolve and blending.
  MeshDraw itemFromMaterial() const;

 private:
  AssetRef<Material> material_;
  bool ownsInstance_ = false;
};

}  // namespace engine
