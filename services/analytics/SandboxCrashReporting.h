#pragma once
// The sandbox of the crash-reporting service: records the collection switch and every non-fatal
// exception; nothing is sent anywhere.

#include "services/analytics/CrashReporting.h"
#include "services/core/SandboxContext.h"

namespace services {

class SandboxCrashReporting final : public CrashReporting {
 public:
  explicit SandboxCrashReporting(SandboxContext& context) : context_(&context) {}

  using CrashReporting::recordException;
  void setCrashCollectionEnabled(bool enabled) override;
  void recordException(const std::string& type, const std::string& message) override;

 private:
  SandboxContext* context_;
  bool enabled_ = false;
};

}  // namespace services
