#pragma once
// An event without arguments whose subscribers are calls bound in scene data (operations by name)
// and listeners added in code for as long as their owner lives. Raising it with no subscribers does
// nothing. Content form:
//   "OnFirebaseInitialized": {"calls": [{"component": "VantleAnalysisManager", "operation": "FetchFireBase"}]}
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugin/analytics/BoundCall.h"
#include "services/core/Event.h"

namespace plugin {

class SceneEvent {
 public:
  std::vector<BoundCall> calls;

  // `ownerLife` as for services::Event: the listener ends with its owner (a component's lifeToken()).
  void AddListener(std::weak_ptr<const void> ownerLife, std::function<void()> listener) {
    listeners_.subscribe(std::move(ownerLife), std::move(listener));
  }
  // Removes the listeners added in code; bound calls stay, as they belong to the scene.
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return calls.empty() && listeners_.empty(); }

  // Bound calls first (a call with no target goes to `owner`), then code listeners.
  void Invoke(engine::Object* owner, const std::string& eventName) const {
    const std::vector<BoundCall> bound = calls;
    runBoundCalls(bound, owner, {}, eventName);
    listeners_.raise();
  }

  void fields(engine::Fields& f) { f("calls", calls); }

 private:
  services::Event<> listeners_;
};

}  // namespace plugin
