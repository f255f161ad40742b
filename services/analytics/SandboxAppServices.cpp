/*
 * Answers each dependency check with a scripted outcome that arrives through the main-thread
 * queue, not from inside the call. Settings fill the latency and the outcome queue; a check then
 * takes one outcome and posts a callback that reports the end and completes or faults the handle
 * the caller already holds.
 */
#include "services/analytics/SandboxAppServices.h"

namespace services {

void SandboxAppServices::configure(const ConfigReader& section) {
  section.readLatencyOverride("latencySeconds", latency_);
  section.readOutcomes<DependencyOutcome>(
      "dependencyStatus", outcomes_,
      [](const nlohmann::json& j, std::string& error) -> std::optional<DependencyOutcome> {
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 7)
          return DependencyOutcome{static_cast<DependencyStatus>(j.get<int>()), std::nullopt};
        if (j.is_object() && j.contains("faulted") && j.at("faulted").is_string())
          return DependencyOutcome{DependencyStatus::UnavailableOther, j.at("faulted").get<std::string>()};
        error = "expected a dependency status 0..7 or {\"faulted\": text}";
        return std::nullopt;
      });
}

AsyncPtr<DependencyStatus> SandboxAppServices::checkAndFixDependencies() {
  context_->call("appServices", "checkAndFixDependencies");
  AsyncPtr<DependencyStatus> check = makeAsync<DependencyStatus>(context_->queue);
  // Taken at the call and not at delivery, so overlapping checks get their outcomes in the order
  // they were asked for.
  const DependencyOutcome outcome = outcomes_.take();
  context_->queue.post(context_->latency(latency_), [this, check, outcome] {
    if (outcome.fault) {
      // Reported before the handle ends, because ending it runs the attached handlers at once and
      // their own calls belong after this one.
      context_->callback("appServices", "dependencyCheckFaulted", {{"error", *outcome.fault}});
      check->fault(*outcome.fault);
      return;
    }
    context_->callback("appServices", "dependencyCheckCompleted", {{"status", static_cast<int>(outcome.status)}});
    check->complete(outcome.status);
  });
  return check;
}

AppInstance SandboxAppServices::defaultInstance() {
  context_->call("appServices", "defaultInstance");
  return AppInstance{};
}

}  // namespace services
