#pragma once
// The pause button, the pause menu (resume, restart, settings) and the settings panel (sound, music,
// vibration). Escape, or a phone's back button, opens the menu, steps back from the settings panel
// and resumes. Pausing holds game time still the way the offline dialog does (time scale 0, the
// scale in force put back on resume). The button and the key do nothing while pausing would cut
// into something else: an advert or dialog on screen, the weapon menu or a weapon offer open, game
// time already stopped.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/GameSettings.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace game {

class PauseMenu : public engine::Component {
 public:
  engine::Ref<engine::Object> pauseButton;
  engine::Ref<engine::Object> menu;
  engine::Ref<engine::Object> settingsPanel;
  engine::Ref<engine::Text> soundLabel;
  engine::Ref<engine::Text> musicLabel;
  engine::Ref<engine::Text> vibrationLabel;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<PauseMenu>& ops);
  // The game manager (the level it pauses and restarts) and the platform services (the app's focus).
  static void roles(engine::Roles& needs);
  void Start() override;
  void Update() override;

  void Pause();
  void Resume();
  void Restart();
  void OpenSettings();
  void CloseSettings();
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();

  bool paused() const { return paused_; }
  bool canPause();
  const GameSettings& settings() const { return settings_; }

 private:
  void change(bool GameSettings::*which);
  void showLabels();

  GameSettings settings_;
  bool paused_ = false;
  float savedTimeScale_ = 1.0f;
};

}  // namespace game
