// The mediation interstitial: skips, the 1.5 s real-time delay, the cooldown, cancelling and reloads.
#include "AdsFixture.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "services/ads/AdOutcome.h"

namespace adstest {

// Stands in for the game's manager: the controller finds it by type name and field.
class GameManager : public engine::Component {
 public:
  // The class name and the name given in fields() are both part of the controller's lookup, so
  // renaming either would cut the link to this object.
  engine::Ref<engine::Object> congratulationText;
  void fields(engine::Fields& f) override { f("congratulationText", congratulationText); }
};
ENGINE_COMPONENT(GameManager)

namespace {

using plugin::AdConstants;
using plugin::AdController;
using Ad = AdController::AdType;
using services::AdOutcome;
using services::AdResult;

struct SkipCase {
  const char* name;
  // Ads are on with the value 1; the cases use 0 and 2 to show that other values count as removed.
  int adsKey;
  int cooldownSeconds;
  // Comes on top of the 1.5 s of untilReady(), so 2.0 means a request about 3.5 s after the
  // controller's start.
  double secondsAfterReady;
  bool shown;
  const char* logLine;  // expected log line, or null
};

class InterstitialRequest : public AdsTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(InterstitialRequest, IsShownOnlyWithAdsOnAndOutsideTheCooldown) {
  const SkipCase& c = GetParam();
  // Stored before the controller exists, so the value is there from the moment it wakes.
  eng.store().setInt("ADS_KEY", c.adsKey);
  AdController& ads = startController(c.cooldownSeconds);
  untilReady();
  run(c.secondsAfterReady);
  ads.ShowAd(Ad::INTERSTITIAL);
  // Covers the 1.5 s delay between an accepted request and its show call. A shorter run would make
  // an accepted request look like a skipped one.
  run(2.0);
  EXPECT_EQ(sdkCallCount("showInterstitial"), c.shown ? 1 : 0);
  EXPECT_EQ(events.count("sound:off"), c.shown ? 1 : 0);
  if (c.logLine) {
    EXPECT_TRUE(logs.contains(c.logLine));
  }
  if (c.adsKey != 1) {
    EXPECT_EQ(sdkCallCount("isInterstitialReady"), 0) << "removed ads ask the SDK nothing";
  }
}

// The cooldown also counts from start-up. With 30 s, a request at 1.5 s is refused; with 3 s, one
// at 3.5 s passes; with 0 nothing holds it back.
INSTANTIATE_TEST_SUITE_P(Cases, InterstitialRequest,
                         testing::Values(SkipCase{"AdsRemoved", 0, 0, 0.0, false, nullptr},
                                         SkipCase{"AdsKeyTwoCountsAsRemoved", 2, 0, 0.0, false, nullptr},
                                         SkipCase{"InsideTheCooldownFromStartUp", 1, 30, 0.0, false,
                                                  "Interstitial on Cooldown"},
                                         SkipCase{"AfterTheStartUpCooldown", 1, 3, 2.0, true, nullptr},
                                         SkipCase{"NoCooldownWithEntrySevenZero", 1, 0, 0.0, true, nullptr}),
                         [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

class Interstitial : public AdsTest {};

TEST_F(Interstitial, ShowsAfterOneAndAHalfRealSecondsAndCoolsDownFromItsClose) {
  engine::Object& manager = eng.world().createObject("GameManager");
  engine::Object& congratulation = eng.world().createObject("Congratulation");
  congratulation.setActive(false);
  manager.addComponent<GameManager>().congratulationText = &congratulation;
  AdController& ads = startController(10);
  untilReady();
  // Brings the time since start-up to 11.5 s, past the 10 s cooldown, so the first request is
  // accepted.
  run(10.0);

  eng.time().setTimeScale(0.0f);  // real time, not game time, paces the delay
  const double asked = realNow();
  ads.ShowAd(Ad::STATIC);
  // No time has run since the request: the sound event, the resume flag, the congratulation text
  // and the analytics event all come from ShowAd itself, ahead of the delay.
  EXPECT_EQ(events.seen, std::vector<std::string>{"sound:off"});
  EXPECT_TRUE(logs.contains("-------- Game Sound => OFF --------"));
  EXPECT_TRUE(AdConstants::of(eng).resumeFromAds);
  EXPECT_TRUE(congratulation.activeSelf());
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"ad_interstitial"});
  // 1.4 s and then 1.6 s in total enclose the 1.5 s delay. The time scale is 0 throughout, so a
  // delay counted in game time would not end.
  run(1.4);
  EXPECT_EQ(sdkCallCount("showInterstitial"), 0);
  run(0.2);
  const auto shows = times("showInterstitial", services::CallKind::Call);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_NEAR(shows[0] - asked, 1.5, 0.05);
  eng.time().setTimeScale(1.0f);

  // Enough for the advert to appear and close itself 1 s later. The close turns the sound on and
  // clears resumeFromAds, while IsAdWasShowing stays set.
  run(3.0);
  EXPECT_TRUE(logs.contains("-------- Interstitial dismissed --------"));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"sound:off", "sound:on"}));
  EXPECT_FALSE(AdConstants::of(eng).resumeFromAds);
  EXPECT_TRUE(AdConstants::of(eng).IsAdWasShowing);
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 2) << "the close starts the next load";

  // The advert closed roughly 3 s before this request, so the 10 s cooldown still holds. Ten more
  // seconds take the next request past it.
  run(1.0);
  ads.ShowAd(Ad::INTERSTITIAL);
  EXPECT_TRUE(logs.contains("Interstitial on Cooldown"));
  run(10.0);
  ads.ShowAd(Ad::INTERSTITIAL);
  run(2.0);
  EXPECT_EQ(sdkCallCount("showInterstitial"), 2);
}

TEST_F(Interstitial, ARequestWhileNothingIsReadyStartsALoadButShowsNothingLater) {
  // Queued before the controller starts, so the very first load takes this outcome; later loads
  // fall back to the default, which succeeds.
  sdk.interstitialSettings().outcomes.push(AdOutcome::of(AdResult::NoFill));
  AdController& ads = startController();
  untilReady();  // the first load has failed; its retry is 2 s away
  ASSERT_FALSE(ads.isInterstitialAdisbeingLoaded);
  ads.ShowAd(Ad::INTERSTITIAL);
  EXPECT_TRUE(logs.contains("-------- Interstitial Ad is not ready yet --------"));
  EXPECT_TRUE(ads.isInterstitialAdisbeingLoaded);
  // The failed first load and the one this request started. The request does not wait for the 2 s
  // retry.
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 2);
  // The ad loads in this time, but the earlier request is not remembered: no show call and no
  // sound event follow.
  run(10.0);
  EXPECT_TRUE(logs.contains("-------- Interstitial loaded --------"));
  EXPECT_EQ(sdkCallCount("showInterstitial"), 0);
  EXPECT_TRUE(events.seen.empty());
}

TEST_F(Interstitial, ResetInterstitialTimeInsideTheDelayCancelsTheShowAndRestartsTheCooldown) {
  AdController& ads = startController(5);
  untilReady();
  // 6.5 s after start-up, so the 5 s cooldown is over and the request below is accepted.
  run(5.0);
  ads.ShowAd(Ad::INTERSTITIAL);
  run(1.0);
  // Comes 1.0 s into the 1.5 s delay. The 3 s that follow would have included the show call at 1.5
  // s if the pending show had survived.
  ads.ResetInterstitialTime();
  run(3.0);
  EXPECT_EQ(sdkCallCount("showInterstitial"), 0);
  EXPECT_EQ(events.seen, std::vector<std::string>{"sound:off"}) << "no sound-on follows";
  EXPECT_TRUE(AdConstants::of(eng).resumeFromAds) << "not undone by the cancel";
  ads.ShowAd(Ad::INTERSTITIAL);
  EXPECT_TRUE(logs.contains("Interstitial on Cooldown")) << "3 s after the reset, inside the 5 s cooldown";
}

TEST_F(Interstitial, ASecondRequestInsideTheDelayStartsNoSecondShow) {
  AdController& ads = startController(0);
  untilReady();
  ads.ShowAd(Ad::INTERSTITIAL);
  run(1.0);
  ads.ShowAd(Ad::INTERSTITIAL);  // a second level end inside the 1.5 s
  EXPECT_TRUE(
      logs.contains("-------- Interstitial skipped: a full-screen ad is already on its way or showing --------"));
  // About 5 s after the first request: show at 1.5 s, close about a second later, then the next
  // load. The single analytics event and single pair of sound events prove that the second request
  // had no side effects.
  run(4.0);  // shown, closed, the next one loaded
  EXPECT_EQ(sdkCallCount("showInterstitial"), 1);
  const std::vector<std::string> reported = analyticsEvents();
  EXPECT_EQ(std::count(reported.begin(), reported.end(), "ad_interstitial"), 1);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"sound:off", "sound:on"}));
  EXPECT_FALSE(AdConstants::of(eng).resumeFromAds);
  ads.ShowAd(Ad::INTERSTITIAL);  // the screen is free again
  run(2.0);
  EXPECT_EQ(sdkCallCount("showInterstitial"), 2);
}

TEST_F(Interstitial, ARewardedShowInsideTheDelayKeepsTheScreenAndTheInterstitialIsDropped) {
  AdController& ads = startController(0);
  untilReady();
  ads.ShowAd(Ad::INTERSTITIAL);
  // The rewarded video starts about 0.5 s into the delay and stays up for 2 s, so it is still on
  // screen when the interstitial falls due at 1.5 s. The check for a free screen is thus needed
  // again at the end of the delay, not just at the request.
  run(0.5);
  ads.ShowAd(Ad::REWARDED);
  run(3.0);
  EXPECT_EQ(sdkCallCount("showInterstitial"), 0) << "it would open over the rewarded video";
  EXPECT_TRUE(logs.contains("-------- Interstitial dropped: a rewarded ad is showing --------"));
}

TEST_F(Interstitial, ARewardedRequestWhileAnInterstitialIsOnItsWayGetsNoVideo) {
  AdController& ads = startController(0);
  untilReady();
  ads.ShowAd(Ad::INTERSTITIAL);
  run(1.6);  // the show has been asked for; the advert opens after the SDK's latency
  ads.ShowAd(Ad::REWARDED);
  run(3.0);
  EXPECT_EQ(sdkCallCount("showInterstitial"), 1);
  EXPECT_EQ(sdkCallCount("showRewardedVideo"), 0) << "it would open over the interstitial";
  // The refusal uses the same line as a video that has not loaded, although here the reason is the
  // interstitial that holds the screen.
  EXPECT_TRUE(logs.contains("-------- Rewarded Ad is not ready yet --------"));
}

TEST_F(Interstitial, LoadFailuresReloadAfterDoublingDelaysCappedAt64UntilOneLoads) {
  // Seven queued failures use up the list, so the eighth load gets the default outcome and
  // succeeds.
  for (int i = 0; i < 7; ++i) sdk.interstitialSettings().outcomes.push(AdOutcome::of(AdResult::LoadError));
  AdController& ads = startController();
  // The back-off delays add up to 2+4+8+16+32+64+64 = 190 s. The remaining 10 s leave room for the
  // SDK start and the loads themselves.
  run(200.0);
  expectBackOff("loadInterstitial", "interstitialLoadFailed");
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 8) << "the eighth load succeeds and nothing more is asked";
  EXPECT_TRUE(logs.contains("-------- Interstitial failed to load with error code: Load failed --------"));
  EXPECT_EQ(ads.interstitialRetryAttempt, 0) << "reset by the load that succeeded";
}

TEST_F(Interstitial, OneLoadAtATimeAndTheCooldownIsReadAtEveryRequest) {
  AdController& ads = startController(1000);
  // The SDK's start takes half a second, so at 0.55 s the first load has begun but has not been
  // answered.
  run(0.55);  // ready, first load under way
  ASSERT_TRUE(ads.isInterstitialAdisbeingLoaded);
  // While that load is open, neither interstitial type may start another, and the rewarded request
  // must not add an interstitial load either.
  ads.LoadAd(Ad::INTERSTITIAL);
  ads.LoadAd(Ad::STATIC);
  ads.LoadAd(Ad::REWARDED);
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 1);
  run(1.0);
  ads.ShowAd(Ad::INTERSTITIAL);
  EXPECT_TRUE(logs.contains("Interstitial on Cooldown"));
  // The change from 1000 to 0 takes effect on the very next request with no restart, so the
  // controller must not keep a copy of the cooldown.
  analytics->remote_Data[7].DefaultValue_Number = 0;  // as a fetch would write it
  ads.ShowAd(Ad::INTERSTITIAL);
  run(2.0);
  EXPECT_EQ(sdkCallCount("showInterstitial"), 1);
}

struct KeepComingCase {
  const char* name;
  // With 2.2 s, the show call at 1.5 s has been made and the advert, open for 1 s, has not closed
  // yet.
  double secondRequestAfter;  // seconds after the first request: inside its delay, or with the advert on screen
};

class InterstitialsKeepComing : public AdsTest, public testing::WithParamInterface<KeepComingCase> {};

TEST_P(InterstitialsKeepComing, AfterASecondRequest) {
  AdController& ads = startController(5);
  untilReady();
  run(5.0);
  ads.ShowAd(Ad::INTERSTITIAL);
  run(GetParam().secondRequestAfter);
  ads.ShowAd(Ad::INTERSTITIAL);
  // A level end every second for half a minute: past the 5 s cooldown after each close, one shows.
  for (int i = 0; i < 30; ++i) {
    run(1.0);
    ads.ShowAd(Ad::INTERSTITIAL);
  }
  // A round takes about 8 s: 1.5 s delay, 1 s on screen, 5 s cooldown and the wait for the next
  // one-second request. Some 30 s thus hold four adverts. If the second request left the
  // controller believing the screen was taken, the count would stop early. Opened callbacks are
  // counted, since a show call alone does not prove that an advert appeared.
  EXPECT_GE(times("interstitialOpened", services::CallKind::Callback).size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterstitialsKeepComing,
                         testing::Values(KeepComingCase{"InsideTheDelay", 0.5},
                                         KeepComingCase{"WhileOneIsOnScreen", 2.2}),
                         [](const testing::TestParamInfo<KeepComingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Interstitial, ALoadWithoutAnAnswerFailsAfterAMinuteAndIsRetriedWithTheBackOff) {
  AdOutcome silent;
  silent.latencySeconds = 1000.0;  // the SDK says nothing for far longer than a load takes
  sdk.interstitialSettings().outcomes.push(silent);
  AdController& ads = startController();
  // The load begins about 0.5 s in, so its 60 s limit falls at about 60.5 s: still open here,
  // failed one second later. The retry follows 2 s after that, at about 62.5 s, inside the last
  // run to 63 s.
  run(60.0);
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 1);
  run(1.0);
  EXPECT_TRUE(logs.contains("-------- Interstitial failed to load with error code: no answer within 60 s --------"));
  EXPECT_EQ(ads.interstitialRetryAttempt, 1);
  EXPECT_FALSE(ads.isInterstitialAdisbeingLoaded);
  run(2.0);
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 2) << "retried 2 s later, as after any failure";
  EXPECT_TRUE(ads.isInterstitialAdisbeingLoaded);
}

TEST_F(Interstitial, ADisplayFailureRestoresTheSoundAndLoadsAgain) {
  // The load succeeds with this outcome and the show fails, so ShowAd has already turned the sound
  // off and set resumeFromAds. The failure callback has to undo both, as no close will follow.
  sdk.interstitialSettings().outcomes.push(AdOutcome::of(AdResult::ShowFailure));
  AdController& ads = startController();
  untilReady();
  ads.ShowAd(Ad::INTERSTITIAL);
  run(3.0);
  EXPECT_TRUE(logs.contains("-------- Interstitial failed to display with error code: Show failed --------"));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"sound:off", "sound:on"}));
  EXPECT_FALSE(AdConstants::of(eng).resumeFromAds);
  // One load at start-up and one after the failed display, which used up the loaded ad.
  EXPECT_EQ(sdkCallCount("loadInterstitial"), 2);
}

TEST_F(Interstitial, OtherAdTypesDoNothing) {
  AdController& ads = startController();
  untilReady();
  // Counts the records of all services, so an analytics event for one of these types would fail
  // the test just as an SDK call would.
  const std::size_t before = hub.context().log.records().size();
  for (Ad type : {Ad::NO_AD, Ad::OPEN_AD, Ad::OPEN_AD_MAX, Ad::INTERSTITIAL_LIMITED}) ads.ShowAd(type);
  EXPECT_EQ(hub.context().log.records().size(), before);
  EXPECT_TRUE(events.seen.empty());
}

}  // namespace
}  // namespace adstest
