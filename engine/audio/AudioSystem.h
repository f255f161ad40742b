#pragma once
// Connects audio sources to the platform's audio device and pauses sound while the game is
// paused. Without a device (or without this system) sources still keep time and report what
// they play to the trace, so headless runs behave the same.
#include <cstdint>

#include "engine/core/System.h"

namespace engine {

class AudioDevice;
class Engine;

class AudioSystem : public System {
 public:
  AudioSystem(Engine& engine, AudioDevice* device) : engine_(engine), device_(device) {}
  AudioDevice* device() const { return device_; }
  // The installed system's device, or null.
  static AudioDevice* deviceOf(Engine& engine);

  void endOfFrame() override;
  // The player's volumes for sound effects and for music (0..1): every source plays at its own
  // volume times its kind's; sources that play now follow at once.
  void setVolumes(float effects, float music);
  float volumeFor(bool music) const { return music ? music_ : effects_; }
  // Counts the sounds started, for their pitch variation (AudioSource.h).
  std::uint32_t nextPlay() { return ++plays_; }

 private:
  Engine& engine_;
  AudioDevice* device_;
  bool paused_ = false;
  std::uint32_t plays_ = 0;
  float effects_ = 1.0f, music_ = 1.0f;
};

}  // namespace engine
