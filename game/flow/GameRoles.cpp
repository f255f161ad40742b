/*
 * Pairs each role's name with a lookup that runs against the engine it is given and yields null
 * when there is no instance to use.
 */
#include "game/flow/GameRoles.h"

#include "engine/core/Object.h"
#include "game/flow/AdLayer.h"
#include "game/flow/GameManager.h"

namespace game::roles {

const engine::Role<AdLayer> kAdLayer{
    "the ad layer", [](engine::Engine& e) -> AdLayer* { return AdLayer::ready(e) ? &AdLayer::of(e) : nullptr; }};
const engine::Role<GameManager> kGameManager{"the game manager",
                                             [](engine::Engine& e) { return GameManager::shared(e).instance.get(); }};

}  // namespace game::roles
