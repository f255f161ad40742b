#pragma once
// An event without arguments whose subscribers are calls bound in scene data (operations by name)
// and listeners added in code. Raising it with no subscribers does nothing. Content form:
//   "OnFirebaseInitialized": {"calls": [{"component": "VantleAnalysisManager", "operation": "FetchFireBase"}]}
#include <functional>
#include <utility>
#include <vector>

#include "plugin/analytics/BoundCall.h"

namespace plugin {

class SceneEvent {
 public:
  std::vector<BoundCall> calls;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return calls.empty() && listeners_.empty(); }

  // Bound calls first (a call with no target goes to `owner`), then code listeners.
  void Invoke(engine::Object* owner, const std::string& eventName) const {
    const std::vector<BoundCall> bound = calls;
    const auto listeners = listeners_;
    runBoundCalls(bound, owner, {}, eventName);
    for (const auto& listener : listeners) listener();
  }

  void fields(engine::Fields& f) { f("calls", calls); }

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace plugin
