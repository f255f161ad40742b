#pragma once
// Base of the plugin components that must exist exactly once and outlive scene loads:
//
//   class AnalyticsManager : public plugin::GenericSingletonClass<AnalyticsManager> { ... };
//   AnalyticsManager& manager = AnalyticsManager::Instance(engine);
//
// At creation a T marks its object to survive scene loads; a second T (a reloaded scene bringing its
// object again) destroys its own object and leaves the first one in place. `Instance` finds an active T
// already in the scene, or makes a bare one on a new object named after the type. Each engine has
// its own T.
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Object.h"

namespace plugin {

template <class T>
class GenericSingletonClass : public engine::Component {
 public:
  static T& Instance(engine::Engine& engine) {
    engine::Ref<T>& instance = live(engine);
    if (!instance) instance = engine.world().findComponent<T>();
    if (!instance) {
      engine::Object& holder = engine.world().createObject(engine::componentType<T>().name);
      // Adding wakes it at once; its creation step then finds the field still empty and registers.
      T& made = holder.addComponent<T>();
      instance = &made;
    }
    return *instance.get();
  }

  // The creation step; a derived type that needs its own calls this first.
  void Awake() override {
    object().setSurvivesSceneLoads(true);
    engine::Ref<T>& instance = live(engine());
    if (instance && instance.get() != static_cast<T*>(this)) {
      engine::destroy(object());
      return;
    }
    instance = static_cast<T*>(this);
  }

  // The live T without searching or creating (none before the first one exists).
  static T* peek(engine::Engine& engine) { return live(engine).get(); }

 private:
  struct Live {
    engine::Ref<T> instance;
  };
  static engine::Ref<T>& live(engine::Engine& engine) { return engine::stateOf<Live>(engine).instance; }
};

}  // namespace plugin
