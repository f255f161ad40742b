#pragma once
// The sound output of the platform: plays clips on voices. Main thread only.
#include <memory>
#include <string>

namespace engine {

class AudioClip;

class AudioDevice {
 public:
  // A playing sound; kNoVoice when nothing could be played. A voice that finished (or whose
  // channel was taken over by a newer sound) reads as not playing and ignores further calls.
  using Voice = int;
  static constexpr Voice kNoVoice = -1;

  virtual ~AudioDevice() = default;
  // The driver in use ("dummy" when no device is heard).
  virtual std::string driver() const = 0;
  // `pitch` plays the clip that much faster (1: as made); the clip's samples are never changed.
  virtual Voice play(const AudioClip& clip, float volume, bool loop, float pitch) = 0;
  virtual void stop(Voice voice) = 0;
  virtual void setVolume(Voice voice, float volume) = 0;
  virtual bool playing(Voice voice) const = 0;
  virtual void pauseAll(bool paused) = 0;
  // Once a frame: the device notices voices that ended (and gives their share of the mix back).
  virtual void update() {}
};

// Opens SDL2_mixer output. With preferDummy, or when no real device opens, the dummy driver is
// used so that sound calls behave the same everywhere. Null (with error set) only when even that
// fails.
std::unique_ptr<AudioDevice> openMixerAudio(bool preferDummy, std::string* error);

}  // namespace engine
