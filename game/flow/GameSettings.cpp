/*
 * Loads three on/off switches from the store, saves them back as 1 or 0, and pushes them to the
 * audio and haptics services. Reading and writing touch only the store, so a change takes effect
 * once apply is called.
 */
#include "game/flow/GameSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/StoreKey.h"
#include "plugin/constants/StoreKeys.h"
#include "plugin/platform/ServiceHub.h"
#include "services/haptics/Haptics.h"

namespace game {

GameSettings GameSettings::read(engine::Engine& engine) {
  const engine::Store& store = engine.store();
  GameSettings s;
  // A missing key reads as 1, and any stored value other than 0 counts as on.
  s.sound = engine::read(store, plugin::keys::soundOn, 1) != 0;
  s.music = engine::read(store, plugin::keys::musicOn, 1) != 0;
  s.vibration = engine::read(store, plugin::keys::vibrationOn, 1) != 0;
  return s;
}

void GameSettings::write(engine::Engine& engine) const {
  engine::Store& store = engine.store();
  engine::write(store, plugin::keys::soundOn, sound ? 1 : 0);
  engine::write(store, plugin::keys::musicOn, music ? 1 : 0);
  engine::write(store, plugin::keys::vibrationOn, vibration ? 1 : 0);
  store.flush();
}

void GameSettings::apply(engine::Engine& engine, const GameSettings& previous) const {
  // Volumes are set on every call, either full or silent.
  if (auto* audio = engine.system<engine::AudioSystem>()) audio->setVolumes(sound ? 1.0f : 0.0f, music ? 1.0f : 0.0f);
  if (vibration != previous.vibration)
    if (plugin::ServiceHub* hub = plugin::ServiceHub::find(engine)) hub->haptics().setEnabled(vibration);
}

}  // namespace game
