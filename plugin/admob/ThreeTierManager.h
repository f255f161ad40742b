#pragma once
// AdMob adverts served beside the mediation SDK: one interstitial and one rewarded advert kept
// loaded, and one banner. The rewarded advert rotates through three ad-unit tiers: every reload after
// a failed load, a close or a failed show moves on 1 -> 2 -> 3 -> 1; a reload asked for by a show
// request keeps the tier. A rewarded advert ends in the ad controller's reward events
// (`DecideForReward`, `NoAdAvailable`), so the game hears it as it hears a mediation one.
//
//   // a component that needs the role plugin::roles::kAdmobTiers
//   peer(plugin::roles::kAdmobTiers).showAd(plugin::ThreeTierAd::REWARDED);
//   peer(plugin::roles::kAdmobTiers).showAdmobInterstitialAd();
//   peer(plugin::roles::kAdmobTiers).ShowBannerAd(AdController::BannerAdTypes::BANNER);
//
// Timing: the SDK starts at creation; load completions and advert events arrive in the services'
// pump. Reloads run 1 s of scaled game time after a failure or a close, without limit. The ad-unit
// identifiers come from the settings section "ads.admob" at creation. A shown rewarded advert
// ends the game's flow once: the reward when it is earned (also just after the close, inside the ad
// controller's grace for a late reward), a cancel when it closes without it, no advert when it
// fails to show.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "plugin/admob/ThreeTierAd.h"
#include "plugin/ads/AdController.h"
#include "plugin/constants/FullScreenAdSlot.h"
#include "services/admob/AdmobAds.h"
#include "services/admob/AdmobTypes.h"

namespace services {
class MobileAds;
}

namespace plugin {

class ThreeTierManager : public engine::Component {
 public:
  // What one engine's tier managers share: the live one, set at creation (a later one takes over;
  // when that one goes, the one it took over from is live again if it still is).
  struct Shared {
    engine::Ref<ThreeTierManager> Instance;
  };
  static Shared& shared(engine::Engine& engine);

  // --- banner (see ThreeTierManagerBanner.cpp) ---
  std::string banner_id;  // empty: the banner is off
  services::AdPosition banner_Position = services::AdPosition::Top;
  bool isAdaptiveBanner = false;
  bool showBannerOnInilization = false;
  bool isBannerAdBeingRequested = false;
  std::shared_ptr<services::BannerView> bannerView;
  std::optional<services::AdSize> Banner_adSize;

  // --- interstitial ---
  std::string INTERSTITIAL_ID;
  std::shared_ptr<services::InterstitialAd> interstitialAdmobAd;
  // Set when a load starts, cleared by a successful load (a failed one is retried a second later) or
  // by a load refused because ads are removed.
  bool isLoadingAdmobInterstitialAd = false;

  // --- rewarded ---
  std::string REWARDED_ID_TIER_1;
  std::string REWARDED_ID_TIER_2;
  std::string REWARDED_ID_TIER_3;
  std::int32_t rewardedTierIndex = 1;
  std::shared_ptr<services::RewardedAd> rewardedAd;
  bool isRewardedAdAdBeingLoaded = false;

  // REWARDED: a rewarded advert, or the no-advert event at once. Other kinds log "Ad not enable";
  // values above 4 do nothing. With ads removed every kind is refused.
  void showAd(ThreeTierAd ad);
  // Starts an interstitial load; returns the stored interstitial, which is none once a load started.
  std::shared_ptr<services::InterstitialAd> LoadAdmobInterstitialAd();
  // Shows the stored interstitial; with none, starts a load unless one is under way.
  void showAdmobInterstitialAd();
  // Optionally moves to the next tier (even when a load is outstanding), then loads the current one.
  void LoadRewardedAd(bool idIncrement = true);

  void Callback_RewardedAdLoadFailed();
  void Callback_RewardedAdLoaded();
  void Callback_RewardedAdPaidEvent(const services::AdValue& value);
  void Callback_RewardedAdShowing();
  void Callback_RewardedAdClosed();
  void Callback_RewardedAdShowingFailed(const services::AdError& error);
  void Callback_RewardedAdEarnedReward(const services::Reward& reward);

  // --- banner requests ---
  void ShowBannerAd(AdController::BannerAdTypes type);
  void RequestBannerAd();
  void HideBannerAd(AdController::BannerAdTypes type);
  void HideAdmobBannerAd();
  void DestroyBannerAd(AdController::BannerAdTypes type);
  void DestroyAdmobBannerAd();
  bool IsAdmobBannerAvailable() const { return bannerView != nullptr; }
  bool IsBannerAdBeingRequested() const { return isBannerAdBeingRequested; }
  void IsBannerAdBeingRequested(bool requested) { isBannerAdBeingRequested = requested; }
  void Callback_BannerAdLoaded();
  void Callback_BannerAdLoadFailed(const services::AdError& error);
  void Callback_BannerAdShowing();
  void Callback_BannerAdPaidEvent(const services::AdValue& value);

  // --- moments ---
  void Awake() override;
  void OnDestroy() override;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<ThreeTierManager>& ops);
  // The platform services (the SDKs) and the ad controller, whose decision every rewarded outcome
  // goes through; the analytics manager when there is one (without it no show or paid event is
  // counted).
  static void roles(engine::Roles& needs);

 private:
  void showRewardedAd();
  bool isAdmobRWAdAvailable();
  std::string GetCurrentaAdmobInterstitialAdID() const { return INTERSTITIAL_ID; }
  std::string GetCurrentRewardedAdID() const;
  static services::AdRequest CreateAdRequest() { return {}; }
  void AdAnalysis(const std::string& adType);
  void InitializeGoogleMobileAds();
  void RegisterAdmobInterstitialEventHandlers(services::InterstitialAd& ad);
  void RegisterAdmobInterstitialReloadHandler(services::InterstitialAd& ad);
  void RegisterRewardedAdEventHandlers(services::RewardedAd& ad);
  // The AdMob SDK of this run's platform services (a declared role, checked when the scene starts).
  services::MobileAds& sdk();
  // The engine's one full-screen slot for this manager's advert of that format; false when taken.
  bool takeScreen(FullScreenAd ad);
  // Gives the slot back if this manager holds it for that format.
  void releaseScreen(FullScreenAd ad);

  // Operations by name (scheduled reloads, scene controls, scenario runner) take plain values.
  void loadInterstitialByName() { LoadAdmobInterstitialAd(); }
  void loadRewardedNextTier() { LoadRewardedAd(true); }
  void showAdByValue(int ad) { showAd(static_cast<ThreeTierAd>(ad)); }
  void showBannerByValue(int type) { ShowBannerAd(static_cast<AdController::BannerAdTypes>(type)); }
  void hideBannerByValue(int type) { HideBannerAd(static_cast<AdController::BannerAdTypes>(type)); }
  void destroyBannerByValue(int type) { DestroyBannerAd(static_cast<AdController::BannerAdTypes>(type)); }

  // The live manager this one replaced at creation.
  engine::Ref<ThreeTierManager> tookOverFrom_;
  // The shown rewarded advert has ended the game's rewarded flow (reward, cancel or no advert); true
  // while none is shown.
  bool rewardedOutcomeReported_ = true;
  // What this manager holds of the engine's full-screen slot.
  FullScreenAd screenHeld_ = FullScreenAd::None;
};

}  // namespace plugin
