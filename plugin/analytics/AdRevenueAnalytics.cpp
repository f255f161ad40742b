// VantleAnalysisManager: advert show events and paid-impression revenue.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "plugin/analytics/Decimal.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/StoreKeys.h"
#include "plugin/platform/ServiceHub.h"
#include "services/admob/AdmobTypes.h"
#include "services/analytics/Analytics.h"
#include "services/attribution/Attribution.h"
#include "services/mediation/MediationSdk.h"

namespace plugin {

namespace {

// One running sum is kept per ad format: the format name is appended to this prefix, and
// getAdValue and setAdValue must build the key the same way or the sum is lost between
// impressions.
constexpr const char* kRevenueCacheKey = keys::kRevenueCachePrefix;
// The mediation platform the impression data comes from, as the analytics reports name it.
constexpr const char* kMediationPlatform = "ironSource";

// Gives the event name for a format. The switch has no default, so a compiler that checks enum
// switches can point out an AdType member added without a name; a value outside the cases falls
// through to the null return.
const char* eventName(AdType adType) {
  switch (adType) {
    case AdType::STATIC:
      return "ad_static";
    case AdType::INTERSTITIAL:
      return "ad_interstitial";
    case AdType::REWARDED:
      return "ad_rewarded";
    case AdType::REWARDED_INTERSTITIAL:
      return "ad_rewarded_interstitial";
    case AdType::NO_AD:
      // An advert that did not come up is still reported, under its own event name.
      return "ad_no_reward";
    case AdType::OPEN_AD:
      return "ad_app_open";
    case AdType::OPEN_AD_MAX:
      return "ad_app_open_max";
    case AdType::INTERSTITIAL_LIMITED:
      return "ad_limited_interstitial";
  }
  return nullptr;
}

const char* eventName(BannerAdTypes adType) {
  switch (adType) {
    case BannerAdTypes::BANNER:
      return "ad_banner";
    case BannerAdTypes::ADAPTIVE:
      return "ad_adaptive_banner";
    case BannerAdTypes::NATIVE:
      return "ad_native";
    // Other banner kinds have no event, and the null makes AdAnalysis send nothing.
    default:
      return nullptr;
  }
}

}  // namespace

// The two enum overloads test sendAnalytics and look up the name, then pass it to the string
// overload, which does the logging. A null name ends here without an event.
void VantleAnalysisManager::AdAnalysis(AdType adType) {
  if (!sendAnalytics) return;
  if (const char* name = eventName(adType)) AdAnalysis(std::string(name));
}

void VantleAnalysisManager::AdAnalysis(BannerAdTypes adType) {
  if (!sendAnalytics) return;
  if (const char* name = eventName(adType)) AdAnalysis(std::string(name));
}

// Does not look at sendAnalytics itself, so a direct caller that must respect the switch has to
// test it first. A standard exception from the analytics service is logged and goes no further.
void VantleAnalysisManager::AdAnalysis(const std::string& adType) {
  ServiceHub& services = hub();
  try {
    services.analytics().logEvent(adType);
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
}

void VantleAnalysisManager::PaidAdAnalytics(const services::MediationImpressionData& impressionData) {
  // The second test asks whether a revenue is present, not whether it is above zero, so a present
  // revenue of 0 is still reported.
  if (!sendAnalytics || !impressionData.revenue) return;
  ServiceHub& services = hub();
  const double revenue = *impressionData.revenue;
  // An analytics failure must not keep the revenue from the attribution service.
  try {
    services.analytics().logEvent("ad_impression", {{"ad_platform", std::string(kMediationPlatform)},
                                                    {"ad_source", impressionData.adNetwork},
                                                    {"ad_unit_name", impressionData.adUnit},
                                                    {"ad_format", impressionData.instanceName},
                                                    {"currency", std::string("USD")},
                                                    {"value", revenue}});
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
  services::AdRevenueReport report;
  report.monetizationNetwork = impressionData.adNetwork;
  report.mediationNetwork = services::AttributionMediationNetwork::MediationSdk;
  report.revenue = revenue;
  report.currency = "USD";
  // Uses the same unit and format values as the analytics event above, so the two reports describe
  // the impression alike.
  report.additionalParameters = {{"ad_unit_name", impressionData.adUnit}, {"ad_format", impressionData.instanceName}};
  services.attribution().logAdRevenue(report);
}

std::string VantleAnalysisManager::getAdValue(const std::string& adFormat) {
  // The default has to be a readable number: "0" parses as zero, while an empty text would be
  // refused by Decimal::parse and stop the sum from ever starting.
  return engine().store().getString(kRevenueCacheKey + adFormat, "0");
}

void VantleAnalysisManager::setAdValue(const std::string& adFormat, const std::string& value) {
  engine().store().setString(kRevenueCacheKey + adFormat, value);
}

// Collects small payments per format and sends an analytics event once their sum reaches 0.01.
// With three impressions of 4000 micros (0.004 each) the stored sum goes to 0.004, then 0.008; the
// third makes 0.012, which is sent as the event value, and the sum starts again at "0".
void VantleAnalysisManager::PaidAdAnalytics(const std::string& adFormat, const services::ResponseInfo* responseInfo,
                                            const services::AdValue* adValue) {
  if (!adValue || !responseInfo || !sendAnalytics) return;
  // Computed in single precision, then taken as the decimal of its 7 significant digits.
  const float amount = static_cast<float>(adValue->valueMicros) / 1000000.0f;
  const std::optional<Decimal> impression = Decimal::fromFloat(amount);
  if (!impression) {
    engine::log::error("Paid event value " + std::to_string(adValue->valueMicros) + " is not a number");
    return;
  }
  engine::log::info("currentImpressionRevenue    " + impression->toString());

  const std::string cacheText = getAdValue(adFormat);
  std::string error;
  const std::optional<Decimal> previous = Decimal::parse(cacheText, &error);
  // An unreadable sum is left in the store instead of being replaced by zero, so the text stays
  // available; until it is corrected, impressions of this format end here.
  if (!previous) {
    engine::log::error(std::string("Revenue cache ") + kRevenueCacheKey + adFormat +
                       " is unreadable, kept as it is: " + error);
    return;
  }
  engine::log::info("previousTroasCache    " + previous->toString());
  const std::optional<Decimal> current = previous->plus(*impression);
  if (!current) {
    engine::log::error(std::string("Revenue cache ") + kRevenueCacheKey + adFormat + " would overflow, kept as it is");
    return;
  }
  engine::log::info("currentTroasCache    " + current->toString());

  // Parsed once, on the first call that gets this far. The dereference relies on the literal being
  // valid decimal text, so keep it so when changing the threshold.
  static const Decimal kThreshold = *Decimal::parse("0.01");
  // Strictly less: a sum of exactly 0.01 is already sent.
  if (*current < kThreshold) {
    setAdValue(adFormat, current->toString());
    return;
  }
  ServiceHub& services = hub();
  try {
    services.analytics().logEvent("ad_impression", {{"value", current->toDouble()},
                                                    {"currency", adValue->currencyCode},
                                                    {"precision", std::string(services::toString(adValue->precision))},
                                                    {"network", responseInfo->mediationAdapterClassName}});
    // Reset only after logEvent has returned. If it throws, the stored sum stays as it was before
    // this impression, and the earlier amounts are carried on to the next one.
    setAdValue(adFormat, "0");
    services::AdRevenueReport report;
    report.monetizationNetwork = responseInfo->mediationAdapterClassName;
    report.mediationNetwork = services::AttributionMediationNetwork::AdMob;
    report.revenue = impression->toDouble();
    report.currency = adValue->currencyCode;
    // The adapter details may be absent; the unit name is then reported as empty text.
    const std::string adUnitName = responseInfo->loadedAdapterResponseInfo
                                       ? responseInfo->loadedAdapterResponseInfo->adSourceInstanceName
                                       : std::string();
    report.additionalParameters = {{"ad_unit_name", adUnitName}, {"ad_format", adFormat}};
    services.attribution().logAdRevenue(report);
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
}

}  // namespace plugin
