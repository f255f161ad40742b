/*
 * Turns each revenue report or event into one named call on the sandbox context and keeps no
 * results of its own. A report is flattened into named arguments, with AdMob written as "admob"
 * and any other network as "mediationSdk".
 */
#include "services/attribution/SandboxAttribution.h"

namespace services {

void SandboxAttribution::logAdRevenue(const AdRevenueReport& report) {
  context_->call(
      "attribution", "logAdRevenue",
      {{"monetizationNetwork", report.monetizationNetwork},
       {"mediationNetwork", report.mediationNetwork == AttributionMediationNetwork::AdMob ? "admob" : "mediationSdk"},
       {"revenue", report.revenue},
       {"currency", report.currency},
       {"additionalParameters", report.additionalParameters}});
}

void SandboxAttribution::sendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  context_->call("attribution", "sendEvent", {{"event", name}, {"values", values}});
}

}  // namespace services
