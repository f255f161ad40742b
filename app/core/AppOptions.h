#pragma once
// Command-line options shared by the game, the scenario runner and the bot.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace app {

using RunMode = engine::RunMode;

// The latest device-clock start taken (2100-01-01 UTC): the clocks count nanoseconds in 64 bits, and a
// start near their end would overflow once the run's time is added.
inline constexpr std::int64_t kLatestWallClockStart = 4102444800;
// The longest --seconds taken: a year of play.
inline constexpr double kLongestRunSeconds = 31536000.0;
// The highest --level taken: level numbers are 16-bit, as the debug menu's are.
inline constexpr int kLatestLevel = 32767;

struct AppOptions {
  RunMode mode = RunMode::Window;
  double frameRate = 60.0;
  std::uint64_t seed = 1;
  std::string contentDir;     // default: the source tree's content folder
  std::string storeDir;       // default: the user's data folder (XDG)
  std::string settingsFile;   // laid over the shipped defaults
  std::string startScene;     // default: build index 0
  int frames = -1;            // headless: how many frames to run (-1: until quit or `seconds`)
  double seconds = -1.0;      // headless: how long to run
  std::string screenshot;     // offscreen: write the last frame here
  int width = 0, height = 0;  // 0: from the settings
  // Pixels kept clear at the screen's edges (a notch, rounded corners, system bars); none: from
  // the setting "app.screen.safeArea" ([left, top, right, bottom], none by default).
  std::optional<std::array<int, 4>> safeArea;  // left, top, right, bottom
  std::string traceFile;                       // one JSON record per line of everything the game does outside
  // Seconds since 1970 (UTC) at start-up for the device's local time and the services' wall clock;
  // both then advance with the engine's real time, so a headless run is reproducible. None: the
  // machine's clock.
  std::optional<std::int64_t> wallClockStart;  // 0..kLatestWallClockStart
  // Window runs play sound on the machine's device. Headless and offscreen runs never open one:
  // sources keep time by the engine's clock and report to the trace, so those runs stay reproducible.
  bool audio = true;
  // The autoplay bot plays the game from the first frame (window runs too).
  bool autoplay = false;
  // The console shows every log line (by default only warnings, errors and the notices).
  bool verbose = false;
  // Writes the session as a scenario that replays it (SessionRecorder.h).
  std::string recordFile;
  // Content files changed while the game runs are read again (ContentWatcher.h).
  bool watch = false;
  // Start at this position of the level catalogue (1 is the first level); 0: where the store is.
  int level = 0;
  // The browser page: the game fills the page and follows its size (PlatformOptions::followPage).
  bool followPage = false;
  // The browser page: the templates are built after the first frame (or at the first lookup of
  // one, if that comes sooner), since the first screen needs none and the page has no thread to
  // build them on while it starts.
  bool templatesLater = false;

  std::string resolvedContentDir() const;
  std::string resolvedStoreFile() const;  // <storeDir>/store.db
};

// Parses argv; on a bad option returns nothing and fills `error`. Reads LONGARM_STORE_DIR and
// LONGARM_SETTINGS as fallbacks for --store and --settings.
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
// "LEFT,TOP,RIGHT,BOTTOM" in pixels, each 0 to 4096; nothing for any other text.
std::optional<std::array<int, 4>> parseSafeArea(const std::string& text);
std::string usage(const std::string& program);
// The game's version, as the build was told it ("0.1").
const char* version();

}  // namespace app
