#pragma once
// Frame time of one running game.
//
// Rules the system relies on:
// - a frame's scaled time is its real time times the time scale, capped by maximumDeltaTime();
// - fixed physics steps of fixedDeltaTime() run from an accumulator of scaled time, so none run at
//   time scale 0, and at most maxStepsPerFrame() run in one frame (a stall does not run hundreds);
// - inside a physics step deltaTime() reads fixedDeltaTime();
// - a hold (holdFor) stops scaled time for its real seconds at any time scale, then gives the game
//   time it took back over the next frames;
// - windowed runs take real time; headless runs take a virtual clock at a set frame rate, so a run is
//   reproducible.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since some fixed point; never goes backwards.
  virtual double now() = 0;
  // Called once per frame before now() is read; a virtual clock advances here.
  virtual void tick() {}
};

class RealClock : public Clock {
 public:
  double now() override;
};

// Advances by exactly 1 / frameRate per frame.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double frameRate = 60.0) : step_(1.0 / frameRate) {}
  double now() override { return now_; }
  void tick() override { now_ += step_; }
  void setFrameRate(double frameRate) { step_ = 1.0 / frameRate; }
  double frameStep() const { return step_; }
  // Lets a scenario jump real time forward (a device that slept).
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
  double step_;
};

class Time {
 public:
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float time() const { return inFixedStep_ ? static_cast<float>(fixedTime_) : static_cast<float>(time_); }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
  double realtimeSinceStartupPrecise() const { return realtime_; }
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float timeScale() const { return timeScale_; }
  // Negative scales are a programming error and are clamped to 0.
  void setTimeScale(float scale);
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : fixedDeltaTime_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  int maxStepsPerFrame() const { return maxStepsPerFrame_; }
  std::int64_t frameCount() const { return frameCount_; }

  // Device local time (seconds since the epoch). Headless runs may pin it for reproducibility.
  std::time_t localTime() const;
  void setLocalTimeOverride(std::function<std::time_t()> source) { localTimeOverride_ = std::move(source); }

  // Holds game time still for `realSeconds` of real time from the next frame on (a hit-stop): frames
  // go on with no scaled time and no physics steps, whatever the time scale. The game time those
  // frames would have run is then given back, the following frames running a quarter faster until
  // it is paid, so the game clock soon reads what it would have without the hold and every wait in
  // game time ends when it would have. The time scale is left alone, so whoever else sets and
  // restores it (a pause, a dialog) is not disturbed; a longer hold already running is kept.
  void holdFor(double realSeconds) { hold_ = std::max(hold_, realSeconds); }
  double heldFor() const { return hold_; }
  double owedGameTime() const { return owed_; }

  // Called when the time scale changes (the trace records it).
  std::function<void(float from, float to)> onTimeScaleChanged;

  // --- driven by the engine's frame loop ---
  void beginFrame(double realNow);
  // Returns the number of fixed steps due this frame and consumes them from the accumulator.
  int takeFixedSteps();
  void beginFixedStep();
  void endFixedStep();

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double realtime_ = 0.0;
  double fixedTime_ = 0.0;
  double accumulator_ = 0.0;
  double hold_ = 0.0;  // real seconds of game time still to hold
  double owed_ = 0.0;  // game seconds a hold took, still to give back
  double startReal_ = -1.0;
  double lastReal_ = 0.0;
  float timeScale_ = 1.0f;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  int maxStepsPerFrame_ = 8;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  std::function<std::time_t()> localTimeOverride_;
};

}  // namespace engine
