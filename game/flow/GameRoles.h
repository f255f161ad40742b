#pragma once
// The roles the game fills for the components that need them (engine/core/Roles.h). A component
// names the ones it needs in its `roles` and reads them with `peer(roles::kGameManager)`; the play
// session, which level objects read, is declared beside it (game/level/PlaySession.h).
#include "engine/core/Roles.h"

namespace game {

class AdLayer;
class GameManager;

namespace roles {

// The advertising layer: one a test installed, or the plugin's with its live ad controller.
extern const engine::Role<AdLayer> kAdLayer;
// The live game manager (GameManager.instance).
extern const engine::Role<GameManager> kGameManager;

}  // namespace roles

}  // namespace game
