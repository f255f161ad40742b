#pragma once
// An endless flat floor through the object's position, facing its up axis; always static scenery.

#include "engine/physics/Collider.h"

namespace engine {

class FloorCollider : public Collider {
 public:
  ColliderDef shape() const override;
};

}  // namespace engine
