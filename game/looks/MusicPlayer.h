#pragma once
// The background music: the running level's theme names its track (LevelTheme's `music`); the
// player loops it on its own audio source, marked as music so the player's music setting governs
// it. A new track starts from its beginning; the same track goes on across levels of one theme.
// While an advert or dialog holds the screen the music is ducked to `duckedVolume`.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Engine;
class AudioSource;
}  // namespace engine

namespace game {

class MusicPlayer : public engine::Component {
 public:
  float volume = 0.35f;
  float duckedVolume = 0.3f;  // a share of `volume`
  float duckSeconds = 0.4f;   // how long a fade down or back up takes (real time)

  void fields(engine::Fields& f) override;
  // The platform services when there are some (the app's focus ducks the music).
  static void roles(engine::Roles& needs);
  void Awake() override;
  void Update() override;

  // Plays the named track (a clip); an unknown name is a log line and the music goes on as it was.
  void play(const std::string& track);
  const std::string& track() const { return track_; }

  // The scene's music player, or null.
  static MusicPlayer* of(engine::Engine& engine);

 private:
  engine::AudioSource* source();

  std::string track_;
  float duck_ = 1.0f;
};

namespace roles {
// The scene's music player (MusicPlayer::of), for what plays a track when there is one.
extern const engine::Role<MusicPlayer> kMusicPlayer;
}  // namespace roles

}  // namespace game
