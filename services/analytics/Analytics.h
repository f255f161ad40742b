#pragma once
// The analytics event service: named events with optional text, integer or double parameters, and
// the user's consent per kind of data. A call may throw ServiceError; callers catch and log it.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace services {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
};

enum class AnalyticsConsentType { AdUserData, AnalyticsStorage, AdPersonalization, AdStorage };
enum class AnalyticsConsentStatus { Granted, Denied };

const char* toString(AnalyticsConsentType type);

class Analytics {
 public:
  virtual ~Analytics() = default;

  virtual void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  // Consent types in the order given; later entries win.
  virtual void setConsent(const std::vector<std::pair<AnalyticsConsentType, AnalyticsConsentStatus>>& consent) = 0;

  void logEvent(const std::string& name) { logEvent(name, std::vector<AnalyticsParameter>{}); }
  void logEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    logEvent(name, {{parameter, value}});
  }
  void logEvent(const std::string& name, const std::string& parameter, const char* value) {
    logEvent(name, {{parameter, std::string(value)}});
  }
  void logEvent(const std::string& name, const std::string& parameter, std::int64_t value) {
    logEvent(name, {{parameter, value}});
  }
  void logEvent(const std::string& name, const std::string& parameter, int value) {
    logEvent(name, {{parameter, static_cast<std::int64_t>(value)}});
  }
  void logEvent(const std::string& name, const std::string& parameter, double value) {
    logEvent(name, {{parameter, value}});
  }
};

}  // namespace services
