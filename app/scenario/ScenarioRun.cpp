/*
 * Owns the app while a scenario is played and keeps what must outlast it: trace records, store
 * folder, cursors, marks and the frame count. start lays the command line over the options,
 * prepares the store folder and trace file, and then creates the app, whose hook feeds trace
 * records into records_. Steps move time through runFrames and runUntil, and finish takes
 * everything down once. engine() uses app_ unchecked, so whatever goes through it needs an app
 * that exists.
 */
#include "app/scenario/ScenarioRun.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "app/core/TraceFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"

namespace app::scenario {

namespace std_fs = std::filesystem;

ScenarioRun::ScenarioRun(const Scenario& scenario, RunSettings settings)
    : scenario_(scenario), settings_(std::move(settings)) {
  options_.mode = RunMode::Headless;
  options_.wallClockStart = kDefaultWallClockStart;
  options_.audio = false;
  options_.contentDir = settings_.contentDir;
}

// Covers a run that was never finished; after an explicit finish this does nothing.
ScenarioRun::~ScenarioRun() { finish(false); }

std::variant<std_fs::path, Failure> ScenarioRun::resolve(const std::string& path) const {
  const std_fs::path p(path);
  const std_fs::path own = std_fs::absolute(std_fs::path(scenario_.path)).parent_path();
  const std_fs::path resolved = p.is_absolute() ? p : own / p;
  // Compared as the file system resolves them, so neither ".." nor a link leads out.
  std::error_code ec;
  // The weak form also accepts a path whose last parts do not exist yet, so a file still to be
  // written can be checked.
  const std_fs::path real = std_fs::weakly_canonical(resolved, ec);
  if (ec || real.empty())
    return Failure{"a path that can be resolved", fmt::format("{} ({})", resolved.string(), ec.message())};
  std::vector<std_fs::path> roots = {own, AppOptions().resolvedContentDir()};
  if (!settings_.contentDir.empty()) roots.emplace_back(settings_.contentDir);
  for (const std::string& f : settings_.allowedFolders) roots.emplace_back(f);
  for (const std_fs::path& root : roots) {
    const std_fs::path base = std_fs::weakly_canonical(std_fs::absolute(root), ec);
    if (ec || base.empty()) continue;
    // With base /s/run, the path /s/run/a.txt gives "a.txt" and is accepted, while /s/other/a.txt
    // gives "../other/a.txt" and is refused by its first component.
    const std_fs::path rel = real.lexically_relative(base);
    if (!rel.empty() && *rel.begin() != "..") return resolved;
  }
  return Failure{"a path inside the scenario's folder or the game's content",
                 fmt::format("{} (a scenario reaches other folders only with --allow-folder DIR)", resolved.string())};
}

engine::Engine& ScenarioRun::engine() { return app_->engine(); }

std_fs::path ScenarioRun::prepareStoreFolder(std::string& error) {
  std::error_code ec;
  std_fs::path folder;
  if (!settings_.storeDir.empty()) {
    folder = settings_.storeDir;
    std_fs::create_directories(folder, ec);
  } else {
    // A fresh store for every run, so that a scenario always starts from what it sets up itself.
    std::string templ = (std_fs::temp_directory_path(ec) / "longarm-scenario-XXXXXX").string();
    // mkdtemp writes the final name into templ itself. temporaryStore_ is set only here, so finish
    // deletes a folder the run made and leaves a --store folder alone.
    if (!::mkdtemp(templ.data())) {
      error = fmt::format("cannot make a store folder in {}", std_fs::temp_directory_path(ec).string());
      return {};
    }
    folder = temporaryStore_ = templ;
  }
  if (storeSource_) {
    // SQLite may still hold committed data in the -wal file, so the three files go together. The
    // target is removed even when the source has no such file, or an old -wal in a kept folder
    // would be paired with the new database.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const std_fs::path from = *storeSource_ / (std::string("store.db") + suffix);
      const std_fs::path to = folder / (std::string("store.db") + suffix);
      std_fs::remove(to, ec);
      if (!std_fs::exists(from)) continue;
      std_fs::copy_file(from, to, std_fs::copy_options::overwrite_existing, ec);
      if (ec) {
        error = fmt::format("cannot copy {} to {}: {}", from.string(), to.string(), ec.message());
        return {};
      }
    }
  }
  return folder;
}

bool ScenarioRun::start(std::string& error) {
  // Option steps have filled options_ by now, so values set here override them.
  if (settings_.seed) options_.seed = *settings_.seed;
  if (settings_.mode) options_.mode = *settings_.mode;
  if (!settings_.contentDir.empty()) options_.contentDir = settings_.contentDir;
  const std_fs::path store = prepareStoreFolder(error);
  if (store.empty()) return false;
  options_.storeDir = store.string();

  if (!settings_.traceFile.empty()) {
    // Must exist before the app is created, because the hook attaches it while the engine is being
    // built.
    traceFile_ = std::make_unique<TraceFile>(settings_.traceFile);
    if (!traceFile_->ok()) {
      error = fmt::format("cannot write the trace {}: {}", settings_.traceFile, traceFile_->error());
      return false;
    }
  }
  engine::log::setConsoleEnabled(settings_.verbose);
  options_.verbose = settings_.verbose;
  app_ = App::create(options_, error, traceHooks());
  if (!app_) return false;
  if (!app_->contentErrors().empty()) {
    const auto& errors = app_->contentErrors();
    error = fmt::format("the content folder has {} problem(s), the first: {}", errors.size(), errors.front());
    return false;
  }
  return true;
}

AppHooks ScenarioRun::traceHooks() {
  AppHooks hooks;
  hooks.engineCreated = [this](engine::Engine& e) {
    // Runs again for the engine that rebuildApp makes, so recordSink_ always belongs to the
    // current engine.
    recordSink_ = e.trace().addSink([this](const nlohmann::ordered_json& r) { records_.push_back(r); });
    if (traceFile_) traceFile_->attach(e.trace());
  };
  return hooks;
}

bool ScenarioRun::rebuildApp(std::string& error) {
  if (!app_) {
    error = "no app to end";
    return false;
  }
  // quit comes while the sinks still listen, so what it records is kept. The old app is gone
  // before the new one opens the same store folder. Records, cursors, marks and launched_ carry
  // over.
  engine().quit();
  engine().trace().removeSink(recordSink_);
  if (traceFile_) traceFile_->detach();
  app_.reset();
  app_ = App::create(options_, error, traceHooks());
  return app_ != nullptr;
}

int ScenarioRun::framesFor(double seconds) const {
  // Rounds to the nearest frame: at 60 frames per second 0.25 s is 15 frames and 0.01 s is 1.
  // Negative times give 0.
  return static_cast<int>(std::llround(std::max(0.0, seconds) * options_.frameRate));
}

void ScenarioRun::runFrames(int frames) {
  engine::Engine& e = engine();
  for (int i = 0; i < frames && !e.quitRequested(); ++i) {
    e.frame();
    ++framesRun_;
  }
}

bool ScenarioRun::runUntil(int frames, const std::function<bool()>& done) {
  // With frames at 0 this is the whole check, and no time passes.
  if (done()) return true;
  engine::Engine& e = engine();
  for (int i = 0; i < frames && !e.quitRequested(); ++i) {
    e.frame();
    ++framesRun_;
    if (done()) return true;
  }
  return false;
}

std::optional<std::size_t> ScenarioRun::mark(const std::string& name) const {
  auto it = marks_.find(name);
  if (it == marks_.end()) return std::nullopt;
  return it->second;
}

void ScenarioRun::record(const std::string& kind, nlohmann::json fields) {
  // Without an app the record is dropped, which lets callers record during option steps.
  if (app_) engine().trace().record(kind, std::move(fields));
}

nlohmann::json& ScenarioRun::remoteValues() {
  // Copied from the shipped settings on first use, which needs an app; later changes live in this
  // copy and survive rebuildApp.
  if (!remoteValues_) {
    const nlohmann::json* shipped = app_->engine().settings().find("sandbox.remoteConfig.values");
    remoteValues_ = shipped && shipped->is_object() ? *shipped : nlohmann::json::object();
  }
  return *remoteValues_;
}

void ScenarioRun::note(const std::string& text) {
  notes_.push_back(text);
  record("note", {{"text", text}});
}

void ScenarioRun::finish(bool passed) {
  if (finished_) return;
  finished_ = true;
  if (app_) {
    // The "end" record needs the sinks, the sinks must go before the engine, and the app must be
    // gone before its temporary store is deleted below.
    record("end", {{"passed", passed}});
    engine().trace().removeSink(recordSink_);
    if (traceFile_) traceFile_->detach();
    app_.reset();
  }
  traceFile_.reset();
  engine::log::setConsoleEnabled(true);
  if (!temporaryStore_.empty()) {
    std::error_code ec;
    std_fs::remove_all(temporaryStore_, ec);
  }
}

}  // namespace app::scenario
