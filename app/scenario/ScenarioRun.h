#pragma once
// The state of one scenario being played: the app, every trace record so far, the search positions
// of the checks, the marks, and the clock in frames. Steps act through this.
//
// Time moves only inside steps that say so (launch does not; wait, tap and checks with a time limit
// do). Each frame is one engine frame on the virtual clock at the scenario's frame rate.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/App.h"
#include "app/scenario/Scenario.h"

namespace engine {
class Engine;
}

namespace app {
class TraceFile;
}

namespace app::scenario {

// What the command line says about a run; where it and the scenario disagree, the command line wins.
struct RunSettings {
  std::optional<std::uint64_t> seed;  // --seed
  std::optional<RunMode> mode;        // --headless, --offscreen
  std::string storeDir;               // --store: the store folder, kept after the run; default: a fresh one
  std::string traceFile;              // --trace
  std::string outputDir;              // --output: where screenshots go; default: the working folder
  std::string contentDir;             // --content
  bool verbose = false;               // log lines on the console too
  std::string sameTraceAs;            // --same-trace: the game's records must be those of this trace
  // --allow-folder: folders a scenario's own paths may name besides its folder and the game's content.
  std::vector<std::string> allowedFolders;
};

// 2026-01-01T00:00:00Z: the device clock of every scenario starts here unless it says otherwise.
inline constexpr std::int64_t kDefaultWallClockStart = 1767225600;

class ScenarioRun {
 public:
  ScenarioRun(const Scenario& scenario, RunSettings settings);
  ~ScenarioRun();
  ScenarioRun(const ScenarioRun&) = delete;
  ScenarioRun& operator=(const ScenarioRun&) = delete;

  const Scenario& scenario() const { return scenario_; }
  const RunSettings& settings() const { return settings_; }

  // --- before the app exists (option steps)
  AppOptions& options() { return options_; }
  // The store folder to copy into the run's store before the app starts.
  void setStoreSource(std::filesystem::path folder) { storeSource_ = std::move(folder); }
  // A path written in the scenario, relative to the scenario's folder. A scenario is a file people
  // share: its paths stay inside its own folder, the game's content and the folders the command line
  // allows; anything else is a failure saying so.
  std::variant<std::filesystem::path, Failure> resolve(const std::string& path) const;

  // --- the app
  // Builds the app (store folder, trace, content). False with `error` set when it cannot start.
  bool start(std::string& error);
  bool started() const { return app_ != nullptr; }
  App& app() { return *app_; }
  engine::Engine& engine();
  bool launched() const { return launched_; }
  void setLaunched() { launched_ = true; }
  // Ends the app as a player would (quit, the store flushed) and builds a new one on the same store
  // folder; everything else starts afresh with the new engine. The trace goes on. False with `error`
  // set when the new app cannot start.
  bool rebuildApp(std::string& error);

  // --- time
  int framesFor(double seconds) const;
  void runFrames(int frames);
  // Runs up to `frames` frames, stopping as soon as `done` holds; `done` is asked before the first
  // frame too. True when it held.
  bool runUntil(int frames, const std::function<bool()>& done);
  std::int64_t framesRun() const { return framesRun_; }

  // --- the trace as the checks see it
  const std::vector<nlohmann::ordered_json>& records() const { return records_; }
  // Where the next check of a family ("log", "event", ...) starts searching.
  std::size_t& cursor(const std::string& family) { return cursors_[family]; }
  void setMark(const std::string& name) { marks_[name] = records_.size(); }
  std::optional<std::size_t> mark(const std::string& name) const;
  void record(const std::string& kind, nlohmann::json fields);

  // --- the pointer's last position (pixels, origin bottom-left), for a release where it is
  std::optional<glm::vec2>& pointer() { return pointer_; }

  // --- the sandbox's remote values, kept whole because each change replaces the server's set
  nlohmann::json& remoteValues();

  // A message for the person running the scenario (a step that was skipped, and why).
  void note(const std::string& text);
  const std::vector<std::string>& notes() const { return notes_; }

  // Ends the trace and lets the app go; called once the last step ran.
  void finish(bool passed);

 private:
  std::filesystem::path prepareStoreFolder(std::string& error);
  // The trace reaches this run's records (and its file) from the engine's first line on.
  AppHooks traceHooks();

  const Scenario& scenario_;
  RunSettings settings_;
  AppOptions options_;
  std::optional<std::filesystem::path> storeSource_;
  std::filesystem::path temporaryStore_;
  std::vector<nlohmann::ordered_json> records_;
  std::unique_ptr<TraceFile> traceFile_;
  std::unique_ptr<App> app_;
  int recordSink_ = 0;
  bool launched_ = false;
  bool finished_ = false;
  std::int64_t framesRun_ = 0;
  std::map<std::string, std::size_t> cursors_;
  std::map<std::string, std::size_t> marks_;
  std::optional<nlohmann::json> remoteValues_;
  std::optional<glm::vec2> pointer_;
  std::vector<std::string> notes_;
};

}  // namespace app::scenario
