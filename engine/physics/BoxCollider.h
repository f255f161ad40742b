#pragma once
// A box: `size` is its full extent along the object's x, y and z.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 size() const { return size_; }
  void setSize(glm::vec3 size);

  ColliderDef shape() const override;
  void fields(Fields& f) override;

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace engine
