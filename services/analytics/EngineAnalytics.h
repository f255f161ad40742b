#pragma once
// The engine's own analytics: a custom event with a name and a map of values.

#include <map>
#include <string>

#include "services/analytics/Analytics.h"

namespace services {

class EngineAnalytics {
 public:
  virtual ~EngineAnalytics() = default;
  virtual void customEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& data) = 0;
};

}  // namespace services
