/*
 * Manages which material a renderer draws with and turns it into draw item values. A shared
 * material is used as it is until material() is first called, which swaps in a private instance;
 * collecting then reads whichever one is current.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

void Renderer::setSharedMaterial(AssetRef<Material> material) {
  material_ = std::move(material);
  // Forgetting the ownership makes the next material() call clone the new material instead of
  // handing out the shared one for writing.
  ownsInstance_ = false;
}

Material& Renderer::material() {
  if (!ownsInstance_) {
    std::shared_ptr<Material> instance;
    if (material_) {
      instance = material_->clone();
    } else {
      instance = std::make_shared<Material>();
      instance->name = object().name() + " material (Instance)";
    }
    material_ = AssetRef<Material>(instance);
    // Later calls return the same instance, so earlier changes to it are kept.
    ownsInstance_ = true;
  }
  return *material_.get();
}

MeshDraw Renderer::itemFromMaterial() const {
  MeshDraw item;
  if (const Material* m = material_.get()) {
    item.color = m->getColor("_Color");
    item.emission = glm::vec3(m->getColor("_EmissionColor", Color(0.0f)));
    item.dissolve = m->getFloat("_DissolveAmount", 0.0f);
    if (auto edge = m->findColor("_EdgeColor")) item.dissolveEdgeColor = glm::vec3(*edge);
    item.dissolveEdgeWidth = m->getFloat("_EdgeWidth", item.dissolveEdgeWidth);
    item.lit = m->lit;
    item.blend = m->blend;
    // Blended or unlit materials cast no shadow; a subclass can still change this on the returned
    // item.
    item.castsShadow = m->blend == BlendMode::Opaque && m->lit;
    if (auto pattern = m->findFloat("_Pattern"); pattern && *pattern > 0.0f) {
      // Rounds to the nearest pattern number: 1.6 gives 2, while 0.3 gives 0, which is no pattern.
      item.pattern = static_cast<int>(*pattern + 0.5f);
      // The lower bound keeps the scale off zero, since the pattern shader divides by it.
      item.patternScale = std::max(0.05f, m->getFloat("_PatternScale", item.patternScale));
      item.patternA = glm::vec3(m->getColor("_PatternColorA"));
      item.patternB = glm::vec3(m->getColor("_PatternColorB"));
    }
  }
  return item;
}

}  // namespace engine
