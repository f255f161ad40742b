/*
 * Loops one track at a time on an audio source of its own object. What is heard is `volume` times
 * a duck factor, which Update moves towards its target while play() applies its current value, so
 * a track started in mid-fade joins at the faded level.
 */
#include "game/looks/MusicPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"

namespace game {

ENGINE_COMPONENT(MusicPlayer)

void MusicPlayer::roles(engine::Roles& needs) { needs.mayUse(plugin::roles::kPlatformServices); }

void MusicPlayer::fields(engine::Fields& f) {
  f("volume", volume);
  f("duckedVolume", duckedVolume);
  f("duckSeconds", duckSeconds);
}

MusicPlayer* MusicPlayer::of(engine::Engine& engine) {
  const auto players = engine.world().findComponents<MusicPlayer>();
  return players.empty() ? nullptr : players.front();
}

const engine::Role<MusicPlayer> roles::kMusicPlayer{"the music player", &MusicPlayer::of};

engine::AudioSource* MusicPlayer::source() {
  engine::AudioSource* s = object().getComponent<engine::AudioSource>();
  if (!s) {
    s = &object().addComponent<engine::AudioSource>();
    s->playOnAwake = false;
  }
  s->music = true;
  s->loop = true;
  return s;
}

void MusicPlayer::Awake() { source(); }

void MusicPlayer::play(const std::string& track) {
  if (track == track_) return;
  auto clip = engine().assets().find<engine::AudioClip>(track);
  if (!clip) {
    engine::log::warning("no music named \"" + track + "\"; the music goes on as it was");
    return;
  }
  // Recorded only once the clip is found, so a failed name can be asked for again.
  track_ = track;
  engine::AudioSource* s = source();
  s->clip = engine::AssetRef<engine::AudioClip>(clip);
  s->volume = volume * duck_;
  s->play();
}

void MusicPlayer::Update() {
  bool held = engine().paused();
  if (plugin::ServiceHub* hub = peerIfAny(plugin::roles::kPlatformServices))
    held = held || !hub->context().presentation.appHasFocus();
  const float target = held ? duckedVolume : 1.0f;
  // Exact comparison works because the clamping below lands on the target itself.
  if (duck_ == target) return;
  // At 0.4 seconds a 0.1 second frame steps 0.25, so the factor goes 1, 0.75, 0.5, 0.3. Zero
  // seconds jumps at once.
  const float step = duckSeconds > 0.0f ? engine().time().unscaledDeltaTime() / duckSeconds : 1.0f;
  duck_ = duck_ < target ? std::min(target, duck_ + step) : std::max(target, duck_ - step);
  if (engine::AudioSource* s = object().getComponent<engine::AudioSource>(); s && s->clip) s->setVolume(volume * duck_);
}

}  // namespace game
