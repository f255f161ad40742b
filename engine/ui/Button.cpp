/*
 * Turns a click into its effects: click() runs the calls bound in scene data through runCall(),
 * which finds the target and operation by name, then the listeners added by code. A call that
 * cannot find its component or operation there logs a warning and the rest still run.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_COMPONENT(Button)

void runCall(const ButtonCall& call, Object& owner, const std::string& caller) {
  Object* target = call.target ? call.target.get() : &owner;
  if (call.operation.empty()) return;
  OpArg arg;
  // An empty argument leaves arg as constructed, so the operation is not given an empty text.
  if (!call.argument.empty()) arg = call.argument;
  if (call.component.empty()) {
    target->sendOperation(call.operation, arg);
  } else if (Component* c = target->getComponent(call.component)) {
    if (!c->callOperation(call.operation, arg))
      log::warning(caller + ": " + call.component + " has no operation \"" + call.operation + "\"");
  } else {
    log::warning(caller + ": " + target->name() + " has no component " + call.component);
  }
}

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Copies: a call may change this button's bindings or destroy objects.
  const std::vector<ButtonCall> calls = onClick;
  const auto listeners = listeners_;
  for (const ButtonCall& call : calls) runCall(call, object(), "button " + object().name());
  for (const auto& listener : listeners) listener();
  return true;
}

}  // namespace engine
