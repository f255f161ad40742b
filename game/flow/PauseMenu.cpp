/*
 * Stops and restarts game time around a small menu with a settings panel. Update() polls the
 * Escape key and keeps the pause button in step with canPause(), while the named operations let
 * the scene call the same methods. The flag paused_ and the saved time scale tie Pause() to
 * Resume(), and settings changes go through change(), which stores, applies and shows them.
 */
#include "game/flow/PauseMenu.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "game/flow/WeaponSelectionMenu.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"

namespace game {

ENGINE_COMPONENT(PauseMenu)

void PauseMenu::roles(engine::Roles& needs) {
  needs.need(roles::kGameManager);
  needs.need(plugin::roles::kPlatformServices);
}

void PauseMenu::fields(engine::Fields& f) {
  f("pauseButton", pauseButton);
  f("menu", menu);
  f("settingsPanel", settingsPanel);
  f("soundLabel", soundLabel);
  f("musicLabel", musicLabel);
  f("vibrationLabel", vibrationLabel);
}

void PauseMenu::operations(engine::Operations<PauseMenu>& ops) {
  ops.add("Pause", &PauseMenu::Pause);
  ops.add("Resume", &PauseMenu::Resume);
  ops.add("Restart", &PauseMenu::Restart);
  ops.add("OpenSettings", &PauseMenu::OpenSettings);
  ops.add("CloseSettings", &PauseMenu::CloseSettings);
  ops.add("ToggleSound", &PauseMenu::ToggleSound);
  ops.add("ToggleMusic", &PauseMenu::ToggleMusic);
  ops.add("ToggleVibration", &PauseMenu::ToggleVibration);
}

namespace {
// Skips empty references and objects already in the wanted state, so Update() can call it each
// frame without switching anything again.
void setActive(const engine::Ref<engine::Object>& o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void PauseMenu::Start() {
  settings_ = GameSettings::read(engine());
  // There are no earlier settings at the start, so a default-built GameSettings stands in as the
  // state to compare with; change() passes the real one.
  settings_.apply(engine(), GameSettings{});
  setActive(menu, false);
  setActive(settingsPanel, false);
  showLabels();
}

bool PauseMenu::canPause() {
  // Refusing a scale of 0 also keeps Pause() from saving 0, which Resume() would then put back,
  // leaving the game still.
  if (paused_ || engine().paused() || engine().time().timeScale() == 0.0f) return false;
  if (!peer(plugin::roles::kPlatformServices).context().presentation.appHasFocus()) return false;
  if (!engine().world().findComponents<WeaponSelectionMenu>().empty()) return false;
  const GameManager& manager = peer(roles::kGameManager);
  if (!manager.currentLevel) return false;
  return !(manager.previewMenu && manager.previewMenu->activeInHierarchy());
}

void PauseMenu::Update() {
  setActive(pauseButton, !paused_ && canPause());
  if (!engine::Input::of(engine()).getKeyDown(engine::Key::Escape)) return;
  // The settings panel is tested first because paused_ stays true while it is open; the other way
  // round, Escape would resume the game instead of going back one step.
  if (settingsPanel && settingsPanel->activeSelf())
    CloseSettings();
  else if (paused_)
    Resume();
  else
    Pause();
}

void PauseMenu::Pause() {
  if (!canPause()) return;
  paused_ = true;
  // The scale has to be saved before it is set to 0. Paused at 0.5, the game resumes at 0.5, not
  // at 1.
  savedTimeScale_ = engine().time().timeScale();
  engine().time().setTimeScale(0.0f);
  setActive(pauseButton, false);
  setActive(menu, true);
}

void PauseMenu::Resume() {
  // Without this test a stray call would overwrite the running time scale with an old saved one.
  if (!paused_) return;
  paused_ = false;
  setActive(settingsPanel, false);
  setActive(menu, false);
  engine().time().setTimeScale(savedTimeScale_);
}

void PauseMenu::Restart() {
  if (!paused_) return;
  // Resuming first closes the panels and puts the time scale back, so the level doesn't restart
  // with time held at 0.
  Resume();
  peer(roles::kGameManager).RestartLevel();
}

void PauseMenu::OpenSettings() {
  setActive(menu, false);
  setActive(settingsPanel, true);
}

void PauseMenu::CloseSettings() {
  setActive(settingsPanel, false);
  // The menu comes back only during a pause; settings opened outside one close to nothing.
  setActive(menu, paused_);
}

void PauseMenu::ToggleSound() { change(&GameSettings::sound); }
void PauseMenu::ToggleMusic() { change(&GameSettings::music); }
void PauseMenu::ToggleVibration() { change(&GameSettings::vibration); }

void PauseMenu::change(bool GameSettings::*which) {
  // Copied before the flip, so that apply() gets both the old and the new state.
  const GameSettings before = settings_;
  settings_.*which = !(settings_.*which);
  settings_.write(engine());
  settings_.apply(engine(), before);
  showLabels();
}

void PauseMenu::showLabels() {
  auto show = [](const engine::Ref<engine::Text>& label, const char* name, bool on) {
    if (label) label->text = std::string(name) + (on ? ": On" : ": Off");
  };
  show(soundLabel, "Sound", settings_.sound);
  show(musicLabel, "Music", settings_.music);
  show(vibrationLabel, "Vibration", settings_.vibration);
}

}  // namespace game
