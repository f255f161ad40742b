/*
 * Supplies the default reactions, which subclasses replace one by one.
 */
#include "game/objects/Weapons.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"

namespace game {

ENGINE_COMPONENT(Weapons)

void Weapons::Fire() { engine::log::info("Firing"); }

void Weapons::Fire(engine::Vec3 /*direction*/) {}

// The call is virtual, so a subclass that overrides only Fire() also reacts with it to a grab.
void Weapons::Grab() { Fire(); }

}  // namespace game
