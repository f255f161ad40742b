#pragma once
// The autoplay bot, the game's component "AutoplayBot", found by name so that the app builds without
// the game too. Used by the game's --autoplay flag and the scenario runner's `bot on` / `bot off`.
namespace engine {
class Engine;
}

namespace app {

inline constexpr const char* kAutoplayComponent = "AutoplayBot";

// Switches every bot in the scene on or off; switching on with none there adds one on an object that
// survives scene loads. False (nothing changes) when this build has no bot.
bool switchAutoplay(engine::Engine& engine, bool on);

}  // namespace app
