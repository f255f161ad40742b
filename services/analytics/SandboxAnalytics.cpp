/*
 * Records analytics calls on the context in place of sending them. Event calls also take an
 * outcome from a queue, which may make them throw; consent and engine events have no such outcome.
 */
#include "services/analytics/SandboxAnalytics.h"

#include "services/core/ServiceError.h"

namespace services {

const char* toString(AnalyticsConsentType type) {
  switch (type) {
    case AnalyticsConsentType::AdUserData:
      return "adUserData";
    case AnalyticsConsentType::AnalyticsStorage:
      return "analyticsStorage";
    case AnalyticsConsentType::AdPersonalization:
      return "adPersonalization";
    case AnalyticsConsentType::AdStorage:
      return "adStorage";
  }
  return "adUserData";
}

nlohmann::json toJson(const AnalyticsValue& value) {
  // The visitor builds JSON from the alternative held, so integers stay integers and doubles stay
  // doubles.
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

void SandboxAnalytics::configure(const ConfigReader& section) {
  section.readOutcomes<AnalyticsOutcome>("events", events_, parseErrorOutcome);
}

void SandboxAnalytics::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // A list, not an object: an object would sort the names, and readers rely on the caller's order.
  nlohmann::json params = nlohmann::json::array();
  for (const AnalyticsParameter& p : parameters) params.push_back({{"name", p.name}, {"value", toJson(p.value)}});
  const AnalyticsOutcome outcome = events_.take();
  nlohmann::json args{{"event", name}, {"parameters", params}};
  if (outcome.error) args["thrown"] = *outcome.error;
  // Recorded before the throw, so a failed event still shows up, with its error text under
  // "thrown".
  context_->call("analytics", "logEvent", std::move(args));
  if (outcome.error) throw ServiceError(*outcome.error);
}

void SandboxAnalytics::setConsent(const std::vector<std::pair<AnalyticsConsentType, AnalyticsConsentStatus>>& consent) {
  // An array keeps the caller's order and any repeated types, which matters because later entries
  // win.
  nlohmann::json args = nlohmann::json::array();
  for (const auto& [type, status] : consent)
    args.push_back(
        {{"type", toString(type)}, {"status", status == AnalyticsConsentStatus::Granted ? "granted" : "denied"}});
  context_->call("analytics", "setConsent", {{"consent", args}});
}

void SandboxEngineAnalytics::customEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& data) {
  // An object is enough here: the incoming map is already sorted by key and has no duplicates.
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : data) values[key] = toJson(value);
  context_->call("engineAnalytics", "customEvent", {{"event", name}, {"data", values}});
}

}  // namespace services
