#pragma once
// A planar disc of `radius` for planar bodies (Rigidbody2D); endless along z.

#include "engine/physics/Collider.h"

namespace engine {

class CircleCollider2D : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  ColliderDef shape() const override;
  void fields(Fields& f) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
