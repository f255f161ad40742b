#pragma once
// A call bound in scene data to an event of the analytics layer: `operation` of the component named
// `component` on `target` (the event owner's object when unset); with `component` empty, the first
// component of the target that has the operation. Content form:
//   {"target": {"ref": "plugin"}, "component": "VantleAnalysisManager", "operation": "FetchFireBase"}
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Operations.h"

namespace plugin {

struct BoundCall {
  engine::Ref<engine::Object> target;
  std::string component;
  std::string operation;

  void fields(engine::Fields& f) {
    f("target", target);
    f("component", component);
    f("operation", operation);
  }
};

// Runs each call in order with `argument`; a call that finds no target, component or operation is
// logged as a warning naming `eventName`, and the others still run.
void runBoundCalls(const std::vector<BoundCall>& calls, engine::Object* owner, const engine::OpArg& argument,
                   const std::string& eventName);

}  // namespace plugin
