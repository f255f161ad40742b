/*
 * Plays a clip for a scene object through the audio device, and can still tell whether it would be
 * sounding when there is no device. play() keeps one voice and a start time, which stop() clears
 * and isPlaying() reads; a negative start time means stopped. One-shots keep neither.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"

namespace engine {

ENGINE_COMPONENT(AudioSource)

void AudioSource::record(const AudioClip& played, bool looping) const {
  Trace& trace = engine().trace();
  if (!trace.enabled()) return;
  trace.record("sound", {{"clip", played.name}, {"object", object().name()}, {"loop", looping}, {"volume", volume}});
}

float AudioSource::nextPitch(bool looping) {
  if (looping || pitchVariation <= 0.0f) return 1.0f;
  // The audio system's own little sequence (a hash of its play count), not the engine's random
  // source: the game's draws stay the same whether or not a sound device is there.
  AudioSystem* system = engine().system<AudioSystem>();
  if (!system) return 1.0f;
  std::uint32_t h = system->nextPlay() * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  // A remainder of 1500 becomes 0.5, and with a variation of 0.1 the pitch is 1.05. The cap below
  // holds the pitch between 0.5 and 1.5.
  const float unit = static_cast<float>(h % 2001u) / 1000.0f - 1.0f;  // -1..1
  return 1.0f + unit * std::min(pitchVariation, 0.5f);
}

float AudioSource::heard(float level) const {
  const AudioSystem* system = engine().system<AudioSystem>();
  return system ? level * system->volumeFor(music) : level;
}

void AudioSource::play() {
  stop();
  AudioClip* c = clip.get();
  if (!c) return;
  if (AudioDevice* device = AudioSystem::deviceOf(engine()))
    voice_ = device->play(*c, heard(volume), loop, nextPitch(loop));
  startedAt_ = engine().time().realtimeSinceStartupPrecise();
  // Length and loop are copied because the clip and loop fields can change while this sound plays.
  playingLength_ = c->length();
  playingLoop_ = loop;
  record(*c, loop);
}

void AudioSource::stop() {
  if (AudioDevice* device = AudioSystem::deviceOf(engine()); device && voice_ != AudioDevice::kNoVoice) {
    device->stop(voice_);
  }
  voice_ = AudioDevice::kNoVoice;
  startedAt_ = -1.0;
}

// The voice is not kept, so one-shots can overlap and neither stop() nor setVolume() reaches them.
void AudioSource::playOneShot(const AssetRef<AudioClip>& other, float volumeScale) {
  AudioClip* c = other.get();
  if (!c) return;
  if (AudioDevice* device = AudioSystem::deviceOf(engine()))
    device->play(*c, heard(volume * volumeScale), false, nextPitch(false));
  record(*c, false);
}

bool AudioSource::isPlaying() const {
  if (startedAt_ < 0.0) return false;
  if (AudioDevice* device = AudioSystem::deviceOf(engine()); device && voice_ != AudioDevice::kNoVoice) {
    return device->playing(voice_);
  }
  // Without a voice the clock decides: a 2 s clip started at 10.0 reads as playing until 12.0, a
  // loop until stop().
  if (playingLoop_) return true;
  const double now = engine().time().realtimeSinceStartupPrecise();
  return now - startedAt_ < playingLength_;
}

void AudioSource::setVolume(float v) {
  // Writing the volume field directly affects only later sounds; this method also updates the
  // current voice.
  volume = std::clamp(v, 0.0f, 1.0f);
  if (AudioDevice* device = AudioSystem::deviceOf(engine()); device && voice_ != AudioDevice::kNoVoice) {
    device->setVolume(voice_, heard(volume));
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() { stop(); }
void AudioSource::OnDestroy() { stop(); }

}  // namespace engine
