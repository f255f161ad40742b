/*
 * Looks the tool up by name on each use instead of keeping a pointer, and both Start and Toggle
 * refresh the label from its actual state.
 */
#include "game/props/DebugToolSwitch.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

ENGINE_COMPONENT(DebugToolSwitch)

void DebugToolSwitch::operations(engine::Operations<DebugToolSwitch>& ops) {
  ops.add("Toggle", &DebugToolSwitch::Toggle);
}

// Null when there is no target or it has no such component; Toggle then warns and changes nothing,
// while the label reads off.
engine::Component* DebugToolSwitch::tool() const { return target ? target->getComponent(component) : nullptr; }

void DebugToolSwitch::Start() { showState(); }

void DebugToolSwitch::Toggle() {
  engine::Component* c = tool();
  if (!c) {
    engine::log::warning("DebugToolSwitch \"" + caption + "\": no component " + component + " to switch");
    return;
  }
  c->setEnabled(!c->enabled());
  engine::log::info(caption + (c->enabled() ? ": on" : ": off"));
  showState();
}

void DebugToolSwitch::showState() {
  const engine::Component* c = tool();
  if (label) label->text = caption + (c && c->enabled() ? ": on" : ": off");
}

}  // namespace game
