/*
 * Counts and logs pulses; one sent before initialize still counts, logged with initialized false.
 */
#include "services/haptics/SandboxHaptics.h"

namespace services {

void SandboxHaptics::initialize() {
  context_->call("haptics", "initialize");
  initialized_ = true;
}

void SandboxHaptics::pop() {
  ++pulses_;
  context_->call("haptics", "pop", {{"initialized", initialized_}});
}

}  // namespace services
