#include "game/arm/CameraShake.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(CameraShake)

// Counts a run for as long as its routine lives, however it ends (a stopped routine is destroyed
// while it waits, taking this with it). A run cut short that way (its launcher went away: the
// weapon changed mid-hit) puts the camera and, when it was the last run, the time scale back, as
// its own end would have; otherwise the camera stays tilted and the game slowed until the next hit.
struct CameraShake::RunningShake {
  engine::Ref<CameraShake> shake;
  bool finished = false;
  explicit RunningShake(CameraShake& s) : shake(&s) { ++s.running_; }
  ~RunningShake() {
    if (!shake) return;
    if (!finished) {
      shake->transform().setLocalRotation(shake->startRotation);
      if (shake->running_ == 1) shake->engine().time().setTimeScale(shake->startTimeScale);
    }
    --shake->running_;
  }
  RunningShake(const RunningShake&) = delete;
  RunningShake& operator=(const RunningShake&) = delete;
};

void CameraShake::Start() {
  startRotation = transform().localRotation();
  startTimeScale = engine().time().timeScale();
}

engine::Routine CameraShake::Shake(float duration, float magnitude) { return run(this, duration, magnitude); }

engine::Routine CameraShake::run(engine::Ref<CameraShake> self, float duration, float magnitude) {
  if (!self) co_return;
  RunningShake counted(*self);
  engine::Engine& eng = self->engine();
  const engine::Quat base = self->transform().localRotation();
  eng.time().setTimeScale(kShakeTimeScale);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    const float x = eng.random().range(-1.0f, 1.0f) * magnitude;
    const float y = eng.random().range(-1.0f, 1.0f) * magnitude;
    // The offsets go onto the raw components, not onto angles: a cheap, bounded wobble.
    self->transform().setLocalRotation(glm::normalize(engine::Quat(base.w, base.x + x, base.y + y, base.z)));
    elapsed += eng.time().deltaTime();
    co_await engine::NextFrame{};
    // The camera went away under a run that another object launched: nothing left to shake.
    if (!self) co_return;
  }
  self->transform().setLocalRotation(self->startRotation);
  if (self->running_ == 1) eng.time().setTimeScale(self->startTimeScale);
  counted.finished = true;
}

}  // namespace game
