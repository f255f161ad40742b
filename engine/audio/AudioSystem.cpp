#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace engine {

AudioDevice* AudioSystem::deviceOf(Engine& engine) {
  auto* system = engine.system<AudioSystem>();
  return system ? system->device() : nullptr;
}

void AudioSystem::endOfFrame() {
  if (!device_) return;
  device_->update();
  if (engine_.paused() == paused_) return;
  paused_ = engine_.paused();
  device_->pauseAll(paused_);
}

}  // namespace engine
