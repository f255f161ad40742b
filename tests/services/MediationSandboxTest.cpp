/*
 * Checks the mediation sandbox by calling it, moving the clock by hand and comparing the events
 * that come out. The fixture records interstitial and rewarded events as short texts in one list,
 * so a test can compare their exact order. Most tests call `start` first, which leaves the SDK
 * initialised, a rewarded video loaded and that list empty. Screen effects are read from the
 * shared context's presentation, and banner callbacks from its call log.
 */
#include <gmock/gmock.h>

#include "SandboxFixture.h"
#include "services/mediation/SandboxMediationSdk.h"

using namespace servicestest;
using services::AdOutcome;
using services::AdResult;
using services::RewardTiming;
using testing::ElementsAre;

class MediationSandbox : public SandboxTest {
 protected:
  // With a latency of 0.5, a pump of 0.5 seconds is one full answer time in all the tests below.
  // Tests compare the whole list, so another subscription here would change what they must expect.
  void SetUp() override {
    context.latencySeconds = 0.5;
    sdk.events.interstitialReady.subscribe([&](const auto&) { seen.push_back("ready"); });
    sdk.events.interstitialLoadFailed.subscribe(
        [&](const services::MediationError& e) { seen.push_back("failed:" + e.description); });
    sdk.events.rewardedGranted.subscribe([&](const auto&, const auto&) { seen.push_back("granted"); });
    sdk.events.rewardedClosed.subscribe([&](const auto&) { seen.push_back("closed"); });
    sdk.events.rewardedOpened.subscribe([&](const auto&) { seen.push_back("opened"); });
    sdk.events.rewardedAvailable.subscribe([&](const auto&) { seen.push_back("available"); });
  }

  // Must run first in a test, because it pumps to absolute times that count from a clock at 0. A
  // failed ASSERT here leaves only this helper, and the test goes on.
  void start() {
    sdk.init("sandbox01");
    pumpTo(0.5);
    ASSERT_TRUE(sdk.isInitialized());
    pumpTo(1.0);  // the first rewarded video loads by itself
    // Drops the `available` of that first video, so tests see just the events they cause.
    seen.clear();
  }

  // The context lives in the base class, so it is built before the SDK that refers to it and
  // destroyed after it.
  services::SandboxMediationSdk sdk{context};
  std::vector<std::string> seen;
};

// Brackets the latency: nothing at 0.49, done at 0.5. Pumping no further also keeps the call log
// to two records.
TEST_F(MediationSandbox, InitCompletesOneLatencyLaterOnlyInsidePump) {
  bool ready = false;
  sdk.events.initializationCompleted.subscribe([&] { ready = true; });
  sdk.init("sandbox01");
  EXPECT_FALSE(ready) << "never from inside the call";
  pumpTo(0.49);
  EXPECT_FALSE(ready);
  pumpTo(0.5);
  EXPECT_TRUE(ready);

  // The call log holds the call and the callback, each with its time.
  std::vector<std::string> log;
  // `std::to_string` writes 0.5 as 0.500000 and the first three characters keep 0.5. This cut
  // works for times below 10 seconds.
  for (const services::CallRecord& r : context.log.records())
    log.push_back(std::string(toString(r.kind)) + " " + r.name + " @" + std::to_string(r.time).substr(0, 3));
  EXPECT_THAT(log, ElementsAre("call init @0.0", "callback initializationCompleted @0.5"));
  EXPECT_EQ(context.log.records().front().args, (nlohmann::json{{"appKey", "sandbox01"}}));
}

// Ten seconds are twenty latencies, long enough to show that initialisation is refused and not
// merely late.
TEST_F(MediationSandbox, MalformedAppKeyNeverInitialisesAndWarns) {
  sdk.init("NOT-A-KEY");
  pumpTo(10.0);
  EXPECT_FALSE(sdk.isInitialized());
  EXPECT_EQ(context.log.find("mediation", services::CallKind::Warning).size(), 1u);
}

// Three outcomes are queued for four loads. They are used up in the order pushed, and the fourth
// load gets the default, which is a fill.
TEST_F(MediationSandbox, InterstitialLoadsTakeQueuedOutcomesThenTheDefault) {
  start();
  AdOutcome error;
  error.result = AdResult::LoadError;
  // An outcome's own message reaches the listener as the description; the NoFill one sets none and
  // reports a standard text.
  error.message = "server down";
  AdOutcome slow;
  // Overrides the context's 0.5 for this one load.
  slow.latencySeconds = 2.0;
  sdk.interstitialSettings().outcomes.push(AdOutcome::of(AdResult::NoFill));
  sdk.interstitialSettings().outcomes.push(error);
  sdk.interstitialSettings().outcomes.push(slow);

  for (int i = 0; i < 4; ++i) {
    sdk.loadInterstitial();
    pumpTo(context.now() + 0.5);
    // The third load has had 0.5 of its 2.0 seconds, so only the two failures are in the list.
    // Another 1.5 brings it to exactly 2.0.
    if (i == 2) {
      EXPECT_EQ(seen.size(), 2u) << "the third outcome has its own latency";
      pumpTo(context.now() + 1.5);
    }
  }
  EXPECT_THAT(seen, ElementsAre("failed:No ads to show", "failed:server down", "ready", "ready"));
}

// A second load during a running one gives no second `ready`, while a load with the advert on
// screen fails with its own message. Once the advert has closed, loading works again.
TEST_F(MediationSandbox, EveryInterstitialLoadIsAnsweredEvenWhileOneRunsOrIsOnScreen) {
  start();
  sdk.interstitialSettings().autoCloseSeconds = 6.0;
  sdk.loadInterstitial();
  sdk.loadInterstitial();  // joins the running load
  pumpTo(context.now() + 0.5);
  EXPECT_THAT(seen, ElementsAre("ready"));
  sdk.showInterstitial();
  pumpTo(context.now() + 1.0);
  ASSERT_NE(context.presentation.topOverlay(), nullptr);
  seen.clear();
  sdk.loadInterstitial();  // while the advert is on screen
  pumpTo(context.now() + 0.5);
  EXPECT_THAT(seen, ElementsAre("failed:An interstitial is on screen"));
  // That makes 1.0 + 0.5 + 6.0 = 7.5 seconds since the show, more than the 0.5 latency and the 6.0
  // seconds on screen together.
  pumpTo(context.now() + 6.0);  // closes by itself
  settle();
  sdk.loadInterstitial();
  pumpTo(context.now() + 0.5);
  EXPECT_THAT(seen, ElementsAre("failed:An interstitial is on screen", "ready"));
}

// Crosses the reward timing with a full or a cut countdown. The timing only decides on which side
// of `closed` the grant falls; an early close drops it for either timing. Each list ends in
// `available` because a new video loads by itself after a close.
TEST_F(MediationSandbox, RewardedRewardTimingAndEarlyCloseGrantsNothing) {
  struct Case {
    RewardTiming timing;
    bool waitForCountdown;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {RewardTiming::BeforeClose, true, {"opened", "granted", "closed", "available"}},
      {RewardTiming::AfterClose, true, {"opened", "closed", "granted", "available"}},
      {RewardTiming::Never, true, {"opened", "closed", "available"}},
      {RewardTiming::BeforeClose, false, {"opened", "closed", "available"}},
      {RewardTiming::AfterClose, false, {"opened", "closed", "available"}},
  };
  start();
  sdk.rewardedSettings().countdownSeconds = 10.0;
  // The video must stay up until `pressClose`, or the waits below would not decide how it ends.
  sdk.rewardedSettings().autoCloseSeconds.reset();
  for (const Case& c : cases) {
    AdOutcome outcome;
    outcome.reward = c.timing;
    // The default is read when a video loads, so it takes effect with the next one.
    sdk.rewardedSettings().outcomes.setDefault(outcome);
    // The available video was loaded with the previous default; let it through once.
    sdk.showRewardedVideo();
    pumpTo(context.now() + 0.5);
    context.presentation.pressClose();
    settle();
    // Drops the events of the video shown only to use it up.
    seen.clear();

    ASSERT_TRUE(sdk.isRewardedVideoAvailable());
    sdk.showRewardedVideo();
    pumpTo(context.now() + 0.5);
    ASSERT_NE(context.presentation.topOverlay(), nullptr);
    EXPECT_EQ(context.presentation.topOverlay()->kind, services::OverlayKind::Rewarded);
    // 10.0 seconds complete the countdown of 10.0; 3.0 stop well short of it.
    pumpTo(context.now() + (c.waitForCountdown ? 10.0 : 3.0));
    context.presentation.pressClose();
    settle();
    EXPECT_EQ(seen, c.expected) << "timing " << toString(c.timing)
                                << (c.waitForCountdown ? " after countdown" : " closed early");
  }
}

// The first round, with the option on, gives pause, blur, resume, focus. The second gives just
// blur and focus, so focus is lost either way.
TEST_F(MediationSandbox, FullScreenAdvertTakesFocusAndPausesOnlyWithThePauseOption) {
  start();
  std::vector<std::string> app;
  context.presentation.pauseChanged.subscribe([&](bool p) { app.push_back(p ? "pause" : "resume"); });
  context.presentation.focusChanged.subscribe([&](bool f) { app.push_back(f ? "focus" : "blur"); });
  sdk.interstitialSettings().autoCloseSeconds = 6.0;

  for (bool pauseOption : {true, false}) {
    sdk.setPauseGame(pauseOption);
    sdk.loadInterstitial();
    pumpTo(context.now() + 0.5);
    sdk.showInterstitial();
    EXPECT_EQ(context.presentation.topOverlay(), nullptr) << "appears one latency later";
    pumpTo(context.now() + 0.5);
    EXPECT_EQ(context.presentation.gameShouldPause(), pauseOption);
    EXPECT_FALSE(context.presentation.appHasFocus());
    pumpTo(context.now() + 6.0);  // closes by itself
    EXPECT_EQ(context.presentation.topOverlay(), nullptr);
    // Gives the closing callbacks time to arrive before the next round or the final checks.
    pumpTo(context.now() + 0.5);
  }
  EXPECT_THAT(app, ElementsAre("pause", "blur", "resume", "focus", "blur", "focus"));
  EXPECT_EQ(callbacks("mediation").back(), "interstitialClosed");
}

// Hiding keeps the strip in the list with `visible` off, while destroying removes it. All three
// calls act at once, without a pump.
TEST_F(MediationSandbox, BannerStripHasItsEdgeAndAdaptiveSizeAndGoesWithDestroy) {
  start();
  services::MediationBannerSize size = services::MediationBannerSize::standard();
  size.adaptive = true;
  // Width and height both come from the SDK, so the expected 360 by 56 checks those two methods as
  // well as the strip.
  size.containerWidth = sdk.deviceScreenWidth();
  size.containerHeight = sdk.maximalAdaptiveHeight(size.containerWidth);
  sdk.loadBanner(size, services::MediationBannerPosition::Top);
  EXPECT_TRUE(context.presentation.banners().empty());
  pumpTo(context.now() + 0.5);

  ASSERT_EQ(context.presentation.banners().size(), 1u);
  const services::BannerStrip& strip = context.presentation.banners().front();
  EXPECT_TRUE(strip.visible);
  EXPECT_EQ(strip.edge, services::ScreenEdge::Top);
  EXPECT_FLOAT_EQ(strip.widthPoints, 360.0f);
  EXPECT_FLOAT_EQ(strip.heightPoints, 56.0f);  // 360 * 50 / 320, rounded
  EXPECT_THAT(callbacks("mediation"), testing::IsSupersetOf({"bannerLoaded", "impressionDataReady"}));

  sdk.hideBanner();
  EXPECT_FALSE(context.presentation.banners().front().visible);
  sdk.displayBanner();
  EXPECT_TRUE(context.presentation.banners().front().visible);
  sdk.destroyBanner();
  EXPECT_TRUE(context.presentation.banners().empty());

  // If this load outlived the banner, its failure would be the newest callback. The last one is
  // still from the first banner, so the load was dropped.
  sdk.bannerOutcomes().push(AdOutcome::of(AdResult::NoFill));
  sdk.loadBanner(services::MediationBannerSize::standard(), services::MediationBannerPosition::Bottom);
  sdk.destroyBanner();  // a load in flight dies with the banner
  pumpTo(context.now() + 1.0);
  EXPECT_EQ(callbacks("mediation").back(), "impressionDataReady");
}

// Two ways to fail a show: with nothing loaded, which reports 509, and with an advert whose
// outcome is ShowFailure, which reports 520.
TEST_F(MediationSandbox, ShowFailureAndShowWithoutAdvertReportShowFailed) {
  start();
  AdOutcome failing;
  // This outcome still loads like a fill; the failure comes out only at the show.
  failing.result = AdResult::ShowFailure;
  sdk.interstitialSettings().outcomes.push(failing);
  std::vector<int> codes;
  sdk.events.interstitialShowFailed.subscribe(
      [&](const services::MediationError& e, const auto&) { codes.push_back(e.code); });

  sdk.showInterstitial();  // nothing loaded
  sdk.loadInterstitial();
  pumpTo(context.now() + 0.5);
  sdk.showInterstitial();  // loaded, but fails to show
  pumpTo(context.now() + 0.5);
  EXPECT_THAT(codes, ElementsAre(509, 520));
  // The failed show has used up the advert, so a new load is needed before the next one.
  EXPECT_FALSE(sdk.isInterstitialReady());
  EXPECT_EQ(context.presentation.topOverlay(), nullptr);
}
