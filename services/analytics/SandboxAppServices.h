#pragma once
// The sandbox of the app-services dependency check: the status arrives one latency later.
//
// Settings section "appServices": latencySeconds; dependencyStatus {default, next}: a status number
// (0 = available) or {"faulted": text} for a check that itself fails (default 0).

#include <optional>
#include <string>

#include "services/analytics/AppServices.h"
#include "services/core/SandboxContext.h"

namespace services {

struct DependencyOutcome {
  DependencyStatus status = DependencyStatus::Available;
  std::optional<std::string> fault;
};

class SandboxAppServices final : public AppServices {
 public:
  explicit SandboxAppServices(SandboxContext& context) : context_(&context) {}

  void configure(const ConfigReader& section);
  OutcomeQueue<DependencyOutcome>& dependencyOutcomes() { return outcomes_; }
  void setLatency(double seconds) { latency_ = seconds; }

  AsyncPtr<DependencyStatus> checkAndFixDependencies() override;
  AppInstance defaultInstance() override;

 private:
  SandboxContext* context_;
  std::optional<double> latency_;
  OutcomeQueue<DependencyOutcome> outcomes_;
};

}  // namespace services
