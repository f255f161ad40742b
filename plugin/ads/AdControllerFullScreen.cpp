// Full-screen adverts of the mediation SDK: the interstitial (one load at a time, capped reload
// back-off, a load unanswered for 60 s counted as failed, cooldown from the remote table, 1.5 s
// real-time delay before the display) and the rewarded video with the reward decision taken when
// it closes. Both hold the engine's one full-screen advert slot from the show decision until the
// advert ends, so neither opens over the other or over an AdMob advert.
#include <fmt/format.h>

#include <chrono>
#include <string>

#include "engine/core/Bindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "plugin/ads/AdController.h"
#include "plugin/ads/CongratulationText.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"

namespace plugin {

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<AdController> kLoadInterstitial{"LoadInterstitial"};
}  // namespace

namespace {

// Real seconds between the decision to show an interstitial and its display.
constexpr float kInterstitialDelaySeconds = 1.5f;
// Real seconds an interstitial load may go unanswered before it counts as failed and is retried:
// without an answer the one-load-at-a-time flag would stay set and no interstitial would load again.
constexpr float kInterstitialLoadAnswerSeconds = 60.0f;
constexpr int kNoAnswerCode = -1;

FullScreenAdSlot& screenOf(engine::Engine& engine) { return AdConstants::of(engine).fullScreenAd; }

}  // namespace

// ---- interstitial ----

void AdController::LoadInterstitial() {
  if (!AdConstants::shouldDisplayAds(engine())) return;
  if (isInterstitialAdisbeingLoaded) return;
  sdk().loadInterstitial();
  isInterstitialAdisbeingLoaded = true;
  stopRoutine(interstitialLoadWatch_);
  // A scheduled reload can come while the plugin's object is inactive; it then goes unwatched.
  if (object().activeInHierarchy()) interstitialLoadWatch_ = startRoutine(watchInterstitialLoad());
}

engine::Routine AdController::watchInterstitialLoad() {
  co_await engine::WaitRealSeconds{kInterstitialLoadAnswerSeconds};
  if (!isInterstitialAdisbeingLoaded) co_return;
  InterstitialOnAdLoadFailed({fmt::format("no answer within {:g} s", kInterstitialLoadAnswerSeconds), kNoAnswerCode});
}

void AdController::InterstitialOnAdReadyEvent() {
  engine::log::info("-------- Interstitial loaded --------");
  isInterstitialAdisbeingLoaded = false;
  interstitialRetryAttempt = 0;
  stopRoutine(interstitialLoadWatch_);
}

void AdController::InterstitialOnAdLoadFailed(const services::MediationError& error) {
  stopRoutine(interstitialLoadWatch_);
  ++interstitialRetryAttempt;
  const float delay = retryDelaySeconds(interstitialRetryAttempt);
  engine::log::info("-------- Interstitial failed to load with error code: " + error.description + " --------");
  isInterstitialAdisbeingLoaded = false;
  invoke(kLoadInterstitial, delay);
}

int AdController::interstitialCooldownSeconds() {
  // Read at every request, so a fetched value takes effect at the next one.
  return peer(roles::kRemoteTable).value(remote::InterstitialCooldown);
}

void AdController::ShowInterstitial() {
  if (!AdConstants::shouldDisplayAds(engine())) return;
  services::MediationSdk& mediation = sdk();
  if (!mediation.isInterstitialReady()) {
    engine::log::info("-------- Interstitial Ad is not ready yet --------");
    LoadInterstitial();
    return;
  }
  const int cooldown = interstitialCooldownSeconds();
  // The cooldown this request is held to, as applied (whole seconds), for whoever reads the trace.
  engine().trace().record("cooldown", {{"advert", "interstitial"}, {"seconds", cooldown}});
  const DateTime cooldownEnd = currentTime_Interstitial + std::chrono::seconds(cooldown);
  if (now() < cooldownEnd) {
    engine::log::info("Interstitial on Cooldown");
    return;
  }
  // An app-open or AdMob advert, or this controller's own interstitial still inside its delay (a
  // second level end), keeps the screen: this request is skipped.
  if (!screenOf(engine()).take(FullScreenAd::MediationInterstitial)) {
    engine::log::info("-------- Interstitial skipped: a full-screen ad is already on its way or showing --------");
    return;
  }
  peer(roles::kAnalytics).AdAnalysis(AdType::INTERSTITIAL);
  UpdateGameSound(false);
  AdConstants::of(engine()).resumeFromAds = true;
  interstitialDelayCoroutine = startRoutine(showInterstitialAfterDelay());
  revealCongratulationText(engine());
}

engine::Routine AdController::showInterstitialAfterDelay() {
  co_await engine::WaitRealSeconds{kInterstitialDelaySeconds};
  // A rewarded video that opened meanwhile took the screen (its close turns the sound back on);
  // this interstitial is dropped.
  if (rewardedShowing_) {
    engine::log::info("-------- Interstitial dropped: a rewarded ad is showing --------");
    co_return;
  }
  // A rewarded video that took the screen and ended already gave it back: the interstitial goes on
  // unless another advert has come meanwhile.
  FullScreenAdSlot& screen = screenOf(engine());
  if (!screen.isHeldBy(FullScreenAd::MediationInterstitial) && !screen.take(FullScreenAd::MediationInterstitial)) {
    engine::log::info("-------- Interstitial skipped: a full-screen ad is already on its way or showing --------");
    co_return;
  }
  interstitialShowing_ = true;
  sdk().showInterstitial();
}

void AdController::ResetInterstitialTime() {
  currentTime_Interstitial = now();
  // Cancels a show still inside its delay; its sound-off and resumeFromAds stay as they are, the
  // screen is free again.
  if (interstitialDelayCoroutine) {
    engine::RoutineHandle pending = interstitialDelayCoroutine;
    stopRoutine(pending);
    if (!interstitialShowing_) screenOf(engine()).release(FullScreenAd::MediationInterstitial);
  }
}

void AdController::InterstitialOnAdShowFailedEvent(const services::MediationError& error) {
  interstitialShowing_ = false;
  screenOf(engine()).release(FullScreenAd::MediationInterstitial);
  AdConstants::of(engine()).resumeFromAds = false;
  engine::log::info("-------- Interstitial failed to display with error code: " + error.description + " --------");
  UpdateGameSound(true);
  LoadInterstitial();
}

void AdController::InterstitialOnAdClosedEvent() {
  interstitialShowing_ = false;
  screenOf(engine()).release(FullScreenAd::MediationInterstitial);
  AdConstants::of(engine()).resumeFromAds = false;
  AdConstants::of(engine()).IsAdWasShowing = true;
  engine::log::info("-------- Interstitial dismissed --------");
  ResetInterstitialTime();
  UpdateGameSound(true);
  LoadInterstitial();
}

// ---- rewarded ----

void AdController::ShowRewardedAd() {
  SettlePendingReward();
  AdConstants::of(engine()).sawRewarded = false;
  services::MediationSdk& mediation = sdk();
  // An advert on its way to the screen or showing keeps it: the player hears there is no video now.
  // Only this controller's interstitial still inside its delay gives way (it is dropped then).
  if (mediation.isRewardedVideoAvailable() && !interstitialShowing_ && takeScreenForRewarded()) {
    rewardedShowing_ = true;
    peer(roles::kAnalytics).AdAnalysis(AdType::REWARDED);
    UpdateGameSound(false);
    AdConstants::of(engine()).resumeFromAds = true;
    mediation.showRewardedVideo();
    return;
  }
  engine::log::info("-------- Rewarded Ad is not ready yet --------");
  NoAdAvailable();
}

void AdController::RewardedVideoOnAdAvailable() {
  engine::log::info("-------- Rewarded ad loaded --------");
  isRewardedAdisbeingLoaded = false;
  rewardedRetryAttempt = 0;
}

void AdController::RewardedVideoOnAdRewardedEvent() {
  engine::log::info("-------- Rewarded ad received reward --------");
  // After the close, while the decision waits for it: the reward is granted now.
  if (!GrantLateReward()) AdConstants::of(engine()).sawRewarded = true;
}

bool AdController::takeScreenForRewarded() {
  FullScreenAdSlot& screen = screenOf(engine());
  return screen.take(FullScreenAd::MediationRewarded) ||
         screen.handOver(FullScreenAd::MediationInterstitial, FullScreenAd::MediationRewarded);
}

void AdController::releaseScreen() {
  screenOf(engine()).release(FullScreenAd::MediationInterstitial);
  screenOf(engine()).release(FullScreenAd::MediationRewarded);
}

void AdController::RewardedVideoOnAdClosedEvent() {
  rewardedShowing_ = false;
  screenOf(engine()).release(FullScreenAd::MediationRewarded);
  AdConstants::of(engine()).resumeFromAds = false;
  engine::log::info("-------- Rewarded ad dismissed --------");
  currentTime_Rewarded = now();
  UpdateGameSound(true);
  AdConstants::of(engine()).IsAdWasShowing = true;
  DecideForRewardOnClose();
}

void AdController::RewardedVideoOnAdShowFailedEvent(const services::MediationError&) {
  rewardedShowing_ = false;
  screenOf(engine()).release(FullScreenAd::MediationRewarded);
  ++rewardedRetryAttempt;
  const float delay = retryDelaySeconds(rewardedRetryAttempt);
  AdConstants::of(engine()).resumeFromAds = false;
  engine::log::info("-------- Rewarded ad failed to display --------");
  UpdateGameSound(true);
  // No operation of this name exists: the engine notes the miss and nothing runs. The SDK keeps a
  // rewarded video loaded by itself, so availability comes back through RewardedVideoOnAdAvailable.
  // The one call left by a plain name, as it is meant not to resolve.
  invoke("LoadRewardedAd", delay);
}

void AdController::DecideForReward() {
  if (AdConstants::of(engine()).sawRewarded) {
    engine::log::info("DecideForReward GaveReward");
    GaveReward();
  } else {
    engine::log::info("DecideForReward CancelReward");
    CancelReward();
  }
}

void AdController::DecideForRewardOnClose() {
  SettlePendingReward();
  // A routine needs the plugin's object active; without one the decision cannot wait.
  if (AdConstants::of(engine()).sawRewarded || !object().activeInHierarchy()) {
    DecideForReward();
    return;
  }
  engine::log::info(fmt::format("-------- Rewarded ad closed before its reward: waiting {:g} s for it --------",
                                kLateRewardGraceSeconds));
  lateRewardWait_ = startRoutine(awaitLateReward());
}

engine::Routine AdController::awaitLateReward() {
  // Real time: the SDK's callbacks keep its own clock, not the game's frames or time scale (scaled
  // time stands still while the game is paused offline).
  co_await engine::WaitRealSeconds{kLateRewardGraceSeconds};
  lateRewardWait_ = {};
  DecideForReward();
}

bool AdController::GrantLateReward() {
  if (!lateRewardWait_) return false;
  engine::RoutineHandle wait = lateRewardWait_;
  lateRewardWait_ = {};
  stopRoutine(wait);
  AdConstants::of(engine()).sawRewarded = true;
  DecideForReward();
  return true;
}

void AdController::SettlePendingReward() {
  if (!lateRewardWait_) return;
  engine::RoutineHandle wait = lateRewardWait_;
  lateRewardWait_ = {};
  stopRoutine(wait);
  DecideForReward();
}

void AdController::GaveReward() {
  engine::log::info("-------- Gave Reward --------");
  shared(engine()).gaveRewardMethod.raise();
}

void AdController::CancelReward() {
  engine::log::info("-------- Reward Skipped --------");
  shared(engine()).cancelRewardedAdMethod.raise();
}

void AdController::NoAdAvailable() {
  engine::log::info("-------- No Rewarded Ad Available --------");
  shared(engine()).noRewardedVideoMethod.raise();
}

}  // namespace plugin
