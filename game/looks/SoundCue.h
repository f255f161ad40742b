#pragma once
// What a player hears of a moment the game already marks (an enemy popping off, a level cleared,
// a tap on a button): a short synthesised clip on an object of its own, which takes itself away
// when the clip is over. Played in every run, drawn or not, so that a session recorded in a window
// replays headless with the same trace.
#include <string>

namespace engine {
class Engine;
}

namespace game {

// Plays the clip of that name once at `volume`; an unknown clip is one log line and no sound.
void playSoundCue(engine::Engine& engine, const std::string& clip, float volume = 1.0f);

}  // namespace game
