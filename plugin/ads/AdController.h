#pragma once
// The single component through which the game asks for adverts served by the ad mediation SDK
// (banner, interstitial, rewarded video, rating prompt) and through whose per-engine events it learns
// how a rewarded advert ended:
//
//   peer(roles::kAdController).ShowAd(AdController::AdType::REWARDED);   // a component that needs the role
//   AdController::shared(engine()).gaveRewardMethod.subscribe(lifeToken(), [this] { /* grant the reward */ });
//
// Timing: everything runs on the main thread. SDK callbacks arrive in the services' pump (after the
// Update calls); scheduled reloads run on scaled game time; the interstitial waits 1.5 s of real time
// between the show decision and the display. A rewarded request with nothing ready answers with
// noRewardedVideoMethod before ShowAd returns; the other outcomes come when the advert closes.
//
// The component lives on the ad plugin's object, which survives scene loads by default. A second
// controller destroys its own object at creation and touches nothing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "engine/core/Roles.h"
#include "engine/core/Routine.h"
#include "plugin/constants/AdTypes.h"
#include "services/core/Event.h"
#include "services/mediation/MediationSdk.h"
#include "services/remote/RemoteConfig.h"

namespace plugin {

class InappReviewManager;

class AdController : public engine::Component {
 public:
  // The enumerations live with the ad layer's shared vocabulary; these are their names here.
  using AdType = plugin::AdType;
  using BannerAdTypes = plugin::BannerAdTypes;
  using BannerShowing = plugin::BannerShowing;

  // A date-time of the device's local clock.
  using DateTime = std::chrono::system_clock::time_point;

  // --- delegate types and the per-engine events (see the table in docs/ads.md for when each fires) ---
  using rewardedVideoWatched = std::function<void()>;
  using cancelRewardedAd = std::function<void()>;
  using NoRewardedAd = std::function<void()>;
  using SoundDelegate = std::function<void(bool soundStatus)>;
  // All fetched remote values, keyed by remote key.
  using FirebaseRemoteConfig = std::function<void(const services::ConfigValues&)>;
  using reviewDialog = std::function<void()>;
  using bannerLoadingSuccessful = std::function<void()>;
  using bannerLoadingFailed = std::function<void()>;
  using nativeBannerLoadingFailed = std::function<void()>;
  using nativeBannerShow = std::function<void()>;
  using maxSDKInitializationAddition = std::function<void()>;
  using rewardedAdLoad = std::function<void()>;
  using rewardedAdLoadFailed = std::function<void()>;
  using rewardedAdShowing = std::function<void()>;
  using rewardedAdShowingFailed = std::function<void()>;

  // What the controllers of one engine share: the callback events and the live controller. Made when
  // the engine first asks and gone with it: `AdController::shared(engine).gaveRewardMethod`.
  struct Shared {
    services::EventOf<rewardedVideoWatched> gaveRewardMethod;
    services::EventOf<cancelRewardedAd> cancelRewardedAdMethod;
    services::EventOf<NoRewardedAd> noRewardedVideoMethod;
    services::EventOf<SoundDelegate> updateGameSoundMethod;
    services::EventOf<FirebaseRemoteConfig> onFirebaseRemoteConfigSuccess;
    // The events below are never raised by the plugin; subscribers must not expect a call.
    services::EventOf<reviewDialog> reviewDialogMethod;
    services::EventOf<bannerLoadingSuccessful> bannerLoadingSuccessfulMethod;
    services::EventOf<bannerLoadingFailed> bannerLoadingFailedMethod;
    services::EventOf<nativeBannerLoadingFailed> nativeBannerLoadingFailedMethod;
    services::EventOf<nativeBannerShow> nativeBannerShowMethod;
    services::EventOf<maxSDKInitializationAddition> maxSdkInitializationAddition;
    services::EventOf<rewardedAdLoad> rewardedAdLoadMethod;
    services::EventOf<rewardedAdLoadFailed> rewardedAdLoadFailedMethod;
    services::EventOf<rewardedAdShowing> rewardedAdShowingMethod;
    services::EventOf<rewardedAdShowingFailed> rewardedAdShowingFailedMethod;

    // The live controller, set at creation; reads as none before that (and once it is destroyed).
    engine::Ref<AdController> instance;
    // The same, but logs an error first when there is none.
  };
  static Shared& shared(engine::Engine& engine);
  static AdController* Instance(engine::Engine& engine);

  // --- scene settings ---
  bool isAdaptiveBanner = false;             // full-width adaptive banner; also picks the banner analytics event
  bool shouldBannerIgnoreNotchArea = false;  // copied into the banner size's cutout flag before each load
  bool showBannerOnIntialization = false;    // show the banner once the SDK is ready (cleared by a failed load)
  bool canDestoryBanner = true;              // failed banner loads are retried until a banner has ever loaded
  services::MediationBannerPosition bannerPosition = services::MediationBannerPosition::Bottom;
  bool shouldResetIntersititialTimeOnReward = false;  // read by nothing
  bool dontDestroyOnLoad = true;

  // --- runtime state ---
  bool isSdkInitialized = false;
  int bannerRetryAttempt = 0;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  DateTime currentTime_Interstitial{};  // start of the interstitial cooldown
  DateTime currentTime_Rewarded{};      // last rewarded close; read by nothing
  bool isBannerAdShowing = false;
  bool isBannerAdisbeingLoaded = false;
  bool isInterstitialAdisbeingLoaded = false;
  bool isRewardedAdisbeingLoaded = false;
  engine::Ref<InappReviewManager> iapInstance;
  engine::RoutineHandle interstitialDelayCoroutine;
  // From a show until its close or failure: one full-screen advert at a time, so neither format opens
  // over the other.
  bool rewardedShowing_ = false;
  bool interstitialShowing_ = false;
  // A closed rewarded advert whose decision waits for a late reward.
  engine::RoutineHandle lateRewardWait_;

  // --- requests (the game and the other plugin parts) ---
  // STATIC/INTERSTITIAL: an interstitial when ads are on (may be skipped silently). REWARDED and
  // REWARDED_INTERSTITIAL: a rewarded video whatever the ads switch. Other values: nothing.
  void ShowAd(AdType type);
  // STATIC/INTERSTITIAL: starts an interstitial load when ads are on and none is loading.
  void LoadAd(AdType type);
  void ShowBannerAd(BannerAdTypes type);
  void HideBannerAd(BannerAdTypes type);
  void DestroyBannerAd(BannerAdTypes type);
  bool IsRewardedAdAvailable();
  // Removes the banner and starts the in-app review, unless the player has rated already.
  void PromptRateMenu(bool ratePopUp);
  // Restarts the interstitial cooldown and cancels a show still waiting out its 1.5 s.
  void ResetInterstitialTime();
  // gaveRewardMethod when AdConstants::of(engine()).sawRewarded is set, else cancelRewardedAdMethod.
  void DecideForReward();
  // The decision for a rewarded advert that has just closed, from either SDK. SDKs may deliver the
  // earned reward just after the close: without the reward the decision waits
  // kLateRewardGraceSeconds of real time for it, then cancels.
  void DecideForRewardOnClose();
  // A reward that came after its advert closed: granted (true) while the decision still waits for
  // it; false when the decision was taken already.
  bool GrantLateReward();
  // Ends a decision still waiting for a late reward with the cancel now (a new rewarded show).
  void SettlePendingReward();
  bool isAwaitingLateReward() const { return static_cast<bool>(lateRewardWait_); }
  static constexpr float kLateRewardGraceSeconds = 1.0f;
  // Logs and raises noRewardedVideoMethod.
  void NoAdAvailable();
  void OnFirebaseCompleteFetching(const services::ConfigValues& values);
  void UpdateGame_Sounds_Banners(bool status);
  bool IsBannerAdReadyToLoad();
  bool IsBannerAdAvailable();
  bool IsRewardedAdReadyToLoad();
  void resetRewardedAdisbeingLoaded();
  void StartAdController();
  void InitializePaidAdEvent();
  void InitializeAppTracking() {}
  void RewardedAdLoaded() {}
  void NativeBannerLoadingFailed() {}
  void NativeBannerLoadSuccessful() {}
  // While a banner is shown: shows it again (true) or removes it (false). Otherwise nothing.
  void ToggleBannerVisibility(bool show);

  // --- the flows behind the requests ---
  void ShowBanner();
  void HideBanner();
  void LoadBanner();
  void LoadInterstitial();
  void ShowInterstitial();
  void ShowRewardedAd();
  void GaveReward();
  void CancelReward();
  // Logs and raises updateGameSoundMethod.
  void UpdateGameSound(bool status);

  // --- moments ---
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<AdController>& ops);
  // The remote table (the interstitial cooldown), the analytics manager (every show and paid
  // impression) and the platform services (the SDKs).
  static void roles(engine::Roles& needs);

 private:
  // The mediation SDK of this run's platform services (a declared role, checked when the scene starts).
  services::MediationSdk& sdk();
  DateTime now();
  // Subscribes for as long as this controller lives.
  template <class... Args, class Handler>
  void listen(services::Event<Args...>& event, Handler handler);
  void subscribeBannerEvents(services::MediationSdk& sdk);
  void subscribeInterstitialEvents(services::MediationSdk& sdk);
  void subscribeRewardedEvents(services::MediationSdk& sdk);
  int interstitialCooldownSeconds();
  engine::Routine showInterstitialAfterDelay();
  engine::Routine awaitLateReward();
  // Fails the running interstitial load when no answer has come in time (so it is retried).
  engine::Routine watchInterstitialLoad();
  static float retryDelaySeconds(int attempt);
  // The engine's full-screen slot for a rewarded video: free, or handed over by this controller's
  // interstitial still inside its delay.
  bool takeScreenForRewarded();
  // Gives back what this controller holds of the full-screen slot (it goes away with its advert).
  void releaseScreen();

  // SDK handlers.
  void SdkInitializationCompletedEvent();
  void BannerOnAdLoadedEvent();
  void BannerOnAdLoadFailedEvent(const services::MediationError& error);
  void InterstitialOnAdReadyEvent();
  void InterstitialOnAdLoadFailed(const services::MediationError& error);
  void InterstitialOnAdShowFailedEvent(const services::MediationError& error);
  void InterstitialOnAdClosedEvent();
  void RewardedVideoOnAdAvailable();
  void RewardedVideoOnAdRewardedEvent();
  void RewardedVideoOnAdClosedEvent();
  void RewardedVideoOnAdShowFailedEvent(const services::MediationError& error);
  void ImpressionDataReadyEvent(const services::MediationImpressionData& impressionData);

  // Operations by name take plain numbers for the enumerations (scene buttons, scenario runner).
  void showAdByValue(int type) { ShowAd(static_cast<AdType>(type)); }
  void loadAdByValue(int type) { LoadAd(static_cast<AdType>(type)); }
  void showBannerAdByValue(int type) { ShowBannerAd(static_cast<BannerAdTypes>(type)); }
  void hideBannerAdByValue(int type) { HideBannerAd(static_cast<BannerAdTypes>(type)); }

  // This controller became the live instance (a duplicate never does, and holds nothing).
  bool isLiveInstance_ = false;
  engine::RoutineHandle interstitialLoadWatch_;
  // The local clock read once, then carried forward with the engine's real time, so the cooldown
  // follows the virtual clock in headless runs and never jumps within a run.
  bool clockStarted_ = false;
  DateTime clockBase_{};
  double clockBaseRealtime_ = 0.0;
};

}  // namespace plugin
