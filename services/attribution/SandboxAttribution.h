#pragma once
// The sandbox of the attribution service: records every report and event; nothing leaves the app.

#include "services/attribution/Attribution.h"
#include "services/core/SandboxContext.h"

namespace services {

class SandboxAttribution final : public Attribution {
 public:
  explicit SandboxAttribution(SandboxContext& context) : context_(&context) {}
  void logAdRevenue(const AdRevenueReport& report) override;
  void sendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

 private:
  SandboxContext* context_;
};

}  // namespace services
