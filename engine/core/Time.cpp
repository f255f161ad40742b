/*
 * Turns real time readings into the game's clocks. Once per frame beginFrame caps the real delta,
 * takes out any hold, scales the rest and feeds the accumulator; takeFixedSteps then draws whole
 * physics steps from it, each to be bracketed by beginFixedStep and endFixedStep.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

double RealClock::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Time::setTimeScale(float scale) {
  scale = std::max(0.0f, scale);
  if (scale == timeScale_) return;
  const float from = timeScale_;
  timeScale_ = scale;
  if (onTimeScaleChanged) onTimeScaleChanged(from, scale);
}

std::time_t Time::localTime() const { return localTimeOverride_ ? localTimeOverride_() : std::time(nullptr); }

void Time::beginFrame(double realNow) {
  if (startReal_ < 0) {
    startReal_ = realNow;
    lastReal_ = realNow;
  }
  const double realDelta = std::max(0.0, realNow - lastReal_);
  lastReal_ = realNow;
  realtime_ = realNow - startReal_;
  ++frameCount_;
  const double capped = std::min(realDelta, static_cast<double>(maximumDeltaTime_));
  unscaledDeltaTime_ = static_cast<float>(capped);
  unscaledTime_ += capped;
  const double held = std::min(capped, hold_);
  hold_ -= held;
  owed_ += held * timeScale_;
  double scaled = (capped - held) * timeScale_;
  // The exact comparison works because the last slice held equals hold_ itself, leaving 0. At
  // scale 0 nothing is paid back and the debt waits.
  if (hold_ == 0.0 && owed_ > 0.0) {
    constexpr double kPayBack = 0.25;  // fast enough to be paid within a hit's slow motion, too little to see
    const double back = std::min(owed_, scaled * kPayBack);
    owed_ -= back;
    scaled += back;
  }
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  accumulator_ += scaled;
}

int Time::takeFixedSteps() {
  // A small tolerance keeps a 50 Hz step from slipping a frame on float round-off.
  const double step = fixedDeltaTime_;
  int n = 0;
  while (accumulator_ + 1e-9 >= step && n < maxStepsPerFrame_) {
    accumulator_ -= step;
    ++n;
  }
  // Drops the backlog after a stall: with 0.33 s due and 0.02 s steps, 8 steps run and the
  // remaining 0.17 s is cut to 0.02.
  if (n == maxStepsPerFrame_) accumulator_ = std::min(accumulator_, step);
  return n;
}

void Time::beginFixedStep() {
  inFixedStep_ = true;
  fixedTime_ += fixedDeltaTime_;
}

void Time::endFixedStep() { inFixedStep_ = false; }

}  // namespace engine
