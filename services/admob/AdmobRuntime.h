#pragma once
// What the AdMob sandbox and the advert objects it hands out share: the context, the behaviour
// settings and the SDK options in force. Internal to the AdMob sandbox.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/admob/AdmobTypes.h"
#include "services/ads/AdOutcome.h"
#include "services/core/SandboxContext.h"

namespace services {

struct AdmobRuntime {
  explicit AdmobRuntime(SandboxContext& c);

  SandboxContext* context;
  std::optional<double> latencySeconds;
  FullScreenSettings interstitial;
  FullScreenSettings rewarded;
  FullScreenSettings appOpen;
  OutcomeQueue<AdOutcome> banner;
  Reward reward;
  std::string currencyCode = "USD";
  bool pauseOnFullScreenAds = false;
  std::uint64_t responses = 0;
  // Advert objects may outlive the SDK (components drop them late at shutdown); they hold a weak
  // reference to this and go quiet once it has expired.
  std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);

  double latencyOf(const AdOutcome& outcome) const;
  // The next outcome of `outcomes` for a load of `adUnitId`; a malformed id fails as the SDK's would.
  static AdOutcome nextLoad(OutcomeQueue<AdOutcome>& outcomes, const std::string& adUnitId);
  static AdError loadErrorOf(const AdOutcome& outcome);
  ResponseInfo newResponse(const std::string& format);
  AdValue valueOf(const AdOutcome& outcome) const;
};

nlohmann::json toJson(const AdError& error);
nlohmann::json toJson(const AdValue& value);

}  // namespace services
