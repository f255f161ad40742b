#pragma once
// A marker component authored on props whose look varies; it has no fields and does nothing by itself.
#include "engine/core/Component.h"

namespace game {

class MaterialRandomizer : public engine::Component {};

}  // namespace game
