// The mediation rewarded video and the reward decision taken when it closes.
#include "AdsFixture.h"
#include "services/ads/AdOutcome.h"

namespace adstest {
namespace {

using plugin::AdConstants;
using plugin::AdController;
using Ad = AdController::AdType;
using services::AdOutcome;
using services::AdResult;
using services::RewardTiming;

// These tests check how a mediation rewarded video becomes the game's answer: a reward, a cancel,
// or word that no video is available. A typical test scripts the sandbox's outcome, starts the
// controller, lets it load, calls ShowAd, then runs the virtual clock past the close and reads the
// recorded events, log lines and AdConstants flags. The sawRewarded flag carries the grant to the
// decision, and a close without it opens a grace period in which a late grant still counts.
// Outcomes have to be scripted before untilReady, because the first load happens there.
class Rewarded : public AdsTest {};

TEST_F(Rewarded, NothingReadyAnswersBeforeShowAdReturnsAndNothingFollows) {
  sdk.rewardedSettings().outcomes.setDefault(AdOutcome::of(AdResult::NoFill));
  AdController& ads = startController();
  untilReady();
  EXPECT_FALSE(ads.IsRewardedAdAvailable());
  ads.ShowAd(Ad::REWARDED);
  // No time has run since ShowAd, so the answer must have come from inside the call.
  EXPECT_EQ(events.seen, std::vector<std::string>{"noRewardedVideo"});
  const int notReady = lineIndex("-------- Rewarded Ad is not ready yet --------");
  EXPECT_GE(notReady, 0);
  EXPECT_GT(lineIndex("-------- No Rewarded Ad Available --------", notReady), notReady);
  // Five more seconds show that the refused request was not queued: a later load attempt brings no
  // second answer.
  run(5.0);
  EXPECT_EQ(events.seen, std::vector<std::string>{"noRewardedVideo"});
}

struct RewardCase {
  const char* name;
  Ad type;
  // Stored under ADS_KEY before the controller exists; 0 means ads are removed, which does not
  // stop a rewarded video from showing or paying.
  int adsKey;
  RewardTiming reward;
  const char* outcomeEvent;
  const char* decisionLine;
  bool lateFlag;  // sawRewarded still set after the decision
};

class RewardDecision : public AdsTest, public testing::WithParamInterface<RewardCase> {};

TEST_P(RewardDecision, TheCloseDecidesFromTheRewardFlag) {
  const RewardCase& c = GetParam();
  eng.store().setInt("ADS_KEY", c.adsKey);
  sdk.rewardedSettings().outcomes.push(AdOutcome::of(AdResult::Fill, c.reward));
  AdController& ads = startController();
  untilReady();
  ASSERT_TRUE(ads.IsRewardedAdAvailable());
  ads.ShowAd(c.type);
  EXPECT_TRUE(AdConstants::of(eng).resumeFromAds);
  EXPECT_FALSE(AdConstants::of(eng).sawRewarded);
  run(5.0);
  // The sound comes back before the outcome is reported, even when the grant trails the close, so
  // the whole list is compared in order.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"sound:off", "sound:on", c.outcomeEvent}));
  const int dismissed = lineIndex("-------- Rewarded ad dismissed --------");
  EXPECT_GE(dismissed, 0);
  // The search starts at the dismissal line, so a decision logged before the close would not
  // count.
  EXPECT_GT(lineIndex(c.decisionLine, dismissed), dismissed);
  // The decision reads the flag without clearing it: a granted case leaves it true until the next
  // ShowAd resets it.
  EXPECT_EQ(AdConstants::of(eng).sawRewarded, c.lateFlag);
  EXPECT_FALSE(AdConstants::of(eng).resumeFromAds);
  EXPECT_TRUE(AdConstants::of(eng).IsAdWasShowing);
  EXPECT_EQ(analyticsEvents().front(), "ad_rewarded");
}

// The lambda at the end turns name into the test's suffix, so names must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardDecision,
    testing::Values(RewardCase{"GrantedBeforeClose", Ad::REWARDED, 1, RewardTiming::BeforeClose, "gaveReward",
                               "DecideForReward GaveReward", true},
                    RewardCase{"ClosedWithoutGrant", Ad::REWARDED, 1, RewardTiming::Never, "cancelReward",
                               "DecideForReward CancelReward", false},
                    RewardCase{"GrantArrivesJustAfterClose", Ad::REWARDED, 1, RewardTiming::AfterClose, "gaveReward",
                               "DecideForReward GaveReward", true},
                    RewardCase{"ShownWithAdsRemoved", Ad::REWARDED, 0, RewardTiming::BeforeClose, "gaveReward",
                               "-------- Gave Reward --------", true},
                    RewardCase{"RewardedInterstitialIsARewardedVideo", Ad::REWARDED_INTERSTITIAL, 1,
                               RewardTiming::BeforeClose, "gaveReward", "DecideForReward GaveReward", true}),
    [](const testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

// A close without the reward waits the grace for a late one: a reward inside it is granted, one
// after it is too late and the cancel stands; either way exactly one outcome.
struct LateRewardCase {
  const char* name;
  double grantAfterClose;  // in graces after the close; negative: never
  const char* outcome;
};

class LateReward : public AdsTest, public testing::WithParamInterface<LateRewardCase> {
 protected:
  // Shows a rewarded video that the SDK never pays and runs until just after its close.
  AdController& showUntilClosed() {
    // With Never the sandbox does not pay by itself, so a grant in these tests comes from the
    // test's own raise.
    sdk.rewardedSettings().outcomes.setDefault(AdOutcome::of(AdResult::Fill, RewardTiming::Never));
    AdController& ads = startController();
    untilReady();
    ads.ShowAd(Ad::REWARDED);
    // Stepping one frame at a time, for at most 600 frames or 10 s, stops within a frame of the
    // close. A single long run would use up part of the grace that the tests measure from here.
    for (int i = 0; i < 600 && !logs.contains("-------- Rewarded ad dismissed --------"); ++i) run(1.0 / 60.0);
    return ads;
  }
};

TEST_P(LateReward, ACloseWithoutTheRewardWaitsTheGraceForALateOne) {
  const LateRewardCase& c = GetParam();
  const double grace = AdController::kLateRewardGraceSeconds;
  AdController& ads = showUntilClosed();
  ASSERT_TRUE(logs.contains("-------- Rewarded ad dismissed --------"));
  EXPECT_TRUE(events.seen.empty() || events.seen.back() == "sound:on") << "decided before the grace ran out";
  EXPECT_TRUE(ads.isAwaitingLateReward());
  if (c.grantAfterClose >= 0) {
    run(c.grantAfterClose * grace);
    // Raises the SDK's grant event by hand. With a grace of g, 0.6 g falls inside the wait and
    // turns the result into a reward, while at 1.5 g the cancel has already been reported.
    sdk.events.rewardedGranted.raise({}, {});
  }
  // Two graces outlast the wait even when no grant was raised, so the decision is final in every
  // case.
  run(2.0 * grace);
  EXPECT_EQ(events.count("cancelReward") + events.count("gaveReward"), 1);
  EXPECT_EQ(events.count(c.outcome), 1);
  EXPECT_FALSE(ads.isAwaitingLateReward());
}

INSTANTIATE_TEST_SUITE_P(Cases, LateReward,
                         testing::Values(LateRewardCase{"InsideTheGrace", 0.6, "gaveReward"},
                                         LateRewardCase{"AfterTheGrace", 1.5, "cancelReward"},
                                         LateRewardCase{"Never", -1, "cancelReward"}),
                         [](const testing::TestParamInfo<LateRewardCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LateReward, ANewShowEndsADecisionStillWaitingWithItsCancel) {
  AdController& ads = showUntilClosed();
  ASSERT_TRUE(ads.isAwaitingLateReward());
  ads.ShowAd(Ad::REWARDED);  // the previous advert's decision is taken first
  // No time runs after ShowAd, so the old advert's cancel has to come from inside that call, not
  // from its grace running out.
  EXPECT_EQ(events.count("cancelReward"), 1);
  EXPECT_FALSE(ads.isAwaitingLateReward());
}

TEST_F(Rewarded, ClosedEarlyByThePlayerCancelsOnceAndTheNextShowClearsALateFlag) {
  AdController& ads = startController();
  untilReady();
  ads.ShowAd(Ad::REWARDED);
  run(0.7);  // the overlay is up, its countdown still running
  // The video pays at 1 s by default, so a close 0.7 s after the request comes before the grant.
  ASSERT_TRUE(hub.context().presentation.pressClose());
  run(2.0);
  EXPECT_EQ(events.count("cancelReward"), 1);
  EXPECT_EQ(events.count("gaveReward"), 0);

  AdConstants::of(eng).sawRewarded = true;  // left over from a grant that came too late
  run(5.0);                                 // the SDK has its next video ready
  ads.ShowAd(Ad::REWARDED);
  EXPECT_FALSE(AdConstants::of(eng).sawRewarded);
}

TEST_F(Rewarded, ADisplayFailureOnlyRestoresTheSoundAndTheNamedReloadIsHarmless) {
  // A pushed outcome serves one load; the reload after the failure falls back to the default and
  // can succeed.
  sdk.rewardedSettings().outcomes.push(AdOutcome::of(AdResult::ShowFailure));
  AdController& ads = startController();
  untilReady();
  ads.ShowAd(Ad::REWARDED);
  run(0.7);
  // A display failure gives neither a reward nor a cancel; the game hears just the sound going off
  // and on.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"sound:off", "sound:on"}));
  EXPECT_TRUE(logs.contains("-------- Rewarded ad failed to display --------"));
  // The controller asks for a reload by a name that no operation has, which leaves a log line and
  // nothing else.
  EXPECT_TRUE(logs.containsSubstring("no operation \"LoadRewardedAd\""));
  EXPECT_EQ(ads.rewardedRetryAttempt, 1);
  EXPECT_FALSE(AdConstants::of(eng).resumeFromAds);
  // 70 s outlasts the longest back-off step of 64 s, so the reload has happened whatever the retry
  // count.
  run(70.0);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"sound:off", "sound:on"}));
  EXPECT_EQ(ads.rewardedRetryAttempt, 0) << "the SDK's own reload made a video available again";
  EXPECT_TRUE(ads.IsRewardedAdAvailable());
}

TEST_F(Rewarded, TheOtherTierReportsThroughTheSameOperations) {
  AdController& ads = startController();
  AdConstants::of(eng).sawRewarded = true;
  // Called without any advert shown: the result depends on sawRewarded alone, which lets another
  // ad source set the flag and reuse the same decision.
  ads.DecideForReward();
  AdConstants::of(eng).sawRewarded = false;
  ads.DecideForReward();
  ads.NoAdAvailable();
  EXPECT_EQ(events.seen, (std::vector<std::string>{"gaveReward", "cancelReward", "noRewardedVideo"}));
  EXPECT_TRUE(logs.contains("-------- Gave Reward --------"));
  EXPECT_TRUE(logs.contains("-------- Reward Skipped --------"));

  services::ConfigValues received;
  AdController::shared(eng).onFirebaseRemoteConfigSuccess.subscribe(
      [&received](const services::ConfigValues& v) { received = v; });
  const services::ConfigValues fetched{
      {"interstitial_cooldown", services::ConfigValue("45", services::ConfigValueSource::Remote)}};
  ads.OnFirebaseCompleteFetching(fetched);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, "interstitial_cooldown");

  EXPECT_TRUE(ads.IsRewardedAdReadyToLoad());
  // Clearing showRewardedAd is enough to turn the answer from true to false.
  AdConstants::of(eng).showRewardedAd = false;
  EXPECT_FALSE(ads.IsRewardedAdReadyToLoad());
}

}  // namespace
}  // namespace adstest
