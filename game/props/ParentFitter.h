#pragma once
// A user-interface element that always fills its parent's rectangle: late in every frame it scales
// itself by (parent width / width, parent height / height, 1) when that differs from its scale.
// An element of zero width or height is left alone; a parent of zero size scales it to zero.
#include "engine/core/Component.h"

namespace Smiles {

class ParentFitter : public engine::Component {
 public:
  void LateUpdate() override;
};

}  // namespace Smiles
