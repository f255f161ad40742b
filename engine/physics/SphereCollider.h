#pragma once
// A sphere of `radius`, scaled by the largest axis of the object's scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  ColliderDef shape() const override;
  void fields(Fields& f) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
