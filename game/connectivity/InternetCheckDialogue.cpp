/*
 * Stops game time when the dialog is enabled and restores it when disabled.
 */
#include "game/connectivity/InternetCheckDialogue.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flow/FlowServices.h"

namespace game {

ENGINE_COMPONENT(InternetCheckDialogue)

void InternetCheckDialogue::OnEnable() {
  flow::logEvent(engine(), "NoInternetConnection");
  engine::log::info("noINTERNET");
  // Must be read before the scale is zeroed, or OnDisable would restore 0.
  orignalTime = engine().time().timeScale();
  engine().time().setTimeScale(0.0f);
}

void InternetCheckDialogue::OnDisable() { engine().time().setTimeScale(orignalTime); }

}  // namespace game
