// Creation and the SDK start, the show requests, the interstitial and the rotating rewarded tiers.
// The banner half is in ThreeTierManagerBanner.cpp.
#include "plugin/admob/ThreeTierManager.h"

#include <fmt/format.h>

#include <array>
#include <exception>

#include "engine/core/Bindings.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/ads/AdsIds.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/admob/MobileAds.h"
#include "services/analytics/Analytics.h"

namespace plugin {

ENGINE_COMPONENT(ThreeTierManager)

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<ThreeTierManager> kLoadAdmobInterstitialAd{"LoadAdmobInterstitialAd"};
// The text has to match a name added in operations(), since the delayed reloads reach their
// methods only through it.
const engine::OperationName<ThreeTierManager> kLoadRewardedAd{"LoadRewardedAd"};
}  // namespace

namespace {

constexpr std::array<const char*, 5> kThreeTierAdNames{"STATIC", "INTERSTITIAL", "REWARDED", "REWARDED_INTERSTITIAL",
                                                       "OPEN_AD"};
constexpr float kReloadDelaySeconds = 1.0f;
constexpr const char* kScreenTaken = "a full-screen ad is already on its way or showing";

}  // namespace

std::span<const char* const> enumNames(ThreeTierAd) { return kThreeTierAdNames; }

// The sign is tested before the cast to size_t, where a negative value would become huge. 4 gives
// "OPEN_AD", 7 gives "7" and -1 gives "-1".
std::string toString(ThreeTierAd ad) {
  const auto value = static_cast<std::int32_t>(ad);
  return value >= 0 && static_cast<std::size_t>(value) < kThreeTierAdNames.size()
             ? kThreeTierAdNames[static_cast<std::size_t>(value)]
             : std::to_string(value);
}

ThreeTierManager::Shared& ThreeTierManager::shared(engine::Engine& engine) { return engine::stateOf<Shared>(engine); }

void ThreeTierManager::fields(engine::Fields& f) {
  f("banner_id", banner_id);
  f("banner_Position", banner_Position);
  f("isAdaptiveBanner", isAdaptiveBanner);
  f("showBannerOnInilization", showBannerOnInilization);
  f("isBannerAdBeingRequested", isBannerAdBeingRequested);
  f("INTERSTITIAL_ID", INTERSTITIAL_ID);
  f("isLoadingAdmobInterstitialAd", isLoadingAdmobInterstitialAd);
  f("REWARDED_ID_TIER_1", REWARDED_ID_TIER_1);
  f("REWARDED_ID_TIER_2", REWARDED_ID_TIER_2);
  f("REWARDED_ID_TIER_3", REWARDED_ID_TIER_3);
  f("isRewardedAdAdBeingLoaded", isRewardedAdAdBeingLoaded);
}

void ThreeTierManager::roles(engine::Roles& needs) {
  needs.need(roles::kPlatformServices);
  needs.need(roles::kAdController);
  // Optional, unlike the two above: the paid handlers look it up with peerIfAny and skip the
  // report when it is absent.
  needs.mayUse(roles::kAnalytics);
}

void ThreeTierManager::operations(engine::Operations<ThreeTierManager>& ops) {
  // The scheduled reloads call these two by name; LoadRewardedAd by name moves to the next tier.
  ops.add("LoadAdmobInterstitialAd", &ThreeTierManager::loadInterstitialByName);
  ops.add("LoadRewardedAd", &ThreeTierManager::loadRewardedNextTier);
  ops.add("showAd", &ThreeTierManager::showAdByValue);
  ops.add("showAdmobInterstitialAd", &ThreeTierManager::showAdmobInterstitialAd);
  ops.add("ShowBannerAd", &ThreeTierManager::showBannerByValue);
  ops.add("RequestBannerAd", &ThreeTierManager::RequestBannerAd);
  ops.add("HideBannerAd", &ThreeTierManager::hideBannerByValue);
  ops.add("HideAdmobBannerAd", &ThreeTierManager::HideAdmobBannerAd);
  ops.add("DestroyBannerAd", &ThreeTierManager::destroyBannerByValue);
  ops.add("DestroyAdmobBannerAd", &ThreeTierManager::DestroyAdmobBannerAd);
}

services::MobileAds& ThreeTierManager::sdk() { return peer(roles::kPlatformServices).admob(); }

void ThreeTierManager::Awake() {
  // A reference into the shared state, so assigning it changes the engine's current manager. The
  // earlier holder is kept in tookOverFrom_ for OnDestroy to put back.
  engine::Ref<ThreeTierManager>& instance = shared(engine()).Instance;
  if (instance && instance.get() != this) tookOverFrom_ = instance;
  instance = this;
  // Made now, between the engine's systems' phases: the SDK's answers arrive inside them.
  AdConstants::of(engine());
  // The ids bound in fields() are overwritten here, before the SDK starts, so the loads use the
  // values from AdsIds.
  INTERSTITIAL_ID = AdsIds::AdmobInterstitialId(engine());
  REWARDED_ID_TIER_1 = AdsIds::AdmobRewardedTier1(engine());
  REWARDED_ID_TIER_2 = AdsIds::AdmobRewardedTier2(engine());
  REWARDED_ID_TIER_3 = AdsIds::AdmobRewardedTier3(engine());
  banner_id = AdsIds::AdmobBannerId(engine());
  services::MobileAds& ads = sdk();
  ads.setAppPauseOnFullScreenAds(true);
  ads.setRaiseAdEventsOnMainThread(true);
  InitializeGoogleMobileAds();
}

void ThreeTierManager::OnDestroy() {
  // A second plugin object (the start scene opened again) takes over at creation and destroys itself
  // in the same frame: the manager it took over from, still live, is the one again.
  if (shared(engine()).Instance == this) shared(engine()).Instance = tookOverFrom_;
  // Its advert's close can no longer reach it: the screen must not stay taken for good.
  releaseScreen(FullScreenAd::AdmobInterstitial);
  // At most one of these two calls has an effect, since screenHeld_ holds a single value and
  // releaseScreen ignores the other.
  releaseScreen(FullScreenAd::AdmobRewarded);
}

// Claims the screen shared with the other full-screen adverts and notes in screenHeld_ which claim
// is this manager's own. A refused claim leaves screenHeld_ as it was, so a later release cannot
// give back what another advert holds.
bool ThreeTierManager::takeScreen(FullScreenAd ad) {
  if (!AdConstants::of(engine()).fullScreenAd.take(ad)) return false;
  screenHeld_ = ad;
  return true;
}

void ThreeTierManager::releaseScreen(FullScreenAd ad) {
  // Lets a release be repeated or not owed: after a close has released AdmobInterstitial,
  // screenHeld_ is None and the release before the next load returns here.
  if (screenHeld_ != ad) return;
  screenHeld_ = FullScreenAd::None;
  AdConstants::of(engine()).fullScreenAd.release(ad);
}

void ThreeTierManager::InitializeGoogleMobileAds() {
  engine::Ref<ThreeTierManager> self = this;
  // The captured Ref tests false once this component is gone, so a late answer stops at the first
  // line. The status itself is not examined: the loads start whatever it says.
  sdk().initialize([self](const std::optional<services::InitializationStatus>&) {
    if (!self) return;
    self->LoadRewardedAd(true);
    if (self->showBannerOnInilization) self->ShowBannerAd(AdController::BannerAdTypes::BANNER);
    self->LoadAdmobInterstitialAd();
  });
}

void ThreeTierManager::showAd(ThreeTierAd ad) {
  if (!AdConstants::shouldDisplayAds(engine())) {
    engine::log::info("USER has remove ads " + toString(ad) + " cannnot be shown");
    return;
  }
  // Values above 4 end silently; a negative one gets past this test and only reaches the log
  // below, as do the other kinds that are not REWARDED.
  if (static_cast<std::int32_t>(ad) > 4) return;
  if (ad == ThreeTierAd::REWARDED)
    showRewardedAd();
  else
    engine::log::info("Ad not enable");
}

void ThreeTierManager::AdAnalysis(const std::string& adType) {
  engine::log::info(adType);
  // A std::exception from logging is caught here because the interstitial path calls show() right
  // after this; a failed report must not stop the advert.
  try {
    peer(roles::kPlatformServices).analytics().logEvent(adType);
  } catch (const std::exception& e) {
    engine::log::error(e.what());
  }
}

// --- interstitial ---

std::shared_ptr<services::InterstitialAd> ThreeTierManager::LoadAdmobInterstitialAd() {
  // Checked at every load, delayed retries included, so the retry chain ends by itself once
  // adverts are removed.
  if (!AdConstants::shouldDisplayAds(engine())) {
    engine::log::info("User has done remove ads");
    // No load runs now and no retry follows: a show request after ads come back must load again.
    isLoadingAdmobInterstitialAd = false;
    return nullptr;
  }
  if (interstitialAdmobAd) {
    // Destroyed on screen, it closes without a close event: the screen it held is free again.
    releaseScreen(FullScreenAd::AdmobInterstitial);
    interstitialAdmobAd->destroy();
    interstitialAdmobAd.reset();
  }
  engine::log::info("Loading the admob interstitial ad.");
  // Stays true through failures until an advert arrives: the failure branch schedules a retry
  // without lowering it, and showAdmobInterstitialAd reads it to avoid starting a second load
  // beside that retry.
  isLoadingAdmobInterstitialAd = true;
  engine::Ref<ThreeTierManager> self = this;
  sdk().loadInterstitial(GetCurrentaAdmobInterstitialAdID(), CreateAdRequest(),
                         [self](std::shared_ptr<services::InterstitialAd> ad, std::optional<services::AdError> error) {
                           if (!self) return;
                           if (error || !ad) {
                             engine::log::info("admob interstitial ad failed to load an ad with error : " +
                                               (error ? error->message : std::string()));
                             self->invoke(kLoadAdmobInterstitialAd, kReloadDelaySeconds);
                             return;
                           }
                           const std::optional<services::ResponseInfo> response = ad->responseInfo();
                           engine::log::info("admob interstitial ad loaded with response : " +
                                             (response ? response->toString() : std::string()));
                           self->interstitialAdmobAd = ad;
                           self->isLoadingAdmobInterstitialAd = false;
                           self->RegisterAdmobInterstitialEventHandlers(*ad);
                           self->RegisterAdmobInterstitialReloadHandler(*ad);
                         });
  // The slot was emptied above and the answer comes through the callback, so this is null unless
  // the callback has already run.
  return interstitialAdmobAd;
}

void ThreeTierManager::RegisterAdmobInterstitialEventHandlers(services::InterstitialAd& ad) {
  engine::Ref<ThreeTierManager> self = this;
  services::FullScreenAdEvents& e = ad.events;
  // A raw pointer, since a shared_ptr captured in the advert's own subscription would keep the
  // advert alive through itself.
  services::InterstitialAd* advert = &ad;
  e.paid.subscribe([self, advert](const services::AdValue& value) {
    engine::log::info(fmt::format("admob interstitial ad paid {0} {1}.", value.valueMicros, value.currencyCode));
    if (!self) return;
    const std::optional<services::ResponseInfo> response = advert->responseInfo();
    VantleAnalysisManager* analytics = self->peerIfAny(roles::kAnalytics);
    if (!analytics) return;
    analytics->PaidAdAnalytics("INTERSTITIAL", response ? &*response : nullptr, &value);
  });
  e.impressionRecorded.subscribe([] { engine::log::info("-------- interstitial ad Imprasseioned --------"); });
  e.clicked.subscribe([] { engine::log::info("a-------- interstitial ad Clicked --------"); });
  e.fullScreenContentOpened.subscribe([] { engine::log::info("-------- interstitial ad Opened --------"); });
  e.fullScreenContentClosed.subscribe([self] {
    engine::log::info("admob interstitial ad full screen content closed.");
    if (self) {
      self->releaseScreen(FullScreenAd::AdmobInterstitial);
      AdConstants::of(self->engine()).IsAdWasShowing = true;
    }
    engine::log::info("-------- interstitial ad dismissed --------");
  });
  // The claim was taken before show(), so a failure to open has to give it back as a close does;
  // otherwise later full-screen requests would be refused.
  e.fullScreenContentFailed.subscribe([self](const services::AdError& error) {
    if (self) self->releaseScreen(FullScreenAd::AdmobInterstitial);
    engine::log::info("-------- interstitial ad  Failed -------- " + error.message);
  });
}

void ThreeTierManager::RegisterAdmobInterstitialReloadHandler(services::InterstitialAd& ad) {
  engine::Ref<ThreeTierManager> self = this;
  ad.events.fullScreenContentClosed.subscribe([self] {
    engine::log::info("admob interstitial Ad full screen content closed.");
    // The delay also lets the event finish before the reload destroys the advert that raised it.
    if (self) self->invoke(kLoadAdmobInterstitialAd, kReloadDelaySeconds);
  });
  ad.events.fullScreenContentFailed.subscribe([self](const services::AdError& error) {
    engine::log::info("admob interstitial ad failed to open full screen content with error : " + error.message);
    if (self) self->invoke(kLoadAdmobInterstitialAd, kReloadDelaySeconds);
  });
}

void ThreeTierManager::showAdmobInterstitialAd() {
  // Only logs. While a load is under way the slot is empty, so the call goes on to the return near
  // the end.
  if (isLoadingAdmobInterstitialAd) engine::log::info("Admob static already loading show call cancel");
  if (interstitialAdmobAd) {
    if (!AdConstants::shouldDisplayAds(engine())) {
      engine::log::info("Remove ad done interstitial call cancel");
      return;
    }
    // Claimed after the remove-ads test, so no return past this point leaves the screen held by
    // mistake; the close and failure handlers release it.
    if (!takeScreen(FullScreenAd::AdmobInterstitial)) {
      engine::log::info(std::string("Admob interstitial show call cancel: ") + kScreenTaken);
      return;
    }
    AdConstants::of(engine()).IsAdWasShowing = true;
    AdAnalysis("ad_admob_interstitial");
    // Set before show(), so the focus gain on the way back from the advert is not answered by an
    // app-open advert.
    AdConstants::of(engine()).resumeFromAds = true;
    interstitialAdmobAd->show();
    engine::log::info("------ Showing admob interstitial AD: -------");
    return;
  }
  engine::log::info("[TierBasedAdManager] ------ interstitial AD IS NOT READY YET ------- ");
  // A load, or its retry a second after a failure, is under way: the request joins it. A second load
  // would answer as well, and its advert would replace the first one's.
  if (isLoadingAdmobInterstitialAd) return;
  // The result is null unless the load has already answered. The callback fills the slot later, so
  // this request shows nothing and a later one can.
  interstitialAdmobAd = LoadAdmobInterstitialAd();
}

// --- rewarded ---

std::string ThreeTierManager::GetCurrentRewardedAdID() const {
  switch (rewardedTierIndex) {
    case 2:
      return REWARDED_ID_TIER_2;
    case 3:
      return REWARDED_ID_TIER_3;
    default:
      return REWARDED_ID_TIER_1;
  }
}

void ThreeTierManager::LoadRewardedAd(bool idIncrement) {
  if (idIncrement) {
    // Wraps within 1 to 3: 1 goes to 2, 2 to 3, and 3 gives 4, which becomes 1. With idIncrement
    // false the same tier is asked again.
    const std::int32_t next = rewardedTierIndex + 1;
    rewardedTierIndex = next >= 4 ? 1 : next;
  }
  // One load at a time. The tier has already moved by now, so a call that ends here still changes
  // which id the next load uses.
  if (isRewardedAdAdBeingLoaded) return;
  const std::string adUnitId = GetCurrentRewardedAdID();
  if (rewardedAd) {
    // Destroyed on screen, it closes without a close event: the screen it held is free again.
    releaseScreen(FullScreenAd::AdmobRewarded);
    rewardedAd->destroy();
    rewardedAd.reset();
  }
  engine::log::info("Loading rewarded interstitial ad.");
  isRewardedAdAdBeingLoaded = true;
  engine::Ref<ThreeTierManager> self = this;
  sdk().loadRewarded(
      adUnitId, CreateAdRequest(),
      [self](std::shared_ptr<services::RewardedAd> ad, std::optional<services::AdError> error) {
        if (!self) return;
        if (error) {
          engine::log::info("Rewarded ad failed to load an ad with error : " + error->message);
          self->Callback_RewardedAdLoadFailed();
          return;
        }
        if (!ad) {
          engine::log::info("Unexpected error: Rewarded load event fired with null ad and null error.");
          self->Callback_RewardedAdLoadFailed();
          return;
        }
        const std::optional<services::ResponseInfo> response = ad->responseInfo();
        engine::log::info("Rewarded ad loaded with response : " + (response ? response->toString() : std::string()));
        self->rewardedAd = ad;
        self->Callback_RewardedAdLoaded();
        self->RegisterRewardedAdEventHandlers(*ad);
      });
}

void ThreeTierManager::Callback_RewardedAdLoadFailed() {
  engine::log::info("(------ LOAD FAILED REWARDED AD ------");
  // Lowered before the retry is scheduled: LoadRewardedAd returns without loading while it is
  // true, so the retry would do nothing. The interstitial, by contrast, keeps its flag up during
  // the same wait. The named operation advances the tier, so a failure on tier 2 leads to tier 3 a
  // second later.
  isRewardedAdAdBeingLoaded = false;
  invoke(kLoadRewardedAd, kReloadDelaySeconds);
}

void ThreeTierManager::Callback_RewardedAdLoaded() {
  engine::log::info("(------ REWARDED AD LOADED ------");
  isRewardedAdAdBeingLoaded = false;
}

void ThreeTierManager::RegisterRewardedAdEventHandlers(services::RewardedAd& ad) {
  // An event can arrive after this component is gone, so the handlers that call back into it test
  // the Ref first; the two that only log need none.
  engine::Ref<ThreeTierManager> self = this;
  services::FullScreenAdEvents& e = ad.events;
  e.paid.subscribe([self](const services::AdValue& value) {
    if (self) self->Callback_RewardedAdPaidEvent(value);
  });
  e.impressionRecorded.subscribe([] { engine::log::info("Rewarded ad recorded an impression."); });
  e.clicked.subscribe([] { engine::log::info("Rewarded ad was clicked."); });
  e.fullScreenContentOpened.subscribe([self] {
    if (self) self->Callback_RewardedAdShowing();
  });
  e.fullScreenContentClosed.subscribe([self] {
    if (self) self->Callback_RewardedAdClosed();
  });
  e.fullScreenContentFailed.subscribe([self](const services::AdError& error) {
    if (self) self->Callback_RewardedAdShowingFailed(error);
  });
}

void ThreeTierManager::Callback_RewardedAdPaidEvent(const services::AdValue& value) {
  VantleAnalysisManager* analytics = peerIfAny(roles::kAnalytics);
  if (!analytics || !rewardedAd) return;
  const std::optional<services::ResponseInfo> response = rewardedAd->responseInfo();
  analytics->PaidAdAnalytics("REWARDED", response ? &*response : nullptr, &value);
}

void ThreeTierManager::Callback_RewardedAdShowing() {
  AdAnalysis("ad_admob_rewarded_tier_" + std::to_string(rewardedTierIndex));
  engine::log::info("(------ SHOWING REWARDED AD ------");
  isRewardedAdAdBeingLoaded = false;
}

void ThreeTierManager::Callback_RewardedAdClosed() {
  engine::log::info("(------ CLOSED REWARDED AD ------");
  releaseScreen(FullScreenAd::AdmobRewarded);
  isRewardedAdAdBeingLoaded = false;
  // Scheduled whether or not the reward came, and ahead of the controller call, so the next advert
  // is on its way in either outcome.
  invoke(kLoadRewardedAd, kReloadDelaySeconds);
  // Closed without its reward: the controller waits a moment for a late one, then cancels, as for a
  // mediation advert.
  if (rewardedOutcomeReported_) return;
  // Marks the outcome as given before the controller is told; a reward arriving from here on takes
  // the late path in Callback_RewardedAdEarnedReward.
  rewardedOutcomeReported_ = true;
  peer(roles::kAdController).DecideForRewardOnClose();
}

void ThreeTierManager::Callback_RewardedAdShowingFailed(const services::AdError&) {
  engine::log::info("(------ SHOWING FAILED REWARDED AD ------");
  releaseScreen(FullScreenAd::AdmobRewarded);
  // This show ends in NoAdAvailable, so a close event after it must not also start a reward
  // decision.
  rewardedOutcomeReported_ = true;
  isRewardedAdAdBeingLoaded = false;
  invoke(kLoadRewardedAd, kReloadDelaySeconds);
  peer(roles::kAdController).NoAdAvailable();
}

// Having an advert is not enough: the SDK is asked too, since a loaded one may no longer be
// showable.
bool ThreeTierManager::isAdmobRWAdAvailable() { return rewardedAd && rewardedAd->canShowAd(); }

void ThreeTierManager::showRewardedAd() {
  if (isAdmobRWAdAvailable()) {
    // Another advert on its way or showing keeps the screen: the player hears there is no video now.
    if (!takeScreen(FullScreenAd::AdmobRewarded)) {
      engine::log::info(std::string("Admob rewarded show call cancel: ") + kScreenTaken);
      peer(roles::kAdController).NoAdAvailable();
      return;
    }
    // A decision still waiting for the previous advert's late reward ends now.
    peer(roles::kAdController).SettlePendingReward();
    // The state of one show is reset before show(), because the reward and close callbacks read
    // it. A rewardedOutcomeReported_ left true by the last advert would send this one's reward
    // down the late path.
    AdConstants::of(engine()).sawRewarded = false;
    rewardedOutcomeReported_ = false;
    isRewardedAdAdBeingLoaded = false;
    AdConstants::of(engine()).resumeFromAds = true;
    engine::Ref<ThreeTierManager> self = this;
    rewardedAd->show([self](const services::Reward& reward) {
      if (self) self->Callback_RewardedAdEarnedReward(reward);
    });
    return;
  }
  // The controller is told first, since a load started now comes too late for this request.
  // Passing false below leaves the index alone, so the same tier is tried.
  peer(roles::kAdController).NoAdAvailable();
  if (isRewardedAdAdBeingLoaded)
    engine::log::info("Add being loaded");
  else
    LoadRewardedAd(false);
}

void ThreeTierManager::Callback_RewardedAdEarnedReward(const services::Reward&) {
  // A reward that comes after the close is granted while the controller still waits for it; after
  // that the flow has ended with a cancel.
  if (rewardedOutcomeReported_) {
    if (peer(roles::kAdController).GrantLateReward()) {
      engine::log::info("Admob Rewarded  gave rewarded : ");
      return;
    }
    engine::log::info("Admob Rewarded reward after the close: skipped");
    return;
  }
  // Raised ahead of the close: when the reward comes first, Callback_RewardedAdClosed sees true
  // and leaves out DecideForRewardOnClose, so the show gets a single decision.
  rewardedOutcomeReported_ = true;
  AdConstants::of(engine()).sawRewarded = true;
  peer(roles::kAdController).DecideForReward();
  engine::log::info("Admob Rewarded  gave rewarded : ");
}

namespace roles {
// The lambda reads the shared Instance, so the role follows a takeover in Awake or a hand-back in
// OnDestroy; it gives null before the first Awake.
const engine::Role<ThreeTierManager> kAdmobTiers{
    "the AdMob tiers", [](engine::Engine& e) { return ThreeTierManager::shared(e).Instance.get(); }};
}  // namespace roles

}  // namespace plugin
