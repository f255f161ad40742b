#pragma once
// The sandbox of the remote configuration service. The "server" holds configured values; a fetch
// ends one latency later as its outcome says; activation swaps the values in at once (its handle
// still completes later), so values read right after `activate()` are the fetched ones.
// A fetch inside the cache time of the last success, or while throttled, does not reach the
// server and takes no outcome.
//
// Settings section "remoteConfig" (every key optional): latencySeconds; values {key: value};
// fetch {default, next}: "success" | "pending" | "cancelled" | "faulted" |
//   {"result": "failure", "reason": "invalid" | "throttled" | "error", "throttleSeconds": s} |
//   {"result": "success", "values": {..}} (these values from this fetch on) — default "success".

#include <optional>
#include <string>

#include "services/core/SandboxContext.h"
#include "services/remote/RemoteConfig.h"

namespace services {

struct FetchOutcome {
  enum class Result { Success, Failure, Pending, Cancelled, Faulted } result = Result::Success;
  FetchFailureReason reason = FetchFailureReason::Error;
  double throttleSeconds = 3600.0;
  std::optional<ConfigValues> values;  // replaces the server's values when the fetch succeeds
  std::optional<double> latencySeconds;
};

std::optional<FetchOutcome> parseFetchOutcome(const nlohmann::json& json, std::string& error);
// The server's text of a settings value: texts as they are, everything else as JSON.
ConfigValues configValuesFromJson(const nlohmann::json& object);

class SandboxRemoteConfig final : public RemoteConfig {
 public:
  explicit SandboxRemoteConfig(SandboxContext& context) : context_(&context) {}

  void configure(const ConfigReader& section);
  OutcomeQueue<FetchOutcome>& fetchOutcomes() { return outcomes_; }
  void setServerValues(ConfigValues values) { server_ = std::move(values); }
  void setLatency(double seconds) { latency_ = seconds; }

  AsyncPtr<Done> fetch(double cacheExpirationSeconds) override;
  ConfigInfo info() const override;
  AsyncPtr<bool> activate() override;
  ConfigValues allValues() const override;

 private:
  SandboxContext* context_;
  std::optional<double> latency_;
  OutcomeQueue<FetchOutcome> outcomes_;
  ConfigValues server_;
  std::optional<ConfigValues> fetched_;  // fetched, not yet activated
  ConfigValues active_;
  ConfigInfo info_;
  bool everSucceeded_ = false;
};

}  // namespace services
