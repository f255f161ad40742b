#pragma once
// Moves its object around a horizontal circle of `radius` at `speed` radians per second, facing
// along the direction of travel. The circle's centre is `radius` in -x from where the object
// stands at start, so the object starts on the circle; its height stays what the scene gives it.
//
// Timing: Update, frame time (scaled).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class CircularMovement : public engine::Component {
 public:
  float radius = 5.0f;
  float speed = 1.0f;  // radians per second
  float angle = 0.0f;  // radians, computed in Start
  engine::Vec3 center{0.0f};

  void fields(engine::Fields& f) override {
    f("radius", radius);
    f("speed", speed);
  }
  void Start() override;
  void Update() override;
};

}  // namespace game
