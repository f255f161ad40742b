/*
 * Finds the engine's device, hands new volume levels on to the sources, and at the end of a frame
 * updates the device and passes on the pause state.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {

AudioDevice* AudioSystem::deviceOf(Engine& engine) {
  auto* system = engine.system<AudioSystem>();
  return system ? system->device() : nullptr;
}

void AudioSystem::setVolumes(float effects, float music) {
  effects_ = std::clamp(effects, 0.0f, 1.0f);
  music_ = std::clamp(music, 0.0f, 1.0f);
  for (AudioSource* source : engine_.world().findComponents<AudioSource>()) source->setVolume(source->volume);
}

void AudioSystem::endOfFrame() {
  if (!device_) return;
  device_->update();
  // Only a change goes further, so pauseAll() runs once per pause or resume.
  if (engine_.paused() == paused_) return;
  paused_ = engine_.paused();
  device_->pauseAll(paused_);
}

}  // namespace engine
