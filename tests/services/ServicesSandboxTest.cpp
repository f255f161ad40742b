/*
 * Drives the sandbox services from JSON settings and checks what they hand back, log or show. The
 * fixture tests build each service on one shared context and configure it before use. Requests
 * finish only once time has moved on, so those tests call settle() between asking and reading the
 * result. Problems in the settings gather in a ConfigErrors list that the tests then examine. The
 * last two tests need no fixture: they cover deployment ids and heap figures.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "SandboxFixture.h"
#include "services/analytics/SandboxAnalytics.h"
#include "services/analytics/SandboxAppServices.h"
#include "services/core/ServiceError.h"
#include "services/deployment/DeploymentIds.h"
#include "services/device/SandboxDeviceInfo.h"
#include "services/gc/AllocatorGarbageCollector.h"
#include "services/mediation/SandboxMediationSdk.h"
#include "services/network/SandboxReachability.h"
#include "services/review/SandboxInAppReview.h"

using namespace servicestest;
using testing::ElementsAre;

// Adds nothing to the fixture and only gives these tests a suite name of their own; gtest builds a
// fresh instance for each test.
class Sandboxes : public SandboxTest {};

TEST_F(Sandboxes, DependencyCheckTakesQueuedStatusesThenTheDefault) {
  services::SandboxAppServices app{context};
  // The "next" array is a queue used up one entry per call: the first check gets 3, the second
  // faults, and the third finds the queue empty and falls back to the default 0.
  configure(app, {{"dependencyStatus", {{"default", 0}, {"next", {3, {{"faulted", "play services missing"}}}}}}});
  std::vector<std::string> results;
  for (int i = 0; i < 3; ++i) {
    auto check = app.checkAndFixDependencies();
    // The outcome is already fixed by the settings, yet the check must stay pending until settle()
    // runs, so callers cannot rely on an immediate answer.
    EXPECT_FALSE(check->isDone());
    settle();
    results.push_back(check->isFaulted() ? "faulted: " + check->error()
                                         : std::to_string(static_cast<int>(check->result())));
  }
  EXPECT_THAT(results, ElementsAre("3", "faulted: play services missing", "0"));
}

TEST_F(Sandboxes, AnalyticsRecordsEventsWithTypedParametersAndCanThrow) {
  services::SandboxAnalytics analytics{context};
  // "ok" lets the first event through and the error entry makes the second one throw; the third
  // call finds the queue empty and succeeds.
  configure(analytics, {{"events", {{"next", {"ok", {{"error", "not initialised"}}}}}}});
  analytics.logEvent("Levels", "LevelStarted", "4");
  EXPECT_THROW(analytics.logEvent("Levels", "Skipped", 3), services::ServiceError);
  analytics.logEvent("ad_impression",
                     {{"value", 0.012}, {"currency", std::string("USD")}, {"amount", std::int64_t{2}}});

  const auto calls = context.log.find("analytics", services::CallKind::Call);
  // Three calls, because the one that threw is logged as well. ASSERT stops the test here, since
  // the indexing below would otherwise run past the end.
  ASSERT_EQ(calls.size(), 3u);
  // The value's type survives logging: the string "4" stays a JSON string, while the integer 3 in
  // the next call stays a number.
  EXPECT_EQ(calls[0].args["parameters"], nlohmann::json::parse(R"([{"name": "LevelStarted", "value": "4"}])"));
  EXPECT_EQ(calls[1].args["parameters"], nlohmann::json::parse(R"([{"name": "Skipped", "value": 3}])"));
  EXPECT_EQ(calls[1].args["thrown"], "not initialised");
  // In the order given, not sorted by name.
  EXPECT_EQ(calls[2].args["parameters"],
            nlohmann::json::parse(R"([{"name": "value", "value": 0.012}, {"name": "currency", "value": "USD"},
                                        {"name": "amount", "value": 2}])"));
}

TEST_F(Sandboxes, ReviewRequestErrorOrPromptThatEndsWhenClosed) {
  services::SandboxInAppReview review{context};
  // The extra braces make "next" a one-entry array holding an object; with one pair fewer it would
  // be the object itself. A null autoCloseSeconds leaves the prompt open until it is clicked.
  configure(review, {{"request", {{"next", {{{"error", "Play Store missing"}}}}}}, {"autoCloseSeconds", nullptr}});
  auto failed = review.requestReviewFlow();
  settle();
  EXPECT_EQ(failed->error(), "Play Store missing");

  // The queued error is spent, so this second request succeeds and yields the result that
  // launchReviewFlow() needs.
  auto request = review.requestReviewFlow();
  settle();
  ASSERT_TRUE(request->isCompleted());
  auto launch = review.launchReviewFlow(request->result());
  settle(1.0, 10);
  ASSERT_NE(context.presentation.topOverlay(), nullptr);
  EXPECT_EQ(context.presentation.topOverlay()->kind, services::OverlayKind::ReviewPrompt);
  EXPECT_FALSE(launch->isDone()) << "waits for the user";
  context.presentation.clickOverlay();
  settle();
  EXPECT_TRUE(launch->isCompleted());
}

TEST_F(Sandboxes, ReachabilityFollowsItsTimelineInRealTimeAndCodeOverrides) {
  services::SandboxReachability network{context};
  configure(network, {{"default", "carrier"},
                      {"timeline", {{{"at", 10}, {"state", "notReachable"}}, {{"at", 20}, {"state", "localArea"}}}}});
  using services::NetworkReachability;
  std::vector<NetworkReachability> seen;
  // The times rise because pumpTo() moves the clock to a given point. 10 and 20 fall exactly on
  // timeline entries, which shows that an entry applies from its own time onward; 15 shows that it
  // holds until the next one.
  for (double t : {0.0, 10.0, 15.0, 20.0}) {
    pumpTo(t);
    seen.push_back(network.reachability());
  }
  // At 20 the timeline says localArea, so reading NotReachable straight afterwards proves that the
  // value set from code wins, without another pump.
  network.set(NetworkReachability::NotReachable);
  seen.push_back(network.reachability());
  EXPECT_THAT(seen, ElementsAre(NetworkReachability::ReachableViaCarrierDataNetwork, NetworkReachability::NotReachable,
                                NetworkReachability::NotReachable, NetworkReachability::ReachableViaLocalAreaNetwork,
                                NetworkReachability::NotReachable));
}

TEST_F(Sandboxes, BadSettingsAreReportedWithTheirPathAndKeepTheDefaults) {
  services::SandboxMediationSdk mediation{context};
  services::SandboxDeviceInfo device{context};
  // Both child readers report into this one list, so its order follows the configure() calls:
  // mediation first, then device.
  services::ConfigErrors errors;
  const services::ConfigReader root(
      {{"mediation", {{"interstitial", {{"default", "fil"}, {"countdownSeconds", "five"}}}}},
       {"device", {{"batteryLevel", 3}, {"systemMemoryMB", 1536}}}},
      "sandbox", errors);
  mediation.configure(root.child("mediation"));
  device.configure(root.child("device"));
  // Each entry starts with the full path, built from the root name "sandbox" and the child keys.
  // The first is matched by its start only, which leaves the rest of that message free to change.
  EXPECT_THAT(errors,
              ElementsAre(testing::StartsWith("sandbox.mediation.interstitial.default: unknown advert outcome \"fil\""),
                          "sandbox.mediation.interstitial.countdownSeconds: expected a number",
                          "sandbox.device.batteryLevel: expected a fraction from 0 to 1"));
  EXPECT_EQ(mediation.interstitialSettings().outcomes.defaultOutcome().result, services::AdResult::Fill);
  EXPECT_DOUBLE_EQ(mediation.interstitialSettings().countdownSeconds, 5.0);
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.8f);
  EXPECT_EQ(device.systemMemorySizeMB(), 1536) << "the good keys still apply";
}

TEST_F(Sandboxes, ShippedDefaultsFileParsesCleanlyAndItsDeploymentValuesHaveTheRightForm) {
  std::ifstream file(std::string(LONGARM_SOURCE_DIR) + "/content/settings/services.json");
  ASSERT_TRUE(file) << "content/settings/services.json";
  const nlohmann::json settings = nlohmann::json::parse(file);
  services::ConfigErrors errors;
  const services::ConfigReader sandbox(settings.at("sandbox"), "sandbox", errors);
  context.configure(sandbox);
  services::SandboxMediationSdk mediation{context};
  mediation.configure(sandbox.child("mediation"));
  services::SandboxReachability network{context};
  network.configure(sandbox.child("reachability"));
  services::SandboxDeviceInfo device{context};
  device.configure(sandbox.child("device"));
  std::ifstream adsFile(std::string(LONGARM_SOURCE_DIR) + "/content/settings/ads.json");
  ASSERT_TRUE(adsFile) << "content/settings/ads.json";
  const services::DeploymentIds ids =
      services::DeploymentIds::fromSettings(nlohmann::json::parse(adsFile).at("ads"), errors);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(ids.appKey.size(), 9u);
  EXPECT_NE(ids.appOpenTierIds[0], ids.appOpenTierIds[1]);
  EXPECT_DOUBLE_EQ(mediation.rewardedSettings().countdownSeconds, 15.0);
}

TEST(DeploymentIds, AbsentKeysAreEmptyAndMalformedValuesAreKeptAndReported) {
  services::ConfigErrors errors;
  // A null JSON value counts as having no keys at all, which is not an error.
  const services::DeploymentIds none = services::DeploymentIds::fromSettings(nlohmann::json(), errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(none.appKey.empty() && none.admobBannerId.empty() && none.testDeviceIds.empty());

  const services::DeploymentIds bad = services::DeploymentIds::fromSettings(
      {{"appKey", "ABC"}, {"admob", {{"bannerId", "ca-app-pub-1/2"}, {"testDeviceIds", {"SIMULATOR", "abc"}}}}},
      errors);
  EXPECT_EQ(bad.appKey, "ABC");
  EXPECT_EQ(bad.admobBannerId, "ca-app-pub-1/2");
  // Three errors for four values: reading carries on after a malformed one instead of stopping
  // there.
  EXPECT_EQ(errors.size(), 3u);
}

TEST(AllocatorGarbageCollector, UsedHeapCountsWhatTheAllocatorHandsOut) {
  services::AllocatorGarbageCollector gc;
  const std::int64_t before = gc.usedHeapSizeBytes();
  ASSERT_GT(before, 0) << "the allocator's statistics are available";
  // 16 << 20 is 16,777,216 bytes, large enough to stand out from small allocations made in
  // between.
  auto block = std::make_unique<char[]>(16 << 20);
  block[0] = 1;
  EXPECT_GE(gc.usedHeapSizeBytes(), before + (16 << 20));
  block.reset();
  gc.collect();
  // Compared with the raised level rather than with the starting figure, because other small
  // allocations may still be held.
  EXPECT_LT(gc.usedHeapSizeBytes(), before + (16 << 20));
  gc.setAutomaticCollection(false);
  EXPECT_FALSE(gc.automaticCollection());
}
