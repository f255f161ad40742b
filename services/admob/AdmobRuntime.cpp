/*
 * Turns a scripted outcome into what an advert reports: a delay, an error, a response record or a
 * paid value. A load takes its outcome through nextLoad, waits for latencyOf, then ends with
 * loadErrorOf or newResponse; valueOf prices the impression later. Settings are read at the time
 * of the call, so a change affects adverts already loaded.
 */
#include "services/admob/AdmobRuntime.h"

#include <cmath>

namespace services {

// Both formats close themselves one second after their countdown ends; interstitials keep the
// defaults of FullScreenSettings.
AdmobRuntime::AdmobRuntime(SandboxContext& c) : context(&c) {
  rewarded.countdownSeconds = 15.0;
  rewarded.autoCloseSeconds = 16.0;
  appOpen.countdownSeconds = 3.0;
  appOpen.autoCloseSeconds = 4.0;
}

// The most specific delay wins: the outcome's own, then the AdMob setting, then the context's.
double AdmobRuntime::latencyOf(const AdOutcome& outcome) const {
  if (outcome.latencySeconds) return *outcome.latencySeconds;
  return latencySeconds ? *latencySeconds : context->latencySeconds;
}

AdOutcome AdmobRuntime::nextLoad(OutcomeQueue<AdOutcome>& outcomes, const std::string& adUnitId) {
  // Taken before the identifier is checked, so a malformed identifier still uses up one scripted
  // outcome.
  AdOutcome outcome = outcomes.take();
  if (!isWellFormedAdUnitId(adUnitId)) {
    outcome.result = AdResult::LoadError;
    outcome.code = 1;  // invalid request
    outcome.message = "Invalid request: malformed ad unit id \"" + adUnitId + "\"";
  }
  return outcome;
}

AdError AdmobRuntime::loadErrorOf(const AdOutcome& outcome) {
  if (outcome.result == AdResult::NoFill)
    return {outcome.code.value_or(3), "sandbox", outcome.message.empty() ? "No fill." : outcome.message};
  return {outcome.code.value_or(0), "sandbox", outcome.message.empty() ? "Internal error." : outcome.message};
}

ResponseInfo AdmobRuntime::newResponse(const std::string& format) {
  ResponseInfo info;
  info.responseId = "sandbox-" + format + "-" + std::to_string(++responses);
  info.mediationAdapterClassName = "SandboxAdapter";
  AdapterResponseInfo adapter;
  adapter.adapterClassName = "SandboxAdapter";
  adapter.adSourceId = "0";
  adapter.adSourceName = "Sandbox Network";
  adapter.adSourceInstanceId = "0";
  adapter.adSourceInstanceName = "Sandbox " + format;
  info.loadedAdapterResponseInfo = adapter;
  return info;
}

AdValue AdmobRuntime::valueOf(const AdOutcome& outcome) const {
  AdValue value;
  // Rounded rather than truncated, as a decimal price is seldom exact in binary: 0.0125 gives
  // 12500 micros.
  value.valueMicros = outcome.revenue ? static_cast<std::int64_t>(std::llround(*outcome.revenue * 1e6)) : 0;
  value.currencyCode = currencyCode;
  value.precision = precisionFromString(outcome.precision).value_or(AdValuePrecision::Unknown);
  return value;
}

nlohmann::json toJson(const AdError& error) {
  return {{"code", error.code}, {"domain", error.domain}, {"message", error.message}};
}

nlohmann::json toJson(const AdValue& value) {
  return {{"valueMicros", value.valueMicros},
          {"currencyCode", value.currencyCode},
          {"precision", toString(value.precision)}};
}

}  // namespace services
