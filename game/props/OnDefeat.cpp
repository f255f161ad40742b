#include "game/props/OnDefeat.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "game/opponents/OpponentScript.h"

namespace game {

ENGINE_COMPONENT(OnDefeat)

void OnDefeat::Start() {
  if (!opponent) opponent = object().getComponentInParent<OpponentScript>();
}

void OnDefeat::Update() {
  if (fired_ || !opponent || !(opponent->isDead || opponent->ragdolled())) return;
  fired_ = true;
  const std::vector<engine::ButtonCall> bound = calls;  // a call may change this component
  for (const engine::ButtonCall& call : bound) engine::runCall(call, object(), "OnDefeat on " + object().name());
}

}  // namespace game
