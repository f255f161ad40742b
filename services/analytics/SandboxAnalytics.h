#pragma once
// The sandbox of the analytics event service: records every event and consent call. An event call
// can be made to throw ServiceError, as the real service does when it is not ready.
//
// A logEvent record's args: {"event": name, "parameters": [{"name": .., "value": ..}, ...]} with the
// parameters in the order the caller gave them (and "thrown" when the call threw).
//
// Settings section "analytics": events {default, next}: "ok" | {"error": text}   (default "ok").

#include <optional>
#include <string>

#include "services/analytics/Analytics.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/core/ErrorOutcome.h"
#include "services/core/SandboxContext.h"

namespace services {

// An error makes the event call throw ServiceError with its message.
using AnalyticsOutcome = ErrorOutcome;

nlohmann::json toJson(const AnalyticsValue& value);

class SandboxAnalytics final : public Analytics {
 public:
  explicit SandboxAnalytics(SandboxContext& context) : context_(&context) {}

  void configure(const ConfigReader& section);
  OutcomeQueue<AnalyticsOutcome>& eventOutcomes() { return events_; }

  using Analytics::logEvent;
  void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void setConsent(const std::vector<std::pair<AnalyticsConsentType, AnalyticsConsentStatus>>& consent) override;

 private:
  SandboxContext* context_;
  OutcomeQueue<AnalyticsOutcome> events_;
};

class SandboxEngineAnalytics final : public EngineAnalytics {
 public:
  explicit SandboxEngineAnalytics(SandboxContext& context) : context_(&context) {}
  void customEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& data) override;

 private:
  SandboxContext* context_;
};

}  // namespace services
