/*
 * Passes haptics calls to the shared context; two flags shape what pop records.
 */
#include "services/haptics/SandboxHaptics.h"

namespace services {

void SandboxHaptics::initialize() {
  context_->call("haptics", "initialize");
  initialized_ = true;
}

void SandboxHaptics::setEnabled(bool enabled) {
  context_->call("haptics", "setEnabled", {{"enabled", enabled}});
  enabled_ = enabled;
}

void SandboxHaptics::pop() {
  if (!enabled_) return;
  // A pulse before initialize is still recorded, with initialized false.
  context_->call("haptics", "pop", {{"initialized", initialized_}});
}

}  // namespace services
