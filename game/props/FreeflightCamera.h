#pragma once
// A free-flight camera for inspecting a scene: while the secondary mouse button is held the pointer
// turns it (yaw, and pitch clamped to +-89.5 degrees); the "Vertical" and "Horizontal" axes fly it
// forward and sideways at `speedNormal`, or `speedFast` with left Shift held (units per second).
// The game ships it switched off on the main camera, behind the debug menu's "Free camera" switch.
#include "engine/core/Component.h"

namespace game {

class FreeflightCamera : public engine::Component {
 public:
  float speedNormal = 10.0f;
  float speedFast = 50.0f;
  float mouseSensitivityX = 5.0f;
  float mouseSensitivityY = 5.0f;
  float rotY = 0.0f;  // degrees

  void fields(engine::Fields& f) override;
  void Start() override;
  void Update() override;
};

}  // namespace game
