// Creation of the controller, the SDK start and readiness, and the mediation banner.
#include "AdsFixture.h"
#include "engine/core/Settings.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/analytics/DeviceSettingsManager.h"
#include "services/ads/AdOutcome.h"

namespace adstest {
namespace {

using plugin::AdConstants;
using plugin::AdController;
using Banner = AdController::BannerAdTypes;
using services::AdOutcome;
using services::AdResult;

class AdStartup : public AdsTest {};

// Compares both the SDK calls and the log lines in exact order, so moving one creation step breaks
// this test even if the end state stays the same.
TEST_F(AdStartup, CreationRunsItsStepsInOrderAndReadinessLoadsTheFirstInterstitial) {
  // A device settings component on the object is asked to grade the device before the SDK starts
  // (this one has no settings template, so it only says so).
  AdController& ads =
      startController(0, [](AdController& c) { c.object().addComponent<plugin::DeviceSettingsManager>(); });
  EXPECT_EQ(AdController::shared(eng).instance.get(), &ads);
  EXPECT_EQ(AdConstants::getGameSession(eng), 1);
  EXPECT_TRUE(ads.object().survivesSceneLoads());
  ASSERT_TRUE(ads.iapInstance);
  EXPECT_EQ(&ads.iapInstance->object(), &ads.object());

  // The whole list is compared, repeats included. The indexes into `calls` below follow it: 2 is
  // setPauseGame, 4 is setConsent and 8 is init, so a new step shifts them.
  const std::vector<std::string> expected{"setMetaData",         "setMetaData",   "setPauseGame",
                                          "setMetaData",         "setConsent",    "setMetaData",
                                          "validateIntegration", "engineVersion", "init"};
  EXPECT_EQ(sdkCalls(), expected);
  const auto calls = hub.context().log.find("mediation", services::CallKind::Call);
  EXPECT_EQ(calls[0].args, (nlohmann::json{{"key", "do_not_sell"}, {"value", "false"}}));
  EXPECT_EQ(calls[1].args, (nlohmann::json{{"key", "is_child_directed"}, {"value", "false"}}));
  EXPECT_EQ(calls[2].args["pause"], true);
  EXPECT_EQ(calls[4].args["consent"], true);
  EXPECT_EQ(calls[8].args["appKey"], eng.settings().get<std::string>("ads.appKey", ""))
      << "the key comes from the settings";

  // Each search begins at the line found before it, which ties the messages to their order. A
  // message that is not found gives -1 and fails the comparisons below.
  const int banner = lineIndex("-------- Initializing Banner ad --------");
  const int interstitial = lineIndex("-------- Initializing interstitial Ad --------", banner);
  const int started = lineIndex("Start adcontroller", interstitial);
  // Only the start of the grading message is matched, so its wording may change. Without such a
  // line `grading` stays -1 and cannot be greater than `started`.
  int grading = -1;
  for (int i = started; grading < 0 && i < static_cast<int>(logs.lines().size()); ++i)
    if (logs.lines()[static_cast<std::size_t>(i)].text.starts_with("DeviceSettingsManager")) grading = i;
  const int sdkStart = lineIndex("-------- Starting the ad SDK --------", started);
  EXPECT_GE(banner, 0);
  EXPECT_GT(interstitial, banner);
  EXPECT_GT(started, interstitial);
  EXPECT_GT(grading, started);
  EXPECT_GT(sdkStart, grading);
  // Exactly one handler per event: 0 would mean creation did not subscribe, 2 that it did so twice
  // and would handle each event double.
  EXPECT_EQ(sdk.events.bannerLoaded.size(), 1u);
  EXPECT_EQ(sdk.events.interstitialClosed.size(), 1u);
  EXPECT_EQ(sdk.events.rewardedGranted.size(), 1u);
  EXPECT_EQ(sdk.events.impressionDataReady.size(), 1u);
  EXPECT_EQ(sdk.events.initializationCompleted.size(), 1u);

  untilReady();
  EXPECT_TRUE(ads.isSdkInitialized);
  EXPECT_TRUE(logs.contains("<color=green>-------- IS SDK INITILIZATION COMPLETE--------</color>"));
  // Readiness alone causes the first interstitial load, while a banner waits for a show call or
  // for showBannerOnIntialization.
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 1);
  EXPECT_EQ(sdkCallCount("loadBanner"), 0) << "no banner until the game asks for one";
  EXPECT_TRUE(logs.contains("-------- Interstitial loaded --------"));
  EXPECT_TRUE(logs.contains("-------- Rewarded ad loaded --------"));

  // Pausing the engine must reach the SDK at once; no frame is run before the log is read, and the
  // pause has to be the latest call.
  eng.setPaused(true);
  const auto pauses = hub.context().log.find("mediation", services::CallKind::Call);
  EXPECT_EQ(pauses.back().name, "onApplicationPause");
  EXPECT_EQ(pauses.back().args["paused"], true);
}

TEST_F(AdStartup, WithAdsRemovedNoBannerHandlersAndNoInterstitialAtReadiness) {
  // Stored before the controller exists, because creation already decides by this flag whether to
  // subscribe the banner handlers.
  eng.store().setInt("ADS_KEY", 0);
  AdController& ads = startController();
  EXPECT_EQ(lineIndex("-------- Initializing Banner ad --------"), -1);
  EXPECT_EQ(sdk.events.bannerLoaded.size(), 0u);
  untilReady();
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 0);
  // Showing is refused with a log line before anything reaches the SDK, so the flag also guards
  // calls made after startup.
  ads.ShowBanner();
  EXPECT_TRUE(logs.contains("-------- Ads Disabled--------"));
  EXPECT_EQ(sdkCallCount("loadBanner"), 0);
}

TEST_F(AdStartup, ASecondControllerDestroysItsObjectAndTouchesNothing) {
  AdController& first = startController();
  untilReady();
  // Both counts are taken once the first controller is ready, so that anything added afterwards
  // comes from the copy.
  const std::size_t callsBefore = hub.context().log.records().size();
  const std::size_t logLinesBefore = logs.lines().size();

  engine::Object& copy = eng.world().createObject("AdPlugin (copy)");
  copy.addComponent<AdController>();
  EXPECT_EQ(hub.context().log.records().size(), callsBefore);
  EXPECT_EQ(logs.lines().size(), logLinesBefore);
  // The copy's object is still there until a frame has run; only then can the lookup by name come
  // back empty.
  eng.frame();
  EXPECT_EQ(eng.world().find("AdPlugin (copy)"), nullptr);
  EXPECT_EQ(AdController::shared(eng).instance.get(), &first);
  // The copy must not count a session or subscribe again: the session stays 1 and each event keeps
  // its single handler.
  EXPECT_EQ(AdConstants::getGameSession(eng), 1);
  EXPECT_EQ(sdk.events.bannerLoaded.size(), 1u);
  EXPECT_EQ(sdk.events.interstitialReady.size(), 1u);
  EXPECT_EQ(sdk.events.initializationCompleted.size(), 1u);
}

class AdBanner : public AdsTest {};

TEST_F(AdBanner, FailedLoadsRetryAfterDoublingDelaysCappedAt64) {
  // Set as the default rather than pushed, so that every retry fails as well and the delays can
  // grow up to the cap.
  sdk.bannerOutcomes().setDefault(AdOutcome::of(AdResult::NoFill));
  AdController& ads = startController();
  untilReady();
  ads.ShowBannerAd(Banner::BANNER);
  // Delays of 2, 4, 8, 16, 32 and 64 s add up to 126 s, so 200 s leaves room to see that the delay
  // after the first 64 does not become 128.
  run(200.0);
  expectBackOff("loadBanner", "bannerLoadFailed");
  EXPECT_TRUE(logs.contains("-------- Banner ad failed to load with error code: No ads to show --------"));
  EXPECT_TRUE(ads.canDestoryBanner);
}

TEST_F(AdBanner, RetriesStopForTheRestOfTheRunOnceABannerHasLoaded) {
  // A pushed outcome is used up by one load: the first attempt fails, and the retry gets the
  // default, a success.
  sdk.bannerOutcomes().push(AdOutcome::of(AdResult::NoFill));
  AdController& ads = startController(0, [](AdController& c) { c.showBannerOnIntialization = true; });
  run(4.0);  // ready, one failure, the retry after 2 s loads
  EXPECT_FALSE(ads.showBannerOnIntialization) << "cleared by the first failure";
  EXPECT_TRUE(ads.isBannerAdShowing);
  EXPECT_FALSE(ads.canDestoryBanner);
  // The successful load resets the counter, so the earlier failure does not lengthen later delays.
  EXPECT_EQ(ads.bannerRetryAttempt, 0);
  EXPECT_TRUE(logs.contains("-------- Banner ad Loaded "));

  // Second half: the loaded banner is taken down and the next load fails, but this time no retry
  // may follow.
  ads.HideBannerAd(Banner::BANNER);
  sdk.bannerOutcomes().push(AdOutcome::of(AdResult::NoFill));
  ads.ShowBannerAd(Banner::BANNER);
  // Counted after the show call, so its own load is included and only a retry could raise the
  // number. The 100 s below exceed even the longest delay of 64 s.
  const int loadsAfterShow = sdkCallCount("loadBanner");
  run(100.0);
  EXPECT_EQ(sdkCallCount("loadBanner"), loadsAfterShow);
  // The failure is still counted, from 0 to 1, although no further load comes of it.
  EXPECT_EQ(ads.bannerRetryAttempt, 1);
  EXPECT_FALSE(ads.isBannerAdShowing);
}

TEST_F(AdBanner, ShowDisplaysALoadedBannerHideDestroysItAndOnlyThreeKindsCount) {
  AdController& ads = startController();
  untilReady();
  ads.ToggleBannerVisibility(true);
  ads.ShowBannerAd(Banner::IDLE_NATIVE);
  ads.ShowBannerAd(Banner::C_BANNER);
  ads.HideBannerAd(Banner::IDLE_NATIVE);
  ads.DestroyBannerAd(Banner::C_BANNER);
  // Counts cannot be negative, so a sum of 0 shows that none of the three calls was made. Neither
  // the two uncounted kinds nor the toggle without a banner reaches the SDK.
  EXPECT_EQ(sdkCallCount("loadBanner") + sdkCallCount("destroyBanner") + sdkCallCount("displayBanner"), 0);

  ads.ShowBannerAd(Banner::NATIVE);
  // Between request and arrival the banner is marked as loading but not yet available; the run
  // below lets the load finish.
  EXPECT_TRUE(ads.isBannerAdisbeingLoaded);
  EXPECT_FALSE(ads.IsBannerAdAvailable());
  run(1.0);
  ASSERT_TRUE(hub.context().presentation.visibleBanner());
  EXPECT_EQ(sdkCallCount("displayBanner"), 1);
  EXPECT_EQ(analyticsEvents().front(), "ad_banner");
  EXPECT_TRUE(ads.IsBannerAdAvailable());

  // The loaded banner serves another kind too: asking for BANNER after NATIVE displays it again,
  // so displays go from 1 to 2 while loads stay at 1.
  ads.ShowBannerAd(Banner::BANNER);
  EXPECT_TRUE(logs.contains("-------- Showing banner ad --------"));
  EXPECT_EQ(sdkCallCount("loadBanner"), 1);
  EXPECT_EQ(sdkCallCount("displayBanner"), 2);

  ads.ToggleBannerVisibility(false);
  EXPECT_TRUE(logs.contains("-------- Hiding Banner ad --------"));
  EXPECT_FALSE(hub.context().presentation.visibleBanner());
  ads.ToggleBannerVisibility(true);
  EXPECT_EQ(sdkCallCount("loadBanner"), 1) << "no banner shown: the toggle does nothing";
  // Hiding destroyed the banner, so showing one now needs a fresh load, the second.
  ads.ShowBannerAd(Banner::ADAPTIVE);
  EXPECT_EQ(sdkCallCount("loadBanner"), 2);
}

TEST_F(AdBanner, AdaptiveBannerFillsTheScreenWidthAtTheConfiguredEdgeWithoutAnInProgressMark) {
  // These fields are set in the setup callback because the banner is requested during
  // initialization, without a show call from the test.
  AdController& ads = startController(0, [](AdController& c) {
    c.isAdaptiveBanner = true;
    c.shouldBannerIgnoreNotchArea = true;
    c.showBannerOnIntialization = true;
    c.bannerPosition = services::MediationBannerPosition::Top;
  });
  run(0.7);
  EXPECT_TRUE(logs.contains("-------- Loading Adaptive ad --------"));
  // Unlike the NATIVE banner in the test above, an adaptive request does not set this mark, so it
  // cannot be used to tell that one is under way.
  EXPECT_FALSE(ads.isBannerAdisbeingLoaded);
  const auto calls = hub.context().log.find("mediation", services::CallKind::Call);
  const auto load = std::find_if(calls.begin(), calls.end(), [](auto& r) { return r.name == "loadBanner"; });
  // Must stay an ASSERT: the lines below dereference `load`, which is not allowed for the end
  // iterator.
  ASSERT_NE(load, calls.end());
  EXPECT_EQ(load->args["adaptive"], true);
  // shouldBannerIgnoreNotchArea is handed on as respectCutouts with the same value, true as true,
  // not inverted.
  EXPECT_EQ(load->args["respectCutouts"], true);
  EXPECT_EQ(load->args["position"], "top");
  EXPECT_FLOAT_EQ(load->args["containerWidth"].get<float>(), 360.0f);
  run(1.0);
  const auto banners = hub.context().presentation.banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].edge, services::ScreenEdge::Top);
  EXPECT_EQ(analyticsEvents().front(), "ad_adaptive_banner");
}

TEST_F(AdBanner, RemovingAdsTakesTheBannerDownAndAPendingRetryDoesNotBringItBack) {
  AdController& ads = startController();
  untilReady();
  ads.ShowBannerAd(Banner::BANNER);
  run(1.0);
  ASSERT_TRUE(hub.context().presentation.visibleBanner());
  // Takes effect inside the call: the banner is gone before another frame runs.
  AdConstants::disableAds(eng);
  EXPECT_FALSE(hub.context().presentation.visibleBanner());
  EXPECT_FALSE(ads.isBannerAdShowing);

  // A run in which the banner never loaded: the retry falls inside the remove-ads purchase.
  ads.canDestoryBanner = true;
  // Ads must be on again or the show would be refused. The flag set just above undoes the effect
  // of the earlier load, which ended retries for the run; without it no retry would be pending to
  // test.
  AdConstants::EnableAds(eng);
  sdk.bannerOutcomes().push(AdOutcome::of(AdResult::NoFill));
  ads.ShowBannerAd(Banner::BANNER);
  // Long enough for the load to fail but shorter than the 2 s before the first retry, so ads are
  // removed while that retry waits.
  run(1.0);
  AdConstants::disableAds(eng);
  const int loads = sdkCallCount("loadBanner");
  // Runs past the moment the retry is due; an unchanged load count shows that it gave up because
  // ads are off.
  run(5.0);
  EXPECT_EQ(sdkCallCount("loadBanner"), loads);
  EXPECT_TRUE(hub.context().presentation.banners().empty());
}

}  // namespace
}  // namespace adstest
