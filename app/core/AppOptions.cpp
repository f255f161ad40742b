/*
 * Turns the command line into a checked AppOptions value and works out which content folder and
 * store file a run uses. parseOptions walks the arguments once from left to right, so a repeated
 * option keeps its last value and the first bad one ends the parse with a message in the error
 * text. The content and store folders stay empty there unless an option names them. The two
 * resolving methods fill that gap when they are called, from the environment first and then from
 * defaults, so they see the environment as it is at that moment.
 */
#include "app/core/AppOptions.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Store.h"

#ifndef LONGARM_CONTENT_DIR
#define LONGARM_CONTENT_DIR "content"
#endif
#ifndef LONGARM_VERSION
#define LONGARM_VERSION "unknown"
#endif

namespace app {

namespace {
// An installed game keeps its content beside its programs: <prefix>/bin/longarm and
// <prefix>/share/longarm/content. Empty when the running program is not laid out that way.
std::string installedContentDir() {
  // Both filesystem calls take the error code so that they do not throw: a system without /proc
  // simply counts as not installed.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // The first parent_path drops the program's name and the second drops its folder:
  // /opt/g/bin/longarm gives /opt/g, and so /opt/g/share/longarm/content.
  const std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "longarm" / "content";
  return std::filesystem::is_directory(dir, ec) ? dir.string() : std::string();
}
}  // namespace

std::string AppOptions::resolvedContentDir() const {
  if (!contentDir.empty()) return contentDir;
  // A variable that is set but empty counts as not set, and the search goes on.
  if (const char* env = std::getenv("LONGARM_CONTENT_DIR"); env && *env) return env;
  if (std::string installed = installedContentDir(); !installed.empty()) return installed;
  // A game run from its build folder reads the source tree's content.
  return LONGARM_CONTENT_DIR;
}

const char* version() { return LONGARM_VERSION; }

std::string AppOptions::resolvedStoreFile() const {
  std::string dir = storeDir;
  if (dir.empty())
    if (const char* env = std::getenv("LONGARM_STORE_DIR"); env && *env) dir = env;
  // Reached only when neither --store nor the environment named a folder.
  if (dir.empty()) dir = engine::Store::defaultFolder();
  return dir + "/store.db";
}

namespace {
// Succeeds only when the whole text is the number: "12x", " 12", "+12" and an empty text all fail,
// as does a value too large for T. An unsigned T also refuses a minus sign. The locale plays no
// part, so the decimal point is a dot everywhere.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<std::array<int, 4>> parseSafeArea(const std::string& text) {
  std::array<int, 4> insets{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < insets.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = i + 1 == insets.size();
    // The first three parts must end at a comma and the fourth must not. "1,2,3" fails at its
    // third part, which has no comma after it, and "1,2,3,4,5" fails at its fourth, which has one.
    if ((comma == std::string::npos) != last) return std::nullopt;
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    if (!parseNumber(part, insets[i]) || insets[i] < 0 || insets[i] > 4096) return std::nullopt;
    // After the fourth part comma is npos and this sum wraps to 0, but the loop ends there and
    // start is not read again.
    start = comma + 1;
  }
  return insets;
}

// The arguments must come without the program's name, since the loop starts at index 0 and would
// refuse it as an unknown option.
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  // Read before the loop so that a --settings option overwrites it.
  if (const char* env = std::getenv("LONGARM_SETTINGS"); env && *env) o.settingsFile = env;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--scene --mute" names a scene "--mute".
    // Moving i on keeps the loop from reading the value as an option; a still refers to the option
    // itself, so messages name it correctly.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = fmt::format("{} needs a value", a);
        return false;
      }
      out = args[++i];
      return true;
    };
    // An empty path would quietly mean the default (for --store, the player's own store).
    auto path = [&](std::string& out) {
      if (!value(out)) return false;
      if (out.empty()) error = fmt::format("{} needs a path, not an empty text", a);
      return !out.empty();
    };
    std::string v;
    if (a == "--headless")
      o.mode = RunMode::Headless;
    else if (a == "--offscreen")
      o.mode = RunMode::Offscreen;
    else if (a == "--window")
      o.mode = RunMode::Window;
    else if (a == "--content") {
      if (!path(o.contentDir)) return std::nullopt;
    } else if (a == "--store") {
      if (!path(o.storeDir)) return std::nullopt;
    } else if (a == "--settings") {
      if (!path(o.settingsFile)) return std::nullopt;
    } else if (a == "--scene") {
      // Uses value rather than path because an empty scene name is allowed and means the same as
      // leaving the option out.
      if (!value(o.startScene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!path(o.screenshot)) return std::nullopt;
    } else if (a == "--trace") {
      if (!path(o.traceFile)) return std::nullopt;
    } else if (a == "--safe-area") {
      if (!value(v)) return std::nullopt;
      o.safeArea = parseSafeArea(v);
      if (!o.safeArea) {
        error = fmt::format("--safe-area takes LEFT,TOP,RIGHT,BOTTOM in pixels (0 to 4096 each), not \"{}\"", v);
        return std::nullopt;
      }
    } else if (a == "--mute")
      o.audio = false;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--record") {
      if (!path(o.recordFile)) return std::nullopt;
    } else if (a == "--watch")
      o.watch = true;
    else if (a == "--frames" || a == "--seconds" || a == "--seed" || a == "--fps" || a == "--width" ||
             a == "--height" || a == "--wall-clock" || a == "--level") {
      // These options share one pattern: parse, then check the range, with one error message below
      // for either failure. For --seconds and --fps the parser also accepts "nan" and "inf"; the
      // range checks refuse both, since a comparison with NaN is false and infinity is above the
      // upper limit.
      if (!value(v)) return std::nullopt;
      bool ok = true;
      if (a == "--frames")
        ok = parseNumber(v, o.frames) && o.frames >= 0;
      else if (a == "--seconds")
        ok = parseNumber(v, o.seconds) && o.seconds >= 0 && o.seconds <= kLongestRunSeconds;
      else if (a == "--seed")
        ok = parseNumber(v, o.seed);
      else if (a == "--level")
        ok = parseNumber(v, o.level) && o.level >= 1 && o.level <= kLatestLevel;
      else if (a == "--fps")
        ok = parseNumber(v, o.frameRate) && o.frameRate > 0 && o.frameRate <= 1000;
      else if (a == "--wall-clock") {
        // Parsed into a local because the option's field is an optional, which must stay empty
        // unless the value is good.
        std::int64_t start = 0;
        ok = parseNumber(v, start) && start >= 0 && start <= kLatestWallClockStart;
        if (ok) o.wallClockStart = start;
      } else if (a == "--width")
        ok = parseNumber(v, o.width) && o.width > 0;
      else
        ok = parseNumber(v, o.height) && o.height > 0;
      if (!ok) {
        error = a == "--seconds" ? fmt::format("--seconds takes 0 to {} (a year), not \"{}\"", kLongestRunSeconds, v)
                                 : fmt::format("{} does not take \"{}\"", a, v);
        return std::nullopt;
      }
    } else {
      error = fmt::format("unknown option \"{}\"", a);
      return std::nullopt;
    }
  }
  return o;
}

// The text is a format string whose single pair of braces takes the program's name, so a literal
// brace added to the help has to be doubled.
std::string usage(const std::string& program) {
  return fmt::format(
      "usage: {} [--window | --headless | --offscreen] [--frames N] [--seconds T] [--fps N] [--seed N]\n"
      "          [--scene NAME] [--store DIR] [--settings FILE] [--content DIR] [--screenshot FILE.png]\n"
      "          [--width W] [--height H] [--trace FILE.jsonl] [--wall-clock EPOCH_SECONDS] [--mute]\n"
      "          [--autoplay] [--level N] [--record FILE.scenario] [--watch] [--verbose]\n"
      "          [--safe-area L,T,R,B] [--version]\n"
      "  --window     a desktop window (the default); mouse or touch is the finger\n"
      "  --headless   no window and no GL: the same frames, physics and logic on a virtual clock\n"
      "  --offscreen  rendering without a display; with --screenshot the last frame is saved\n"
      "  --trace      writes what the game does (log lines, store writes, SDK calls, ...) as JSON lines\n"
      "  --wall-clock starts the device clock at this time (seconds since 1970), for reproducible runs\n"
      "  --mute       no sound device in a window run\n"
      "  --autoplay   the autoplay bot plays: it aims at the nearest enemy or level object and punches\n"
      "  --level      starts at level N of the catalogue (1 is the first)\n"
      "  --record     writes the session as a scenario that replays it headless (longarm-scenario FILE)\n"
      "  --watch      reads changed content files again while the game runs\n"
      "  --verbose    the console shows every log line (the trace and the log always hold them all);\n"
      "               without it: warnings, errors, how the game runs and the level being played\n"
      "  --safe-area  pixels at the left, top, right and bottom edges that the UI keeps clear (a notch)\n"
      "  --version    prints the game's version\n",
      program);
}

}  // namespace app
