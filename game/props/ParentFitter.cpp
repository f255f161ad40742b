/*
 * Compares the element's rectangle with its parent's and corrects the local scale, doing nothing
 * when either object lacks a RectTransform.
 */
#include "game/props/ParentFitter.h"

#include <glm/geometric.hpp>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace Smiles {

ENGINE_COMPONENT(ParentFitter)

void ParentFitter::LateUpdate() {
  // Checked every frame, which also covers every change of the rectangle's dimensions.
  auto* own = object().getComponent<engine::RectTransform>();
  engine::Object* parent = object().parent();
  auto* outer = parent ? parent->getComponent<engine::RectTransform>() : nullptr;
  if (!own || !outer) return;
  const glm::vec2 size = own->rectSize();
  if (size.x == 0.0f || size.y == 0.0f) return;
  const glm::vec2 target = outer->rectSize();
  // A 100 by 50 element in a 200 by 200 parent gets the scale (2, 4, 1).
  const engine::Vec3 scale(target.x / size.x, target.y / size.y, 1.0f);
  const engine::Vec3 d = scale - transform().localScale();
  // Differences below about 0.00001 are ignored, so rounding noise does not rewrite the transform
  // every frame.
  if (glm::dot(d, d) >= 1e-10f) transform().setLocalScale(scale);
}

}  // namespace Smiles
