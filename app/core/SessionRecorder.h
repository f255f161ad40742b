#pragma once
// Records a session into a scenario file (docs/scenarios.md, "Recorded sessions") that the scenario
// runner replays headless with the same trace: the options, the store the run started from, the
// sandbox settings of the settings file, and every platform event (pointer presses, moves and
// releases, focus, pause, quit) at the frame the game heard it. Adverts and dialogs closed or
// clicked with the pointer replay through the same pointer events.
//
// Frames on a virtual clock are written as `wait N frames`; frames on the real clock (window runs)
// as `frames at` with the real time each one had, so the replay runs the same frames. The file is
// written as the session goes (each event flushes what came before it), so a session that ends
// abruptly still leaves a file that runs up to its last event.
//
// Timing: main thread only. The platform it wraps is polled once per frame, in the input phase.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/AppOptions.h"

namespace engine {
class Engine;
class Platform;
struct PlatformEvent;
}  // namespace engine

namespace app {

class SessionRecorder {
 public:
  // Opens `options.recordFile` and copies the store the run will open into `<file>.store/` beside
  // it (before the engine opens it). None, with `error` set, when either cannot be written.
  static std::unique_ptr<SessionRecorder> start(const AppOptions& options, std::string& error);
  ~SessionRecorder();

  // A platform that hands the game what `platform` gives it and writes every event down.
  std::unique_ptr<engine::Platform> watch(std::unique_ptr<engine::Platform> platform, engine::Engine& engine);
  // Writes the option and set-up lines; call once the platform and the screen size are known.
  void writeHeader(int screenWidth, int screenHeight);
  // A store value the app wrote before the launch (--level), so the replay starts from it too.
  void storeInt(const std::string& key, int value);
  // The launch step (the scene asked for, or the first of the build order) and the bot, when on.
  void launched(const std::string& scene, bool autoplay);
  // Writes the frames still pending and ends the file with `quit` unless the platform asked for it.
  void finish();

  // What a frame brought (called by the watching platform).
  void frameBegins(const std::vector<engine::PlatformEvent>& events);

 private:
  explicit SessionRecorder(AppOptions options);
  void flushFrames();
  void line(const std::string& text);

  AppOptions options_;
  std::string storeFolder_;  // the copied start store, or empty when the run starts without one
  std::ofstream out_;
  engine::Engine* engine_ = nullptr;
  bool realClock_ = false;
  bool finished_ = false;
  bool quitHeard_ = false;
  int skippedEvents_ = 0;             // keys, other buttons and resizes: no scenario step replays them
  int pendingFrames_ = 0;             // frames run since the last written line
  std::vector<double> pendingTimes_;  // their real times, on the real clock
};

}  // namespace app
