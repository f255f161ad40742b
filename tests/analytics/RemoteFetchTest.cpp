/*
 * Follows the analysis manager from start-up through a remote fetch, using sandbox services with
 * scripted outcomes. Start-up grants consent, checks dependencies and raises the initialized
 * event; a fetch is started by a call bound to that event or made directly. Fetched values are
 * written into a table of entries, whose own events fire as they change, and are then handed to
 * the ad controller's subscribers. Server values and outcomes have to be queued before the step
 * that consumes them, and time moves only when a test runs frames or seconds.
 */
#include <gmock/gmock.h>

#include "AnalyticsScene.h"
#include "services/analytics/SandboxAppServices.h"

namespace analytics_test {
ENGINE_COMPONENT(RemoteSwitchRecorder)
}

using namespace analytics_test;
using testing::ElementsAre;

namespace {

// The 60 seconds are filled in for each reason, but the tests look at them only for a throttled
// fetch.
services::FetchOutcome failure(services::FetchFailureReason reason) {
  services::FetchOutcome o;
  o.result = services::FetchOutcome::Result::Failure;
  o.reason = reason;
  o.throttleSeconds = 60;
  return o;
}

class RemoteFetch : public AnalyticsScene {
 protected:
  // Replaces what the sandbox server will answer; call it before the fetch runs.
  void serve(std::vector<std::pair<std::string, std::string>> pairs) {
    hub.sandboxRemoteConfig().setServerValues(serverValues(std::move(pairs)));
  }
  plugin::RemoteDataList& table() { return analysis->remote_Data; }
  // Collects each hand-over for the whole test, across rebuilt managers. It is declared before the
  // subscription so that it exists by the time the callback can fill it.
  std::vector<services::ConfigValues> handedOver;
  services::SubscriptionId handOver = plugin::AdController::shared(eng).onFirebaseRemoteConfigSuccess.subscribe(
      [this](const services::ConfigValues& v) { handedOver.push_back(v); });
};

}  // namespace

TEST_F(RemoteFetch, ReadersSeeTheConfiguredDefaultsUntilAFetchAndTheDeviceEntriesFollowThem) {
  build({.fetchOnInitialized = false});
  eng.frame();
  // Eight configured entries, then the two device entries appended at indexes 8 and 9.
  ASSERT_EQ(table().size(), 10u);
  EXPECT_TRUE(table()[0].DefaultValue_Boolean);
  EXPECT_EQ(table()[3].DefaultValue_Number, 3);
  EXPECT_EQ(table()[7].DefaultValue_Number, 30);
  EXPECT_EQ(table()[8].name, "Device_Settings");
  EXPECT_EQ(&table()[8], analysis->remote_adsSettings.get()) << "the field and the list hold one entry";
  EXPECT_EQ(table()[9].name, "LowEndDevices");
  EXPECT_EQ(table()[9].DefaultValue_Json, R"({"Devices":[]})");
  EXPECT_TRUE(logs.contains("Defaul Device Json Settings " + table()[8].DefaultValue_Json));
  EXPECT_TRUE(logs.contains("Defaul Low End Json Settings {\"Devices\":[]}"));
  // The other tests see a fetch finish within two seconds, so three are enough to show that none
  // was started.
  seconds(3);
  EXPECT_TRUE(calls("remoteConfig", "fetch").empty()) << "nothing in the code starts a fetch";
  EXPECT_EQ(table()[7].DefaultValue_Number, 30);
}

TEST_F(RemoteFetch, StartUpGrantsConsentChecksDependenciesThenRaisesInitialized) {
  build({.fetchOnInitialized = false});
  // The bound call is replaced after build but before the first frame, so it is in place when the
  // event is raised. sendAnalytics is forced to false so that finding it true later proves
  // start-up set it.
  analysis->OnFirebaseInitialized.calls = {bound("fetchStarted")};
  analysis->sendAnalytics = false;
  eng.frame();
  const auto consent = calls("analytics", "setConsent");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_EQ(consent[0].args.at("consent").size(), 4u);
  EXPECT_TRUE(logs.contains("Checking Dependencies"));
  EXPECT_TRUE(recorder->received.empty()) << "the dependency check is still running";
  seconds(1);
  EXPECT_THAT(recorder->received, ElementsAre("initialized"));
  EXPECT_TRUE(analysis->sendAnalytics);
  EXPECT_TRUE(
      logs.contains("<color=green>=================> Firebase Initialized Successfully =================></color>"));
  EXPECT_EQ(calls("crashReporting").size(), 1u);
}

TEST_F(RemoteFetch, ASecondManagerArrivingLaterDestroysItselfAndStartsNothing) {
  build({.fetchOnInitialized = false});
  seconds(1);
  // Counted once the first manager has settled, so any service call made by the copy would raise
  // the number.
  const std::size_t callsBefore = hub.context().log.records().size();
  const std::size_t tableBefore = table().size();

  engine::Object& copy = eng.world().createObject("Plugin (copy)");
  // The copy stays inactive while its table is filled, so it wakes up fully configured, as a real
  // copy would.
  copy.setActive(false);
  configureTable(copy.addComponent<plugin::VantleAnalysisManager>());
  copy.setActive(true);
  seconds(1);
  EXPECT_EQ(eng.world().find("Plugin (copy)"), nullptr);
  EXPECT_EQ(plugin::VantleAnalysisManager::instance(eng), analysis);
  EXPECT_EQ(hub.context().log.records().size(), callsBefore) << "no consent call, no dependency check";
  EXPECT_EQ(logs.count("Checking Dependencies"), 1u);
  EXPECT_EQ(table().size(), tableBefore);
}

TEST_F(RemoteFetch, FailedOrBrokenDependencyChecksStillRaiseInitialized) {
  services::DependencyOutcome missing;
  missing.status = services::DependencyStatus::UnavailableMissing;
  services::DependencyOutcome broken;
  broken.fault = "no services on this device";
  // The first outcome finishes with a bad status, the second breaks with an error text. Either way
  // the initialized event must come, since a fetch may be bound to it, while sendAnalytics stays
  // as it was.
  for (const services::DependencyOutcome& outcome : {missing, broken}) {
    hub.sandboxAppServices().dependencyOutcomes().push(outcome);
    build({.fetchOnInitialized = false});
    analysis->OnFirebaseInitialized.calls = {bound("fetchStarted")};
    analysis->sendAnalytics = false;
    seconds(1);
    EXPECT_THAT(recorder->received, ElementsAre("initialized"));
    EXPECT_FALSE(analysis->sendAnalytics) << "keeps its value";
    engine::destroy(*pluginObject);
    eng.frame();
  }
  EXPECT_TRUE(logs.contains("=================> Firebase Initialization Failed =================>"));
  EXPECT_TRUE(logs.containsSubstring("no services on this device"));
}

TEST_F(RemoteFetch, ASuccessfulFetchWritesMatchingEntriesRaisesTheirEventsAndHandsAllValuesOver) {
  serve({{"banner_enabled", "false"}, {"banner_loop", "-3.7"}, {"interstitial_cooldown", "12.9"}, {"unused_key", "1"}});
  build();
  seconds(2);
  EXPECT_FALSE(table()[1].DefaultValue_Boolean);
  // Fractions are cut toward zero: -3.7 gives -3, not -4, and 12.9 gives 12.
  EXPECT_EQ(table()[5].DefaultValue_Number, -3);
  EXPECT_EQ(table()[7].DefaultValue_Number, 12);
  EXPECT_TRUE(table()[0].DefaultValue_Boolean) << "no key, default kept";
  // Bound calls get the entry's value; then the config event follows the applied values.
  EXPECT_THAT(recorder->received, ElementsAre("truth false", "number -3", "number 12", "config"));
  ASSERT_EQ(handedOver.size(), 1u);
  // The hand-over carries the full set from the server, including the key that matches no entry.
  EXPECT_EQ(handedOver[0].size(), 4u);
  const int applied = lineIndex("<color=Green><b>Custom Firebase Fetched</b></color>");
  const int ready = lineIndex("Remote data loaded and ready (last fetch time 2027-01-15 08:00:01).");
  // Rules out a missing line first; with a negative index the next comparison could pass for the
  // wrong reason.
  ASSERT_GE(applied, 0);
  EXPECT_GT(ready, applied) << "the values are applied without waiting for activation";
  EXPECT_LT(lineIndex("Fetch completed successfully!"), applied);
  EXPECT_EQ(calls("remoteConfig", "fetch")[0].args.at("cacheExpirationSeconds"), 0.0);
}

TEST_F(RemoteFetch, TheDeviceSettingsEntriesAreUpdatedLikeAnyOtherAndChangeOnlyTheDocumentText) {
  const std::string document = R"({"platform":"Android","allDevicesSettings":{"banner":false}})";
  // "Device" is only the beginning of an entry's name, yet it writes that entry too. It comes
  // first in key order, so the full document overwrites "x"; in the opposite order "x" would
  // remain.
  serve({{"Device_Settings", document}, {"LowEndDevices", R"({"Devices":["Moto"]})"}, {"Device", "x"}});
  build();
  // Read before the fetch. The fetched document turns the banner off, so an unchanged switch shows
  // that the new text was stored but not applied.
  const bool bannerSwitch = plugin::AdConstants::of(eng).showBannerAd;
  seconds(2);
  // Both keys reach the entry, in the service's key order: "Device", then "Device_Settings".
  EXPECT_EQ(analysis->remote_adsSettings->DefaultValue_Json, document);
  EXPECT_EQ(deviceSettings->deviceSettingsJson, document);
  EXPECT_TRUE(logs.contains("<color=Green><b>Android Ads Settings Fetched Sucessfully Data: x</b></color>"));
  EXPECT_TRUE(
      logs.contains("<color=Green><b>Android Ads Settings Fetched Sucessfully Data: " + document + "</b></color>"));
  EXPECT_TRUE(logs.contains(
      "<color=Green><b>Low End Devices Ads Settings Fetched Sucessfully Data: {\"Devices\":[\"Moto\"]}</b></color>"));
  EXPECT_EQ(plugin::AdConstants::of(eng).showBannerAd, bannerSwitch) << "no grading runs again in this launch";
}

TEST_F(RemoteFetch, AFailedFetchKeepsTheTableAndRaisesOnlyTheConfigEvent) {
  struct Case {
    services::FetchFailureReason reason;
    const char* line;
  };
  // Throttled last: the sandbox server then refuses every fetch for a minute.
  const Case cases[] = {{services::FetchFailureReason::Error, "Fetch failed for unknown reason"},
                        {services::FetchFailureReason::Invalid, nullptr},
                        {services::FetchFailureReason::Throttled,
                         "Fetch throttled until 2027-01-15 08:01:0"}};  // a minute after the fetch
  // A served value of 5 would show up in the table if a failed fetch were applied; the entry must
  // stay at 30.
  serve({{"interstitial_cooldown", "5"}});
  for (const Case& c : cases) {
    logs.clear();
    hub.sandboxRemoteConfig().fetchOutcomes().push(failure(c.reason));
    build();
    seconds(2);
    EXPECT_EQ(table()[7].DefaultValue_Number, 30);
    EXPECT_THAT(recorder->received, ElementsAre("config"));
    EXPECT_TRUE(handedOver.empty());
    EXPECT_TRUE(logs.contains("Fetch encountered an error."));
    EXPECT_TRUE(logs.contains("<color=Red><b>Firebase Local Json Activated</b></color>"));
    // An invalid fetch has no line of its own, so it is covered by the count below, which must be
    // 0. The throttled text ends at the tens of seconds, so any second from 00 to 09 matches.
    if (c.line) {
      EXPECT_TRUE(logs.containsSubstring(c.line)) << c.line;
    }
    EXPECT_EQ(logs.count("Fetch failed for unknown reason"), c.reason == services::FetchFailureReason::Error ? 1u : 0u);
    engine::destroy(*pluginObject);
    eng.frame();
  }
}

TEST_F(RemoteFetch, APendingOrCancelledFetchChangesNothing) {
  // A pending result raises no event at all, not even the config event that failed and cancelled
  // fetches raise.
  services::FetchOutcome pending;
  pending.result = services::FetchOutcome::Result::Pending;
  hub.sandboxRemoteConfig().fetchOutcomes().push(pending);
  serve({{"interstitial_cooldown", "5"}});
  build();
  seconds(2);
  EXPECT_TRUE(logs.contains("Latest Fetch call still pending."));
  EXPECT_TRUE(recorder->received.empty());
  EXPECT_EQ(table()[7].DefaultValue_Number, 30);

  services::FetchOutcome cancelled;
  cancelled.result = services::FetchOutcome::Result::Cancelled;
  hub.sandboxRemoteConfig().fetchOutcomes().push(cancelled);
  // A second fetch on the same manager, started directly. The recorder was still empty, so the
  // single "config" below belongs to this one.
  analysis->FetchFireBase();
  seconds(1);
  EXPECT_TRUE(logs.contains("Fetch canceled."));
  EXPECT_THAT(recorder->received, ElementsAre("config")) << "a cancelled task reports a failed fetch";
}

TEST_F(RemoteFetch, ABadRemoteValueStopsTheApplicationWithItsReason) {
  // Values are applied in key order: banner_loop, interstitial_cooldown, rewarded_skip. The
  // second, 1e12, is beyond the 32-bit maximum of 2147483647 and ends the run, so the first stays
  // written, the third is not reached, and nothing is rolled back.
  serve({{"banner_loop", "7"}, {"interstitial_cooldown", "1e12"}, {"rewarded_skip", "false"}});
  build();
  seconds(2);
  EXPECT_EQ(table()[5].DefaultValue_Number, 7) << "applied before the fault";
  EXPECT_EQ(table()[7].DefaultValue_Number, 30) << "the bad value is not written";
  EXPECT_TRUE(table()[6].DefaultValue_Boolean) << "after the fault nothing more is applied";
  EXPECT_TRUE(handedOver.empty());
  const std::string reason = "remote value for \"interstitial_cooldown\": \"1e12\" does not fit a 32-bit whole number";
  EXPECT_TRUE(logs.contains(reason));
  EXPECT_TRUE(logs.contains("<color=Red><b>Firebase Local Json Activated Reason:" + reason + "</b></color>"));
  EXPECT_FALSE(logs.contains("<color=Green><b>Custom Firebase Fetched</b></color>"));
  // The entry applied before the stop still raised its event, and the config event follows even
  // though the run ended early.
  EXPECT_THAT(recorder->received, ElementsAre("number 7", "config"));
}

TEST_F(RemoteFetch, OneManagerPerProcessAndPauseReachesTheMediationSdkTwice) {
  // Asked before anything is built: the result is null and a message is logged, so callers have to
  // check it.
  EXPECT_EQ(plugin::VantleAnalysisManager::instance(eng), nullptr);
  EXPECT_TRUE(logs.contains(
      "VantleAnalysisManager instance is null. Make sure the instance is initialized before accessing it."));
  build({.fetchOnInitialized = false});
  engine::Object& second = eng.world().createObject("Second");
  second.addComponent<plugin::VantleAnalysisManager>();
  eng.frame();
  EXPECT_EQ(plugin::VantleAnalysisManager::instance(eng), analysis);
  EXPECT_FALSE(eng.world().find("Second")) << "the duplicate destroyed its own object";
  eng.setPaused(true);
  // Two objects forward the pause. The duplicate manager is already gone by now; if it had stayed,
  // a third call could appear.
  EXPECT_EQ(calls("mediation", "onApplicationPause").size(), 2u) << "the ad controller and the analysis manager";
}
