/*
 * Holds the game at time scale 0 during a countdown, then swaps the loading text for the OK text.
 * Start shows the first state and Update drives the countdown. okButtonCLicked ends the pause and
 * removes the panel.
 */
#include "plugin/ads/IOSRateMenuSupportManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace plugin {

ENGINE_COMPONENT(IOSRateMenuSupportManager)

namespace {

constexpr float kCountdownRate = 1.2f;

void setShown(const engine::Ref<engine::Text>& text, bool shown) {
  if (text) text->object().setActive(shown);
}

}  // namespace

void IOSRateMenuSupportManager::fields(engine::Fields& f) {
  f("txt_Loading", txt_Loading);
  f("txt_Ok", txt_Ok);
  f("timer", timer);
}

void IOSRateMenuSupportManager::operations(engine::Operations<IOSRateMenuSupportManager>& ops) {
  ops.add("okButtonCLicked", &IOSRateMenuSupportManager::okButtonCLicked);
}

void IOSRateMenuSupportManager::Start() {
  engine().time().setTimeScale(0.0f);
  setShown(txt_Loading, true);
  setShown(txt_Ok, false);
}

void IOSRateMenuSupportManager::Update() {
  engine().time().setTimeScale(0.0f);
  // With timer at 1.0 and frames of 0.1 s, each frame takes off 0.12: the ninth leaves -0.08 and
  // the tenth swaps the texts.
  if (timer >= 0.0f) {
    // Unscaled time is needed because scaled time stands still at scale 0.
    timer -= kCountdownRate * engine().time().unscaledDeltaTime();
    return;
  }
  setShown(txt_Loading, false);
  setShown(txt_Ok, true);
}

void IOSRateMenuSupportManager::okButtonCLicked() {
  // The panel goes at the end of the frame; its update must not stop time again before then.
  setEnabled(false);
  engine().time().setTimeScale(1.0f);
  engine::destroy(object());
}

}  // namespace plugin
