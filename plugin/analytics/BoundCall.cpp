/*
 * Delivers one event value to a list of bound calls, looking components and operations up by name
 * at run time, so a misspelt name shows up only as a logged warning.
 */
#include "plugin/analytics/BoundCall.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace plugin {

void runBoundCalls(const std::vector<BoundCall>& calls, engine::Object* owner, const engine::OpArg& argument,
                   const std::string& eventName) {
  for (const BoundCall& call : calls) {
    // An unset target falls back to the owner, which may itself be null, so the check below has to
    // cover both.
    engine::Object* target = call.target ? call.target.get() : owner;
    if (!target || call.operation.empty()) {
      engine::log::warning(eventName + ": a bound call has no target or no operation");
      continue;
    }
    if (call.component.empty()) {
      target->sendOperation(call.operation, argument);  // logs an unknown name itself
    } else if (engine::Component* c = target->getComponent(call.component)) {
      if (!c->callOperation(call.operation, argument))
        engine::log::warning(eventName + ": " + call.component + " has no operation \"" + call.operation +
                             "\" taking this value");
    } else {
      engine::log::warning(eventName + ": " + target->name() + " has no component " + call.component);
    }
  }
}

}  // namespace plugin
