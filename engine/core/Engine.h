#pragma once
// One running game: its clock and time, objects, routines, scenes, templates, assets, store,
// settings, trace and random source, and the modules (systems) plugged into its frame.
// The same frame loop serves window, offscreen and headless runs; see System.h for the frame order.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Store.h"
#include "engine/core/System.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

// Held by pointer so that the engine's includers do not all parse JSON: a file that records to the
// trace or reads settings includes Trace.h or Settings.h itself.
class Settings;
class Trace;

struct EngineOptions {
  // Headless runs take a virtual clock at frameRate; windowed runs take real time.
  bool virtualClock = true;
  double frameRate = 60.0;
  std::uint64_t seed = 1;
  // The store's database file; empty keeps the store in memory (tests).
  std::string storeFile;
  // Settings: the shipped defaults and an optional override file. Empty defaults: none.
  std::string settingsDefaults;
  std::string settingsOverride;
  // Content folder to load at start; empty loads nothing.
  std::string contentDir;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineOptions& options() const { return options_; }
  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }
  Time& time() { return time_; }
  Trace& trace() { return *trace_; }
  Random& random() { return random_; }
  Settings& settings() { return *settings_; }
  Store& store() { return *store_; }
  Scheduler& scheduler() { return scheduler_; }
  World& world() { return world_; }
  Templates& templates() { return templates_; }
  Assets& assets() { return assets_; }
  Scenes& scenes() { return scenes_; }

  // A system may be added at any moment, also from inside another system's phase (engine state made
  // on first use in a service callback): it takes part from the next phase call on.
  template <class T, class... Args>
  T& addSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_.push_back({std::type_index(typeid(T)), std::move(s)});
    foundSystems_.clear();  // a type looked for in vain may be this one
    return ref;
  }
  // The first system that is a T, or null. Components reach engine state through this many times
  // a frame, so each type's answer is kept until the next system is added.
  template <class T>
  T* system() const {
    const std::type_info* type = &typeid(T);
    for (const auto& [t, found] : foundSystems_)
      if (t == type) return static_cast<T*>(found);
    T* first = nullptr;
    for (auto& [t, s] : systems_)
      if ((first = dynamic_cast<T*>(s.get()))) break;
    foundSystems_.push_back({type, first});
    return first;
  }

  // One frame, in the order of System.h.
  void frame();
  void runFrames(int frames);
  // Runs frames until `seconds` of clock time have passed (headless: seconds * frameRate frames).
  void runSeconds(double seconds);

  // Application events: broadcast to components; pausing and quitting flush the store.
  void setPaused(bool paused);
  void setFocused(bool focused);
  void quit();
  bool quitRequested() const { return quitRequested_; }
  bool paused() const { return paused_; }

  // Calls "Type.Operation" on the first active component of that type in the scene.
  bool callOperation(const std::string& qualifiedName, const OpArg& arg = {});
  void destroyLater(Object& object, float delaySeconds);

  // --- used by the world ---
  void notifyObjectDestroyed(Object& object);

 private:
  // By index, so a system added by one of the calls neither invalidates the walk nor is missed.
  template <class F>
  void eachSystem(F call) {
    for (std::size_t i = 0; i < systems_.size(); ++i) call(*systems_[i].second);
  }

  struct DelayedDestroy {
    Ref<Object> object;
    double due;
  };
  EngineOptions options_;
  std::unique_ptr<Clock> clock_;
  Time time_;
  std::unique_ptr<Trace> trace_;
  Random random_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Store> store_;
  Assets assets_;
  Scheduler scheduler_;
  Templates templates_;
  Scenes scenes_;
  mutable std::vector<std::pair<const std::type_info*, void*>> foundSystems_;  // before systems_: outlives them
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
  World world_;  // last: objects go before the systems and services they use
  std::vector<DelayedDestroy> delayedDestroys_;
  bool quitRequested_ = false;
  bool paused_ = false;
};

}  // namespace engine
