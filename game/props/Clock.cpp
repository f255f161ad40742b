/*
 * Holds the time as whole units plus a fraction of a second in msecs, and sets the hands afresh
 * from them each frame.
 */
#include "game/props/Clock.h"

#include <ctime>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(Clock)

void Clock::fields(engine::Fields& f) {
  f("minutes", minutes);
  f("hour", hour);
  f("seconds", seconds);
  f("realTime", realTime);
  f("pointerSeconds", pointerSeconds);
  f("pointerMinutes", pointerMinutes);
  f("pointerHours", pointerHours);
  f("clockSpeed", clockSpeed);
  f("msecs", msecs);
}

void Clock::Start() {
  if (!realTime) return;
  const std::time_t now = engine().time().localTime();
  std::tm local{};
  localtime_r(&now, &local);
  hour = local.tm_hour;
  minutes = local.tm_min;
  seconds = local.tm_sec;
}

void Clock::Update() {
  msecs += engine().time().deltaTime() * clockSpeed;
  if (msecs >= 1.0f) {
    // Subtracting rather than zeroing keeps the remainder: 1.02 leaves 0.02, so the clock does not
    // lose time.
    msecs -= 1.0f;
    if (++seconds >= 60) {
      seconds = 0;
      if (++minutes >= 60) {
        minutes = 0;
        if (++hour >= 24) hour = 0;
      }
    }
  }
  auto turn = [](const engine::Ref<engine::Object>& hand, float degrees) {
    if (hand) hand->transform().setLocalEulerAngles({0.0f, 0.0f, degrees});
  };
  turn(pointerSeconds, seconds * 6.0f);
  turn(pointerMinutes, minutes * 6.0f);
  // At 3:30 this gives 15 + 90 = 105 degrees; hour 15 gives 465, a full turn more and the same
  // place.
  turn(pointerHours, minutes * 0.5f + hour * 30.0f);
}

}  // namespace game
