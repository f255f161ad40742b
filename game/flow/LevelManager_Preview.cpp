/*
 * Registers the preview level manager, whose empty Update leaves out the stuck watch.
 */
#include "game/flow/LevelManager_Preview.h"

#include "engine/core/Object.h"

namespace game {

ENGINE_COMPONENT(LevelManager_Preview)

}  // namespace game
