// Registration of the field-less marker components.
#include "engine/core/ComponentType.h"
#include "game/props/MaterialRandomizer.h"
#include "game/props/elevator.h"

namespace game {

ENGINE_COMPONENT(elevator)
ENGINE_COMPONENT(MaterialRandomizer)

}  // namespace game
