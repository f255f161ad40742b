#pragma once
// What a player sees of a blow: a flash where the fist lands, and a pop of confetti where an
// enemy goes down. Each is a short-lived object of its own (it takes itself away), made only where
// something is drawn: headless runs make nothing, so they stay as they were. The pop's sound is
// played in every run (see SoundCue.h).
#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace game {

class OpponentScript;

void showImpact(engine::Engine& engine, engine::Vec3 point);
// At the enemy's body (its first ragdoll part, else its root), on the floor below it.
void showDefeatPop(engine::Engine& engine, const OpponentScript& enemy);

}  // namespace game
