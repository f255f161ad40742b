// The AdMob interstitial and the rotating rewarded tiers of ThreeTierManager.
#include "AdmobFixture.h"

namespace adstest {
namespace {

using plugin::AdConstants;
using plugin::ThreeTierAd;
using plugin::ThreeTierManager;
using services::AdOutcome;
using services::AdResult;

// These tests drive ThreeTierManager against the AdMob sandbox: one interstitial unit that is
// retried unchanged, and a rewarded advert that rotates through tiers 2, 3, 1 and back to 2. A
// test starts the plugin object, runs the virtual clock until the adverts are loaded or have
// failed, asks for a show, and then reads the recorded AdMob calls, events and log lines. Loads
// take 0.5 s, and the next load follows a failure or a close after 1 s, which is where the run
// lengths come from. Reward decisions, grace and the hold on the screen are shared with
// AdController, so mediation adverts appear here too.
class ThreeTier : public AdmobTest {};

TEST_F(ThreeTier, StartUpLoadsTheTierTwoRewardedAndTheInterstitialOnce) {
  ThreeTierManager& tiers = startTiers();
  EXPECT_EQ(ThreeTierManager::shared(eng).Instance.get(), &tiers);
  // Checked before the clock moves, so the setting has to be made while the plugin object wakes.
  EXPECT_TRUE(admob.pauseOnFullScreenAds());
  run(1.5);
  // Comparing the whole list also proves that there was a single load, and that rotation starts at
  // tier 2 rather than 1.
  EXPECT_EQ(loadedUnits("rewarded.load"), std::vector<std::string>{kRewardedTier[2]});
  EXPECT_EQ(loadedUnits("interstitial.load"), std::vector<std::string>{kInterstitialId});
  EXPECT_EQ(tiers.rewardedTierIndex, 2);
  EXPECT_TRUE(tiers.rewardedAd && tiers.interstitialAdmobAd);
  EXPECT_FALSE(tiers.isRewardedAdAdBeingLoaded || tiers.isLoadingAdmobInterstitialAd);
  EXPECT_GE(lineIndex("(------ REWARDED AD LOADED ------"), 0);
}

TEST_F(ThreeTier, FailedRewardedLoadsMoveThroughTheTiersOneSecondApart) {
  admob.rewardedSettings().outcomes.setDefault(AdOutcome::of(AdResult::NoFill));
  startTiers();
  run(5.2);
  const std::vector<AdmobCall> loads = admobCalls({"rewarded.load"});
  ASSERT_GE(loads.size(), 4u);
  // After tier 3 the rotation wraps to 1; index 0 of the id table is an empty placeholder and is
  // never requested.
  const std::string expected[] = {kRewardedTier[2], kRewardedTier[3], kRewardedTier[1], kRewardedTier[2]};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(loads[i].adUnitId, expected[i]) << "load " << i;
  // Each failure arrives one latency (0.5 s) after its load; the next load follows 1 s later.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_NEAR(loads[i].time - loads[i - 1].time, 1.5, 0.05) << "load " << i;
  EXPECT_GE(lineIndex("(------ LOAD FAILED REWARDED AD ------"), 0);
}

TEST_F(ThreeTier, AnEmptyRewardedLoadIsAFailureToo) {
  // Just the first load comes back with neither an advert nor an error. It has to count as a
  // failure, or the tier would stay stuck without a retry.
  admob.rewardedSettings().outcomes.push(AdOutcome::of(AdResult::Empty));
  startTiers();
  run(2.6);
  EXPECT_GE(lineIndex("Unexpected error: Rewarded load event fired with null ad and null error."), 0);
  EXPECT_EQ(loadedUnits("rewarded.load"), (std::vector<std::string>{kRewardedTier[2], kRewardedTier[3]}));
}

TEST_F(ThreeTier, AdvancingWhileALoadIsOutstandingMovesTheTierButLoadsNothing) {
  ThreeTierManager& tiers = startTiers();
  run(0.6);  // the tier-2 load is under way
  ASSERT_TRUE(tiers.isRewardedAdAdBeingLoaded);
  // The index moves 2 to 3 and then wraps to 1, while the load under way is still for tier 2.
  // Until that load ends, rewardedTierIndex does not tell which unit is being loaded.
  tiers.LoadRewardedAd(true);
  EXPECT_EQ(tiers.rewardedTierIndex, 3);
  tiers.LoadRewardedAd(true);
  EXPECT_EQ(tiers.rewardedTierIndex, 1);
  EXPECT_EQ(admobCallCount("rewarded.load"), 1);
}

TEST_F(ThreeTier, ARewardedRequestWithNothingLoadedAnswersAtOnceAndReloadsTheSameTier) {
  admob.rewardedSettings().outcomes.push(AdOutcome::of(AdResult::NoFill));
  admob.rewardedSettings().outcomes.setDefault(AdOutcome::of(AdResult::NoFill));
  ThreeTierManager& tiers = startTiers();
  run(0.6);
  // A load is outstanding: the request is answered and nothing more is loaded.
  tiers.showAd(ThreeTierAd::REWARDED);
  // The game gets its answer inside the call, so it does not have to wait for the load to end.
  EXPECT_EQ(events.seen, std::vector<std::string>{"noRewardedVideo"});
  EXPECT_GE(lineIndex("Add being loaded"), 0);
  EXPECT_EQ(admobCallCount("rewarded.load"), 1);
  run(0.5);  // the load failed; its retry waits a second
  ASSERT_FALSE(tiers.isRewardedAdAdBeingLoaded);
  tiers.showAd(ThreeTierAd::REWARDED);
  EXPECT_EQ(events.count("noRewardedVideo"), 2);
  // The failure itself has not moved the tier: the move belongs to the delayed retry. A request
  // made during that second therefore loads tier 2 again at once.
  EXPECT_EQ(tiers.rewardedTierIndex, 2);
  EXPECT_EQ(loadedUnits("rewarded.load"), (std::vector<std::string>{kRewardedTier[2], kRewardedTier[2]}));
}

TEST_F(ThreeTier, AWatchedRewardedGrantsTheRewardAndTheCloseLoadsTheNextTierASecondLater) {
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  tiers.showAd(ThreeTierAd::REWARDED);
  EXPECT_TRUE(AdConstants::of(eng).resumeFromAds);
  run(4.5);
  EXPECT_EQ(events.count("gaveReward"), 1);
  EXPECT_EQ(events.count("cancelReward"), 0);
  EXPECT_TRUE(AdConstants::of(eng).sawRewarded);
  // The event name carries the tier of the advert shown, not of the one loaded next.
  EXPECT_EQ(analyticsEvents().front(), "ad_admob_rewarded_tier_2");
  // lineIndex compares whole lines, so the double space and the trailing space are part of the
  // match.
  const int granted = lineIndex("Admob Rewarded  gave rewarded : ");
  const int closed = lineIndex("(------ CLOSED REWARDED AD ------");
  EXPECT_GE(granted, 0);
  EXPECT_GT(closed, granted);
  const std::vector<AdmobCall> loads = admobCalls({"rewarded.load"});
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].adUnitId, kRewardedTier[3]);
  // The second is counted from the close callback, not from the show request or the reward.
  EXPECT_NEAR(loads[1].time - callbackTime("rewarded.fullScreenContentClosed"), 1.0, 0.05);
}

struct AdmobRewardCase {
  const char* name;
  services::RewardTiming reward;
  bool closedEarly;  // the player closes it before its countdown ends
  const char* outcome;
};

class AdmobRewardEnd : public AdmobTest, public testing::WithParamInterface<AdmobRewardCase> {};

// The same rule as for a mediation advert: a close without the reward waits the ad controller's
// grace for a late one, then cancels; a reward just after the close is granted.
TEST_P(AdmobRewardEnd, ARewardedEndsInExactlyOneOutcome) {
  const AdmobRewardCase& c = GetParam();
  // Set as the default rather than pushed, so the advert loaded after the close follows the same
  // timing.
  admob.rewardedSettings().outcomes.setDefault(AdOutcome::of(AdResult::Fill, c.reward));
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  tiers.showAd(ThreeTierAd::REWARDED);
  run(0.7);  // open, its countdown still running
  if (c.closedEarly) {
    ASSERT_TRUE(hub.context().presentation.pressClose());
  }
  // Covers the rest of the 2 s advert and the grace after it, so a cancel has been decided by now.
  run(4.0);
  const bool rewarded = std::string(c.outcome) == "gaveReward";
  // The sum catches a reward and a cancel both being reported; the next line then checks which one
  // it was.
  EXPECT_EQ(events.count("cancelReward") + events.count("gaveReward"), 1);
  EXPECT_EQ(events.count(c.outcome), 1);
  EXPECT_EQ(AdConstants::of(eng).sawRewarded, rewarded);
  EXPECT_GT(lineIndex(rewarded ? "DecideForReward GaveReward" : "DecideForReward CancelReward"),
            lineIndex("(------ CLOSED REWARDED AD ------"));
  // A reward inside the grace must take the normal decision path; the skipped line belongs to
  // rewards that come after the decision.
  EXPECT_EQ(lineIndex("Admob Rewarded reward after the close: skipped"), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdmobRewardEnd,
    testing::Values(AdmobRewardCase{"ClosedEarly", services::RewardTiming::BeforeClose, true, "cancelReward"},
                    AdmobRewardCase{"NeverRewarded", services::RewardTiming::Never, false, "cancelReward"},
                    AdmobRewardCase{"RewardJustAfterTheClose", services::RewardTiming::AfterClose, false,
                                    "gaveReward"}),
    [](const testing::TestParamInfo<AdmobRewardCase>& info) { return std::string(info.param.name); });

TEST_F(ThreeTier, ARewardLaterThanTheGraceIsTooLateAndTheCancelStands) {
  admob.rewardedSettings().outcomes.setDefault(AdOutcome::of(AdResult::Fill, services::RewardTiming::Never));
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  tiers.showAd(ThreeTierAd::REWARDED);
  run(6.0);
  ASSERT_EQ(events.count("cancelReward"), 1);
  // Calls the manager's reward callback directly, long after the cancel. Granting here would give
  // the game two outcomes for one advert.
  tiers.Callback_RewardedAdEarnedReward({});
  run(0.5);
  EXPECT_EQ(events.count("gaveReward"), 0);
  EXPECT_EQ(events.count("cancelReward"), 1);
  EXPECT_GE(lineIndex("Admob Rewarded reward after the close: skipped"), 0);
}

TEST_F(ThreeTier, ARewardedThatFailsToShowReportsNoAdvertAndLoadsTheNextTier) {
  admob.rewardedSettings().outcomes.push(AdOutcome::of(AdResult::ShowFailure));
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  tiers.showAd(ThreeTierAd::REWARDED);
  run(2.0);
  // Unlike a mediation display failure, this one does answer the game, and the exact list shows
  // that no sound events go with it.
  EXPECT_EQ(events.seen, std::vector<std::string>{"noRewardedVideo"});
  EXPECT_GE(lineIndex("(------ SHOWING FAILED REWARDED AD ------"), 0);
  EXPECT_EQ(loadedUnits("rewarded.load"), (std::vector<std::string>{kRewardedTier[2], kRewardedTier[3]}));
}

struct ShowAdCase {
  const char* name;
  // The kind as a number, cast to ThreeTierAd in the test, so the table can also hold 5, for which
  // showAd stays silent.
  int ad;
  int adsKey;
  const char* line;  // the only line showAd writes; none: it writes nothing
};

class ShowAdKinds : public AdmobTest, public testing::WithParamInterface<ShowAdCase> {};

TEST_P(ShowAdKinds, OnlyRewardedShowsAndRemovedAdsRefuseEveryKind) {
  const ShowAdCase& c = GetParam();
  eng.store().setInt("ADS_KEY", c.adsKey);
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  // Start-up has already logged lines, so the test remembers the count and compares what showAd
  // adds after it.
  const std::size_t before = logs.lines().size();
  tiers.showAd(static_cast<ThreeTierAd>(c.ad));
  std::vector<std::string> written;
  for (std::size_t i = before; i < logs.lines().size(); ++i) written.push_back(logs.lines()[i].text);
  EXPECT_EQ(written, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  EXPECT_FALSE(overlayShowing() || admobCallCount("rewarded.show") || admobCallCount("interstitial.show"));
  EXPECT_TRUE(events.seen.empty());
}

// Kind 1 gives a different line with ads on and with ads removed, so the removal check comes
// before the kind check. Kind 2 with ads on is left out because it would show an advert.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowAdKinds,
    testing::Values(ShowAdCase{"Static", 0, 1, "Ad not enable"}, ShowAdCase{"Interstitial", 1, 1, "Ad not enable"},
                    ShowAdCase{"RewardedInterstitial", 3, 1, "Ad not enable"},
                    ShowAdCase{"OpenAd", 4, 1, "Ad not enable"}, ShowAdCase{"AboveFour", 5, 1, nullptr},
                    ShowAdCase{"RewardedWithAdsRemoved", 2, 0, "USER has remove ads REWARDED cannnot be shown"},
                    ShowAdCase{"InterstitialWithAdsRemoved", 1, 0,
                               "USER has remove ads INTERSTITIAL cannnot be shown"}),
    [](const testing::TestParamInfo<ShowAdCase>& info) { return std::string(info.param.name); });

TEST_F(ThreeTier, AClosedInterstitialLogsInOrderThenLoadsASecondLater) {
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  tiers.showAdmobInterstitialAd();
  EXPECT_TRUE(AdConstants::of(eng).resumeFromAds);
  EXPECT_GE(lineIndex("------ Showing admob interstitial AD: -------"), 0);
  EXPECT_EQ(analyticsEvents().front(), "ad_admob_interstitial");
  // Cleared by hand so that finding it true after the run proves that the close set it.
  AdConstants::of(eng).IsAdWasShowing = false;
  run(3.5);
  const char* order[] = {"admob interstitial ad full screen content closed.",
                         "-------- interstitial ad dismissed --------",
                         "admob interstitial Ad full screen content closed.", "Loading the admob interstitial ad."};
  // Each search starts one line after the previous match. The load line was also written at
  // start-up, and this keeps that earlier copy from counting.
  int at = lineIndex("------ Showing admob interstitial AD: -------");
  for (const char* line : order) {
    const int next = lineIndex(line, at + 1);
    EXPECT_GT(next, at) << line;
    at = next;
  }
  EXPECT_TRUE(AdConstants::of(eng).IsAdWasShowing);
  const std::vector<AdmobCall> loads = admobCalls({"interstitial.load"});
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_NEAR(loads[1].time - callbackTime("interstitial.fullScreenContentClosed"), 1.0, 0.05);
}

TEST_F(ThreeTier, InterstitialLoadsRetryEverySecondWithTheSameUnit) {
  admob.interstitialSettings().outcomes.setDefault(AdOutcome::of(AdResult::LoadError));
  ThreeTierManager& tiers = startTiers();
  run(5.2);
  // Loads go out 1.5 s apart, so the fourth follows the first by 4.5 s and is still unanswered at
  // 5.2 s. The unit never changes, as there are no interstitial tiers.
  EXPECT_EQ(loadedUnits("interstitial.load"), std::vector<std::string>(4, kInterstitialId));
  EXPECT_TRUE(tiers.isLoadingAdmobInterstitialAd);
  // Asked to show with nothing loaded while a load runs, or while its retry waits: the request joins
  // it, and the retries keep their pace.
  tiers.showAdmobInterstitialAd();
  EXPECT_GE(lineIndex("Admob static already loading show call cancel"), 0);
  EXPECT_GE(lineIndex("[TierBasedAdManager] ------ interstitial AD IS NOT READY YET ------- "), 0);
  EXPECT_EQ(admobCallCount("interstitial.load"), 4);
  run(0.5);  // that load failed; its retry is a second away
  // Here the request just waits for the pending retry, whereas a rewarded request in the same gap
  // loads at once.
  tiers.showAdmobInterstitialAd();
  EXPECT_EQ(admobCallCount("interstitial.load"), 4);
  run(3.0);
  const std::vector<AdmobCall> loads = admobCalls({"interstitial.load"});
  ASSERT_EQ(loads.size(), 6u);
  // Even spacing across all six loads shows that neither show request restarted the timer or added
  // a second retry chain.
  for (std::size_t i = 1; i < loads.size(); ++i) EXPECT_NEAR(loads[i].time - loads[i - 1].time, 1.5, 0.05) << i;
}

TEST_F(ThreeTier, AnInterstitialRetryRefusedWhileAdsAreRemovedLetsAShowLoadOnceAdsAreBack) {
  admob.interstitialSettings().outcomes.push(AdOutcome::of(AdResult::LoadError));
  ThreeTierManager& tiers = startTiers();
  run(1.2);  // the first load failed; its retry is due in a second
  AdConstants::disableAds(eng);
  run(1.0);
  // The retry came due while ads were removed and loaded nothing. It must still clear this flag,
  // or the later show would join a load that never comes.
  EXPECT_FALSE(tiers.isLoadingAdmobInterstitialAd);
  AdConstants::EnableAds(eng);
  tiers.showAdmobInterstitialAd();
  EXPECT_EQ(admobCallCount("interstitial.load"), 2);
}

TEST_F(ThreeTier, RemovedAdsStopInterstitialLoadsAndShowsButNotRewardedLoads) {
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  AdConstants::disableAds(eng);
  tiers.showAdmobInterstitialAd();
  EXPECT_GE(lineIndex("Remove ad done interstitial call cancel"), 0);
  // The interstitial load refuses by returning null and logging, so callers have to handle a null
  // result.
  EXPECT_EQ(tiers.LoadAdmobInterstitialAd(), nullptr);
  EXPECT_GE(lineIndex("User has done remove ads"), 0);
  // Drops the loaded advert so that the next call starts with none held; its load goes out
  // although ads are removed.
  tiers.rewardedAd.reset();
  tiers.LoadRewardedAd(false);
  EXPECT_EQ(admobCallCount("interstitial.load"), 1);
  EXPECT_EQ(admobCallCount("interstitial.show"), 0);
  EXPECT_EQ(admobCallCount("rewarded.load"), 2);
}

TEST_F(ThreeTier, AThrowingAnalyticsServiceDoesNotStopTheShow) {
  ThreeTierManager& tiers = startTiers();
  run(1.5);
  services::AnalyticsOutcome outcome;
  // The next analytics event fails with this text. The manager has to log the error and carry on,
  // because a show must not depend on analytics.
  outcome.error = "analytics not ready";
  hub.sandboxAnalytics().eventOutcomes().push(outcome);
  tiers.showAdmobInterstitialAd();
  EXPECT_GE(lineIndex("analytics not ready"), 0);
  EXPECT_EQ(admobCallCount("interstitial.show"), 1);
  EXPECT_TRUE(AdConstants::of(eng).resumeFromAds);
}

TEST_F(ThreeTier, OneFullScreenAdvertAtATimeWhicheverSdkServesIt) {
  using Ad = plugin::AdController::AdType;
  ThreeTierManager& tiers = startTiers();
  plugin::AdController& ads = *plugin::AdController::shared(eng).instance;
  run(1.5);
  // An AdMob interstitial asked for: the mediation requests find the screen taken, so does AdMob's rewarded.
  tiers.showAdmobInterstitialAd();
  // No time has run since the AdMob request, so the screen counts as taken from the request on,
  // not from when the advert appears. Both rewarded requests are answered with noRewardedVideo,
  // while the refused interstitial leaves just a log line.
  ads.ShowAd(Ad::REWARDED);
  ads.ShowAd(Ad::INTERSTITIAL);
  tiers.showAd(ThreeTierAd::REWARDED);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"noRewardedVideo", "noRewardedVideo"}));
  EXPECT_GE(lineIndex("-------- Interstitial skipped: a full-screen ad is already on its way or showing --------"), 0);
  EXPECT_GE(lineIndex("Admob rewarded show call cancel: a full-screen ad is already on its way or showing"), 0);
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"ad_admob_interstitial"});
  run(3.0);  // shown and closed
  // Refused requests are dropped, not queued: after the close none of them has reached its SDK.
  EXPECT_EQ(sdkCallCount("showRewardedVideo") + sdkCallCount("showInterstitial") + admobCallCount("rewarded.show"), 0);
  // A mediation interstitial inside its delay keeps the screen; cancelled there, it gives it back.
  ads.ShowAd(Ad::INTERSTITIAL);
  tiers.showAd(ThreeTierAd::REWARDED);
  EXPECT_EQ(events.count("noRewardedVideo"), 3);
  // Cancels the mediation interstitial while it is still in its delay. The hold on the screen must
  // be released here, or the rewarded request below would be refused too.
  ads.ResetInterstitialTime();
  tiers.showAd(ThreeTierAd::REWARDED);
  EXPECT_EQ(admobCallCount("rewarded.show"), 1);
  run(0.7);  // the AdMob rewarded advert is open
  ads.ShowAd(Ad::REWARDED);
  EXPECT_EQ(events.count("noRewardedVideo"), 4);
  run(3.0);  // it paid and closed: the screen is free again
  ads.ShowAd(Ad::REWARDED);
  EXPECT_EQ(sdkCallCount("showRewardedVideo"), 1);
  // The cancelled interstitial never reached the SDK, even though seconds have passed since its
  // delay.
  EXPECT_EQ(sdkCallCount("showInterstitial"), 0);
}

TEST_F(ThreeTier, PaidEventsReachTheRevenueBatchesOfTheirOwnFormat) {
  // Every sandbox impression is worth 0.004; the third one of a format reaches 0.01.
  admob.rewardedSettings().outcomes.push(AdOutcome::of(AdResult::Fill));
  AdOutcome unpaid = AdOutcome::of(AdResult::Fill);
  unpaid.revenue = 0.0;
  // The first rewarded load takes the paying outcome and the second this one, so the second show
  // has no revenue to add.
  admob.rewardedSettings().outcomes.push(unpaid);
  ThreeTierManager& tiers = startTiers();
  // The fallback "(none)" tells a total that was never written from one that was reset to "0".
  auto cache = [&](const char* format) { return eng.store().getString(std::string("tROAS") + format, "(none)"); };
  // The running total after each show: 0.004, then 0.008, then 0.012, which passes 0.01, so a
  // batch is sent and the stored total returns to 0.
  const char* expected[] = {"0.004", "0.008", "0"};
  run(1.5);
  for (const char* after : expected) {
    tiers.showAdmobInterstitialAd();
    run(4.0);  // shown, closed, and the next one loaded
    EXPECT_EQ(cache("INTERSTITIAL"), after);
  }
  int batches = 0;
  for (const services::CallRecord& r : hub.context().log.find("analytics", services::CallKind::Call))
    if (r.args.value("event", "") == "ad_impression") ++batches;
  // Three interstitials give one ad_impression event; the first two only add to the stored total.
  EXPECT_EQ(batches, 1);
  // AdMob reports values in millionths of the currency unit, so 0.004 is logged as 4000.
  EXPECT_GE(lineIndex("admob interstitial ad paid 4000 USD."), 0);
  tiers.showAd(ThreeTierAd::REWARDED);
  run(5.0);  // shown, closed, and the next tier's advert loaded: it pays nothing
  EXPECT_EQ(cache("REWARDED"), "0.004");
  tiers.showAd(ThreeTierAd::REWARDED);
  run(4.0);
  EXPECT_EQ(cache("REWARDED"), "0.004");
  // The rewarded revenue went into its own total and left the interstitial one at zero.
  EXPECT_EQ(cache("INTERSTITIAL"), "0");
}

}  // namespace
}  // namespace adstest
