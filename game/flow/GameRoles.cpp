#include "game/flow/GameRoles.h"

#include "engine/core/Object.h"
#include "game/flow/AdLayer.h"
#include "game/flow/GameManager.h"

namespace game::roles {

const engine::Role kAdLayer{"the ad layer", [](engine::Engine& e) { return AdLayer::ready(e); }};
const engine::Role kGameManager{"the game manager",
                                [](engine::Engine& e) { return GameManager::shared(e).instance != nullptr; }};

}  // namespace game::roles
