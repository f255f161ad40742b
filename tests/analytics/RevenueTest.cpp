/*
 * Checks how paid ad impressions become analytics events and attribution reports. AdMob revenue is
 * added to a cache in the store, one per ad format, until the sum reaches one cent; then the sum
 * goes out as an event, the last impression's revenue is attributed and the cache returns to "0".
 * Mediation impressions skip the cache and are reported singly. The tests drive the analysis
 * component directly and read the calls recorded by the sandbox services, the store and the log.
 */
#include <gmock/gmock.h>

#include "AnalyticsScene.h"
#include "services/admob/AdmobTypes.h"
#include "services/analytics/SandboxAnalytics.h"
#include "services/mediation/MediationSdk.h"

using namespace analytics_test;
using testing::ElementsAre;
using AdType = plugin::AdController::AdType;
using BannerAdTypes = plugin::AdController::BannerAdTypes;

namespace {

class Revenue : public AnalyticsScene {
 protected:
  void SetUp() override {
    build({.adController = false, .deviceSettings = false, .fetchOnInitialized = false});
    response.mediationAdapterClassName = "SandboxAdapter";
    // The optional adapter info must hold a value before the next line writes through it.
    response.loadedAdapterResponseInfo = services::AdapterResponseInfo{};
    response.loadedAdapterResponseInfo->adSourceInstanceName = "sandbox instance";
  }
  // Revenue is given in millionths of the currency unit, so 4000 stands for 0.004.
  void paid(const std::string& format, std::int64_t micros) {
    services::AdValue value;
    value.valueMicros = micros;
    value.precision = services::AdValuePrecision::Precise;
    analysis->PaidAdAnalytics(format, &response, &value);
  }
  // The fallback "(none)" keeps a cache that was never written apart from one that holds "0" or an
  // empty text.
  std::string cache(const std::string& format) { return eng.store().getString("tROAS" + format, "(none)"); }
  // Returns every logged event and not just ad_impression, so any extra event changes the counts
  // the tests expect.
  std::vector<services::CallRecord> impressions() { return calls("analytics", "logEvent"); }
  // An event's parameters as the sandbox records them: a list in the order they were given.
  static nlohmann::json parameters(std::initializer_list<std::pair<const char*, nlohmann::json>> named) {
    // JSON arrays compare in order, so a test using this list also fixes the order of the
    // parameters.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, value] : named) list.push_back({{"name", name}, {"value", value}});
    return list;
  }
  std::vector<services::CallRecord> revenueReports() { return calls("attribution", "logAdRevenue"); }
  // Queues a single failing outcome. The next event uses it up and later ones succeed again.
  void throwOnNextEvent() {
    services::AnalyticsOutcome outcome;
    outcome.error = "analytics not ready";
    hub.sandboxAnalytics().eventOutcomes().push(outcome);
  }

  services::ResponseInfo response;
};

}  // namespace

TEST_F(Revenue, SmallImpressionsAccumulateAndTheBatchIsReportedOnceAtOneCent) {
  // Two impressions of 0.004 make 0.008, which is under 0.01 and is only stored. The third makes
  // 0.012, so the event carries 0.012 and the cache starts again from "0".
  paid("INTERSTITIAL", 4000);
  paid("INTERSTITIAL", 4000);
  EXPECT_EQ(cache("INTERSTITIAL"), "0.008");
  EXPECT_TRUE(impressions().empty());
  EXPECT_TRUE(revenueReports().empty());
  paid("INTERSTITIAL", 4000);
  EXPECT_EQ(cache("INTERSTITIAL"), "0");
  const auto events = impressions();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].args.at("event"), "ad_impression");
  EXPECT_EQ(
      events[0].args.at("parameters"),
      parameters({{"value", 0.012}, {"currency", "USD"}, {"precision", "Precise"}, {"network", "SandboxAdapter"}}));
  const auto reports = revenueReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].args.at("revenue"), 0.004) << "only the last impression's own revenue is attributed";
  EXPECT_EQ(reports[0].args.at("mediationNetwork"), "admob");
  EXPECT_EQ(reports[0].args.at("monetizationNetwork"), "SandboxAdapter");
  EXPECT_EQ(reports[0].args.at("additionalParameters"),
            (nlohmann::json{{"ad_format", "INTERSTITIAL"}, {"ad_unit_name", "sandbox instance"}}));
  EXPECT_TRUE(logs.contains("currentImpressionRevenue    0.004"));
  EXPECT_TRUE(logs.contains("previousTroasCache    0.008"));
  EXPECT_TRUE(logs.contains("currentTroasCache    0.012"));
}

TEST_F(Revenue, FormatsKeepSeparateCachesAndZeroOrLargeValuesBehave) {
  // The two formats together hold 0.008 and the next BANNER call adds nothing, so no batch is due.
  // The OPEN_AD impression of 0.025 empties only its own cache.
  paid("BANNER", 3000);
  paid("REWARDED", 5000);
  paid("BANNER", 0);
  EXPECT_EQ(cache("BANNER"), "0.003") << "a zero impression stores the unchanged cache";
  EXPECT_EQ(cache("REWARDED"), "0.005");
  paid("OPEN_AD", 25000);
  EXPECT_EQ(cache("OPEN_AD"), "0") << "one impression of a cent or more is reported at once";
  ASSERT_EQ(revenueReports().size(), 1u);
  EXPECT_EQ(revenueReports()[0].args.at("revenue"), 0.025);
  EXPECT_EQ(cache("BANNER"), "0.003");
}

TEST_F(Revenue, NothingIsTouchedWithoutAValueAResponseOrPermission) {
  services::AdValue value;
  value.valueMicros = 50000;
  // Permission is still on for these two calls, so the null argument alone has to stop them.
  analysis->PaidAdAnalytics("BANNER", nullptr, &value);
  analysis->PaidAdAnalytics("BANNER", &response, nullptr);
  analysis->sendAnalytics = false;
  // With 0.009 stored, an impression of 0.05 would pass the threshold and reset the cache if
  // permission were checked too late. The absent revenue line in the log shows that the call ends
  // before that step.
  eng.store().setString("tROASBANNER", "0.009");
  paid("BANNER", 50000);
  EXPECT_EQ(cache("BANNER"), "0.009");
  EXPECT_TRUE(impressions().empty());
  EXPECT_TRUE(revenueReports().empty());
  EXPECT_FALSE(logs.containsSubstring("currentImpressionRevenue"));
}

TEST_F(Revenue, AnUnreadableCacheFailsBeforeAnyEventAndKeepsItsText) {
  // The 300 nines come to about 1e300, which is beyond a float but still within a double.
  for (const std::string& text : {std::string("0,004"), std::string("lots"), std::string(""), std::string(300, '9')}) {
    eng.store().setString("tROASBANNER", text);
    // This impression of 0.05 would be due at once on its own. If unreadable text counted as zero,
    // an event would go out and the text would be replaced by "0".
    paid("BANNER", 50000);
    EXPECT_EQ(cache("BANNER"), text);
  }
  EXPECT_TRUE(impressions().empty());
  EXPECT_TRUE(logs.containsSubstring("Revenue cache tROASBANNER is unreadable, kept as it is"));
}

TEST_F(Revenue, AnAnalyticsFailureAtTheThresholdKeepsTheBatchForLater) {
  eng.store().setString("tROASREWARDED", "0.008");
  throwOnNextEvent();
  // 0.008 plus 0.004 reaches the threshold, but the event fails. Neither the reset nor the
  // attribution report may happen, since both depend on the event having been sent.
  paid("REWARDED", 4000);
  EXPECT_TRUE(logs.contains("analytics not ready"));
  EXPECT_EQ(cache("REWARDED"), "0.008") << "not reset: the event was not sent";
  EXPECT_TRUE(revenueReports().empty());
  // The stored value is still 0.008, so this impression brings the sum to 0.012 again, not 0.016.
  paid("REWARDED", 4000);
  EXPECT_EQ(cache("REWARDED"), "0");
  // The failed event is recorded as well, so the one that was sent has to be taken from the end.
  EXPECT_EQ(impressions().back().args.at("parameters").at(0), parameters({{"value", 0.012}}).at(0));
}

TEST_F(Revenue, MediationImpressionsAreReportedOneByOne) {
  // 0.0042 is well under a cent, yet it is reported at once because this overload doesn't collect
  // a batch.
  services::MediationImpressionData impression{"sandbox", "interstitial", "sandbox-instance", 0.0042};
  analysis->PaidAdAnalytics(impression);
  ASSERT_EQ(impressions().size(), 1u);
  EXPECT_EQ(impressions()[0].args.at("parameters"), parameters({{"ad_platform", "ironSource"},
                                                                {"ad_source", "sandbox"},
                                                                {"ad_unit_name", "interstitial"},
                                                                {"ad_format", "sandbox-instance"},
                                                                {"currency", "USD"},
                                                                {"value", 0.0042}}));
  ASSERT_EQ(revenueReports().size(), 1u);
  EXPECT_EQ(revenueReports()[0].args.at("mediationNetwork"), "mediationSdk");
  EXPECT_EQ(revenueReports()[0].args.at("additionalParameters"),
            (nlohmann::json{{"ad_format", "sandbox-instance"}, {"ad_unit_name", "interstitial"}}));

  impression.revenue.reset();
  analysis->PaidAdAnalytics(impression);
  // Unlike the AdMob path, a failed event doesn't hold back attribution here. The first and third
  // impressions are attributed and the one without revenue is not, which gives two reports.
  throwOnNextEvent();
  impression.revenue = 0.001;
  analysis->PaidAdAnalytics(impression);
  EXPECT_EQ(revenueReports().size(), 2u) << "no revenue, no report; an analytics failure still attributes";
}

TEST_F(Revenue, ShowAndBannerEventsFollowTheirTables) {
  // Sixteen enum values are tried and eleven events result, so not every value has an event; those
  // without one must be passed over silently.
  for (int t = 0; t <= 9; ++t) analysis->AdAnalysis(static_cast<AdType>(t));
  for (int t = 0; t <= 5; ++t) analysis->AdAnalysis(static_cast<BannerAdTypes>(t));
  EXPECT_THAT(events(), ElementsAre("ad_static", "ad_interstitial", "ad_rewarded", "ad_rewarded_interstitial",
                                    "ad_no_reward", "ad_app_open", "ad_app_open_max", "ad_limited_interstitial",
                                    "ad_banner", "ad_adaptive_banner", "ad_native"));
  EXPECT_TRUE(impressions()[0].args.at("parameters").empty());
  throwOnNextEvent();
  analysis->AdAnalysis(AdType::REWARDED);
  EXPECT_TRUE(logs.contains("analytics not ready"));
  analysis->sendAnalytics = false;
  analysis->AdAnalysis(AdType::INTERSTITIAL);
  analysis->AdAnalysis(BannerAdTypes::BANNER);
  // The eleven events from the loops and the recorded failed one make twelve. The two calls made
  // without permission add nothing.
  EXPECT_EQ(events().size(), 12u);
}
