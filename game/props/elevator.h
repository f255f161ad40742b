#pragma once
// A marker component authored on lift platforms; it has no fields and does nothing by itself.
#include "engine/core/Component.h"

namespace game {

class elevator : public engine::Component {};

}  // namespace game
