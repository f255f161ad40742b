#pragma once
// Plays a clip at the source's volume, once or looping. With playOnAwake ("play when enabled")
// the clip starts each time the source becomes enabled and active, so switching the source's
// object on starts it; switching it off stops it. Every play is recorded in the trace ("sound").
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AssetRef<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  // A one-off sound plays a little higher or lower each time, up to this share, so that repeats do
  // not sound copied. Loops play as made.
  float pitchVariation = 0.04f;
  bool music = false;  // plays at the player's music volume rather than the sound volume

  void play();
  void stop();
  // Plays another clip over whatever this source plays, at volume x scale, not looping.
  void playOneShot(const AssetRef<AudioClip>& other, float volumeScale = 1.0f);
  bool isPlaying() const;
  // Changes the volume of what plays now and later.
  void setVolume(float v);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void fields(Fields& f) override {
    f("clip", clip);
    f("volume", volume);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("pitchVariation", pitchVariation);
    f("music", music);
  }
  static void operations(Operations<AudioSource>& ops) {
    ops.add("Play", &AudioSource::play);
    ops.add("Stop", &AudioSource::stop);
  }

 private:
  void record(const AudioClip& played, bool looping) const;
  float nextPitch(bool looping);
  float heard(float level) const;  // a level times the player's volume for this kind of source

  AudioDevice::Voice voice_ = AudioDevice::kNoVoice;
  // Without a device, playing is judged by real time against the clip's length.
  double startedAt_ = -1.0;
  float playingLength_ = 0.0f;
  bool playingLoop_ = false;
};

}  // namespace engine
