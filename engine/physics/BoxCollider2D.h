#pragma once
// A planar box of `size` (x, y) for planar bodies (Rigidbody2D); endless along z.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider2D : public Collider {
 public:
  glm::vec2 size() const { return size_; }
  void setSize(glm::vec2 size);

  ColliderDef shape() const override;
  void fields(Fields& f) override;

 private:
  glm::vec2 size_{1.0f};
};

}  // namespace engine
