#pragma once
// An analogue wall clock: starts from the device's local time (when `realTime`), counts seconds at
// `clockSpeed` times game time (at most one second per frame) and turns its three hands about their
// local z axis: 6 degrees a second or a minute, 30 degrees an hour plus half a degree a minute.
//
// Timing: Start reads the local time; Update advances it with the frame's scaled time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Clock : public engine::Component {
 public:
  int minutes = 0;
  int hour = 0;
  int seconds = 0;
  bool realTime = true;
  engine::Ref<engine::Object> pointerSeconds;
  engine::Ref<engine::Object> pointerMinutes;
  engine::Ref<engine::Object> pointerHours;
  float clockSpeed = 1.0f;
  float msecs = 0.0f;

  void fields(engine::Fields& f) override;
  void Start() override;
  void Update() override;
};

}  // namespace game
