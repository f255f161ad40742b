#pragma once
// A capsule of `radius` and total `height` (caps included) along the object's x, y or z axis
// (`direction` 0, 1, 2). Stretching the object along that axis lengthens it.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int axis);

  ColliderDef shape() const override;
  void fields(Fields& f) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
