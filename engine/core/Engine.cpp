/*
 * Builds the engine's services, drives them frame by frame and shuts them down. frame() reads the
 * clock, runs the fixed steps that are due, then updates, routines, delayed destroys, late updates
 * and rendering, and ends with destruction, a pending scene load and the store commit. runFrames()
 * and runSeconds() repeat frame() until a count, a time or a quit request stops them. quit() ends
 * by setting a flag which those loops read between frames, so a frame in progress still completes.
 */
#include "engine/core/Engine.h"

#include <fmt/format.h>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
std::unique_ptr<Clock> makeClock(const EngineOptions& o) {
  if (o.virtualClock) return std::make_unique<VirtualClock>(o.frameRate);
  return std::make_unique<RealClock>();
}

// The type tag keeps an int 1 and a float 1.0 apart in the trace. The last branch relies on a
// Value holding an int, a float or a string.
nlohmann::json storeValueJson(const Store::Value* v) {
  if (!v) return nullptr;
  if (auto* i = std::get_if<int>(v)) return {{"type", "int"}, {"value", *i}};
  if (auto* f = std::get_if<float>(v)) return {{"type", "float"}, {"value", *f}};
  return {{"type", "string"}, {"value", std::get<std::string>(*v)}};
}

// Log lines reach the trace unchanged.
class TraceLogSink : public LogSink {
 public:
  explicit TraceLogSink(Trace& t) : trace_(t) { log::addSink(this); }
  ~TraceLogSink() override { log::removeSink(this); }
  void write(LogLevel level, std::string_view text) override {
    if (trace_.enabled()) trace_.record("log", {{"level", toString(level)}, {"text", std::string(text)}});
  }

 private:
  Trace& trace_;
};
}  // namespace

// The parameter is moved into options_, the first member, so the later initializers must read
// options_ instead.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      clock_(makeClock(options_)),
      trace_(std::make_unique<Trace>(time_)),
      random_(options_.seed),
      settings_(std::make_unique<Settings>(Settings::load(options_.settingsDefaults, options_.settingsOverride))),
      store_(std::make_unique<Store>(options_.storeFile)),
      scheduler_(time_),
      templates_(*this),
      scenes_(*this),
      world_(*this) {
  // Being a system puts the sink in systems_, which is declared after trace_ and so destroyed
  // before the trace it writes to.
  struct LogBridge : System {
    explicit LogBridge(Trace& t) : sink(t) {}
    TraceLogSink sink;
  };
  addSystem<LogBridge>(*trace_);
  time_.onTimeScaleChanged = [this](float from, float to) {
    trace_->record("timeScale", {{"from", from}, {"to", to}});
  };
  store_->setObserver([this](const char* op, const std::string& key, const Store::Value* v) {
    if (!trace_->enabled()) return;
    nlohmann::json rec = {{"op", op}};
    if (!key.empty()) rec["key"] = key;
    if (v) rec["value"] = storeValueJson(v);
    trace_->record("store", std::move(rec));
  });
  if (!options_.contentDir.empty()) ContentLoader(*this).loadFolder(options_.contentDir);
}

Engine::~Engine() {
  // Objects go first, so store changes made during their teardown still come before the final
  // flush.
  world_.destroyAll();
  // A quit has already waited out a lock held elsewhere once; going away does not wait again.
  store_->flush(quitRequested_ ? Store::Wait::Briefly : Store::Wait::ForLock);
  // "Kept and written when it works again" no longer holds: say what is lost.
  if (store_->hasPendingChanges() && !store_->inMemoryOnly())
    log::error(fmt::format("Store: {} change(s) could not be written to {} before the game ended",
                           store_->pendingChanges(), store_->path()));
}

void Engine::frame() {
  clock_->tick();
  time_.beginFrame(clock_->now());
  eachSystem([&](System& s) { s.input(); });

  // May be zero or several in one frame; routines waiting for physics resume after each step, not
  // once per frame.
  const int steps = time_.takeFixedSteps();
  for (int i = 0; i < steps; ++i) {
    time_.beginFixedStep();
    world_.runFixedUpdates();
    eachSystem([&](System& s) { s.physicsStep(time_.fixedDeltaTime()); });
    scheduler_.resumePhysicsStep();
    time_.endFixedStep();
  }

  world_.runStarts();
  world_.runUpdates();
  eachSystem([&](System& s) { s.afterUpdate(); });
  scheduler_.resumeFrameRoutines();
  scheduler_.runDueInvokes();
  if (!delayedDestroys_.empty()) {
    const double now = time_.time();
    // erase() already yields the next entry, so only the other branch advances. An object that
    // died earlier gives a null Ref and its entry is just dropped.
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
      if (it->due <= now) {
        if (Object* o = it->object.get()) world_.requestDestroy(*o);
        it = delayedDestroys_.erase(it);
      } else {
        ++it;
      }
    }
  }
  world_.runLateUpdates();
  eachSystem([&](System& s) { s.render(); });
  scheduler_.resumeEndOfFrame();
  eachSystem([&](System& s) { s.endOfFrame(); });
  world_.processDestruction();
  scenes_.applyPendingLoad();
  // What changed in this frame is committed now, in one transaction: a crash loses at most this frame.
  store_->commitFrame();
}

void Engine::runFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) frame();
}

void Engine::runSeconds(double seconds) {
  if (VirtualClock* vc = virtualClock()) {
    // Rounds to the nearest frame: with a step of 1/60 s, 0.02 s gives 1.2 + 0.5 = 1.7, cut to 1
    // frame, and 0.005 s gives 0.8, cut to none.
    const int frames = static_cast<int>(seconds / vc->frameStep() + 0.5);
    runFrames(frames);
    return;
  }
  const double end = clock_->now() + seconds;
  while (clock_->now() < end && !quitRequested_) frame();
}

void Engine::setPaused(bool paused) {
  // Set before the broadcast, so components asking paused() there see the new state. frame() does
  // not read it.
  paused_ = paused;
  trace_->record("app", {{"event", paused ? "pause" : "resume"}});
  world_.broadcastPause(paused);
  // Inside a frame: a lock held elsewhere leaves the changes to the next frame commits.
  if (paused) store_->flush(Store::Wait::Briefly);
}

void Engine::setFocused(bool focused) {
  trace_->record("app", {{"event", focused ? "focus" : "blur"}});
  world_.broadcastFocus(focused);
}

void Engine::quit() {
  if (quitRequested_) return;
  trace_->record("app", {{"event", "quit"}});
  // Broadcast before the flush, so that what components store in response is written too.
  world_.broadcastQuit();
  store_->flush();
  quitRequested_ = true;
}

bool Engine::callOperation(const std::string& qualifiedName, const OpArg& arg) {
  const auto dot = qualifiedName.find('.');
  if (dot == std::string::npos) {
    log::error(fmt::format("\"{}\" is not Type.Operation", qualifiedName));
    return false;
  }
  const std::string type = qualifiedName.substr(0, dot);
  const std::string op = qualifiedName.substr(dot + 1);
  Component* found = nullptr;
  // The walk cannot be stopped early, so later objects are skipped once one is found. The
  // operation runs after the walk and may therefore change the set of objects.
  world_.forEachObject([&](Object& o) {
    if (found || !o.activeInHierarchy()) return;
    if (Component* c = o.getComponent(type)) found = c;
  });
  if (!found) {
    log::error(fmt::format("No active {} in the scene for {}", type, qualifiedName));
    return false;
  }
  return found->callOperation(op, arg);
}

void Engine::destroyLater(Object& object, float delaySeconds) {
  // Held as a Ref because the object may be destroyed by other means before the delay ends.
  delayedDestroys_.push_back({Ref<Object>(&object), time_.time() + static_cast<double>(delaySeconds)});
}

void Engine::notifyObjectDestroyed(Object& object) {
  eachSystem([&](System& s) { s.objectDestroyed(object); });
}

}  // namespace engine
