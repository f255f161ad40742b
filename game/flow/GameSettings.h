#pragma once
// The player's settings: sound effects, music and vibration, each on or off, kept in the store
// ("soundOn", "musicOn", "vibrationOn"; on until the player turns one off). Applying them sets the
// audio system's volumes and the haptics service's switch.
namespace engine {
class Engine;
}

namespace game {

struct GameSettings {
  bool sound = true;
  bool music = true;
  bool vibration = true;

  static GameSettings read(engine::Engine& engine);
  // Stores the settings (flushed at once: a setting the player chose survives a crash).
  void write(engine::Engine& engine) const;
  // `previous`: what was in force, so the haptics service hears only of a change.
  void apply(engine::Engine& engine, const GameSettings& previous) const;
};

}  // namespace game
