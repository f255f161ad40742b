#pragma once
// The roles the game fills for the components that need them (engine/core/Roles.h).
#include "engine/core/Roles.h"

namespace game::roles {

// The advertising layer: one a test installed, or the plugin's with its live ad controller.
extern const engine::Role kAdLayer;
// The live game manager (GameManager.instance).
extern const engine::Role kGameManager;

}  // namespace game::roles
