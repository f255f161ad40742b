#pragma once
// Gives hits their weight: a short burst of random jitter on the camera object, in slow motion.
// Sits on the game camera's object; the arm launches Shake's routine on itself at each counted hit.
//
// A run sets the time scale to 0.2 and jitters the local rotation around the rotation it found for
// `duration` seconds of scaled time (five times longer in real time), then puts back the rotation
// recorded when this component started. Runs may overlap: each puts the rotation back at its own
// end, and the last one to end puts back the time scale recorded at start, so slow motion lasts as
// long as any shake does. A run ends with the component that launched it; cut short that way it
// still puts the rotation back, and the time scale when no other run is left.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace game {

class CameraShake : public engine::Component {
 public:
  static constexpr float kShakeTimeScale = 0.2f;

  engine::Quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float startTimeScale = 1.0f;

  void Start() override;
  // A new shake run; launching it is the caller's business.
  engine::Routine Shake(float duration, float magnitude);

  int runningShakes() const { return running_; }

 private:
  struct RunningShake;
  static engine::Routine run(engine::Ref<CameraShake> self, float duration, float magnitude);
  int running_ = 0;  // runs started and not yet ended or stopped
};

}  // namespace game
