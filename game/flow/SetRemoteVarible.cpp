/*
 * Passes remote values on to where the game reads them: one into the engine's shared GameManager
 * state, one into the store.
 */
#include "game/flow/SetRemoteVarible.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/flow/GameManager.h"
#include "plugin/constants/StoreKeys.h"

namespace game {

ENGINE_COMPONENT(SetRemoteVarible)

void SetRemoteVarible::operations(engine::Operations<SetRemoteVarible>& ops) {
  // Each name also has a template overload that takes a data entry, so the cast is needed to pick
  // the plain-value form.
  ops.add("SetLoopNo", static_cast<void (SetRemoteVarible::*)(int)>(&SetRemoteVarible::SetLoopNo));
  ops.add("SetCBLoopNo", static_cast<void (SetRemoteVarible::*)(int)>(&SetRemoteVarible::SetCBLoopNo));
  ops.add("SetAppopenSwitch", static_cast<void (SetRemoteVarible::*)(bool)>(&SetRemoteVarible::SetAppopenSwitch));
}

void SetRemoteVarible::SetCBLoopNo(int number) { GameManager::shared(engine()).cb_adLoop = number; }

void SetRemoteVarible::SetAppopenSwitch(bool on) {
  engine::write(engine().store(), plugin::keys::showAppOpen, on ? 1 : 0);
}

}  // namespace game
