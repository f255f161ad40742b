/*
 * Polls the platform's reachability and switches the dialog to match; Start and the button share
 * one restart path, so `timeCoroutine` holds the latest loop.
 */
#include "game/connectivity/InternetCheckScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/network/Reachability.h"

namespace game {

ENGINE_COMPONENT(InternetCheckScript)

void InternetCheckScript::roles(engine::Roles& needs) { needs.need(plugin::roles::kPlatformServices); }

void InternetCheckScript::operations(engine::Operations<InternetCheckScript>& ops) {
  ops.add("InternetCheckButton", &InternetCheckScript::InternetCheckButton);
}

void InternetCheckScript::Start() {
  object().root().setSurvivesSceneLoads(true);
  InternetCheckButton();
}

void InternetCheckScript::InternetCheckButton() {
  // Without this stop, each press would leave the old loop running beside the new one, both
  // switching the dialog.
  if (timeCoroutine) stopRoutine(timeCoroutine);
  timeCoroutine = startRoutine(checkRoutine());
}

bool InternetCheckScript::connected() {
  return peer(plugin::roles::kPlatformServices).reachability().reachability() !=
         services::NetworkReachability::NotReachable;
}

engine::Routine InternetCheckScript::checkRoutine() {
  // One routine checks again and again: ending itself and starting a fresh one from inside would
  // stop the very routine that is running.
  for (;;) {
    // Checked before the wait, so a restart updates the dialog at once; a connection lost 1 s
    // after a check shows about 4 s later.
    const bool online = connected();
    if (timeoutMenu) timeoutMenu->setActive(!online);
    co_await engine::WaitRealSeconds{kCheckSeconds};
  }
}

}  // namespace game
