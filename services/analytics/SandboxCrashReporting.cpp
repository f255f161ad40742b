/*
 * Passes each call on to the sandbox context and remembers the collection switch, which starts
 * off. Exceptions are passed on even while it is off, with its current value as "collecting".
 */
#include "services/analytics/SandboxCrashReporting.h"

namespace services {

void SandboxCrashReporting::setCrashCollectionEnabled(bool enabled) {
  context_->call("crashReporting", "setCrashCollectionEnabled", {{"enabled", enabled}});
  enabled_ = enabled;
}

void SandboxCrashReporting::recordException(const std::string& type, const std::string& message) {
  context_->call("crashReporting", "recordException", {{"type", type}, {"message", message}, {"collecting", enabled_}});
}

}  // namespace services
