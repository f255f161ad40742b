#pragma once
// Spins its object about the vertical axis by 0.1 degree per frame (so the spin follows the frame
// rate: 6 degrees a second at 60 frames per second).
#include "engine/core/Component.h"

namespace game {

class rotate : public engine::Component {
 public:
  float y = 0.0f;  // degrees

  void fields(engine::Fields& f) override { f("y", y); }
  void Update() override;
};

}  // namespace game
