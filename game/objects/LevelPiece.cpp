#include "game/objects/LevelPiece.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"

namespace game {

ENGINE_COMPONENT(LevelPiece)

void LevelPiece::Awake() {
  if (!piece) {
    engine::log::warning("LevelPiece \"" + object().name() + "\" names no template; nothing placed");
    return;
  }
  placed_ = &engine().templates().instantiate(*piece, &object());
}

}  // namespace game
