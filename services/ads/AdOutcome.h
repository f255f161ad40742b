#pragma once
// What a sandbox advert request does: fill or not, how it fails, when a rewarded advert pays out,
// how much its impression earns. One queue of these per advert format.
//
// JSON: a name ("fill", "noFill", "loadError", "showFailure", "empty") or an object
// {"result": name, "reward": "beforeClose" | "afterClose" | "never", "message": text, "code": int,
//  "latencySeconds": s, "revenue": USD or null, "precision": "Unknown" | "Estimated" | "PublisherProvided" |
//  "Precise"}.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/core/ConfigReader.h"
#include "services/core/OutcomeQueue.h"

namespace services {

enum class AdResult {
  Fill,         // loads; shows when asked
  NoFill,       // the load fails with the format's no-fill error
  LoadError,    // the load fails with `message`
  ShowFailure,  // loads, but fails when shown
  Empty,        // the load completes with neither an advert nor an error (AdMob only)
};

enum class RewardTiming {
  BeforeClose,  // when the countdown ends, before the user closes the advert
  AfterClose,   // after the close, if the countdown had ended
  Never,
};

const char* toString(AdResult result);
const char* toString(RewardTiming timing);

struct AdOutcome {
  AdResult result = AdResult::Fill;
  RewardTiming reward = RewardTiming::BeforeClose;
  std::string message;                    // empty: the format's usual error text
  std::optional<int> code;                // none: the format's usual error code
  std::optional<double> latencySeconds;   // none: the service's latency
  std::optional<double> revenue = 0.004;  // USD per impression; none: the impression carries no value
  std::string precision = "Estimated";

  static AdOutcome of(AdResult result, RewardTiming reward = RewardTiming::BeforeClose) {
    AdOutcome outcome;
    outcome.result = result;
    outcome.reward = reward;
    return outcome;
  }
  nlohmann::json toJson() const;
};

std::optional<AdOutcome> parseAdOutcome(const nlohmann::json& json, std::string& error);

// A full-screen format's behaviour: outcomes and the overlay's timing (real seconds).
struct FullScreenSettings {
  OutcomeQueue<AdOutcome> outcomes;
  double countdownSeconds = 5.0;
  std::optional<double> autoCloseSeconds = 6.0;  // none: stays until the user closes it

  // {"default":.., "next":[..], "countdownSeconds":.., "autoCloseSeconds":..}
  void configure(const ConfigReader& section);
};

}  // namespace services
