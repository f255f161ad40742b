#pragma once
// The ad-revenue attribution service: revenue reports per impression and named events.

#include <map>
#include <string>

namespace services {

enum class AttributionMediationNetwork { MediationSdk, AdMob };

struct AdRevenueReport {
  std::string monetizationNetwork;
  AttributionMediationNetwork mediationNetwork = AttributionMediationNetwork::MediationSdk;
  double revenue = 0.0;  // currency units
  std::string currency = "USD";
  std::map<std::string, std::string> additionalParameters;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void logAdRevenue(const AdRevenueReport& report) = 0;
  virtual void sendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

}  // namespace services
