// Creation, the SDK start, the request operations that only dispatch, and the plumbing (SDK access,
// subscriptions, clock). The banner and the full-screen flows are in their own files.
#include "plugin/ads/AdController.h"

#include <array>
#include <ctime>
#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "plugin/ads/AdsIds.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/analytics/DeviceSettingsManager.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"

namespace plugin {

ENGINE_COMPONENT(AdController)

AdController::Shared& AdController::shared(engine::Engine& engine) { return engine::stateOf<Shared>(engine); }

// Returns null both before a controller has been created and after it was destroyed, since the Ref
// then reads as none. Callers must test the result; the error is logged on every such call.
AdController* AdController::Instance(engine::Engine& engine) {
  engine::Ref<AdController>& instance = shared(engine).instance;
  if (!instance) {
    engine::log::error("AdController instance is null. Make sure the instance is initialized before accessing it.");
    return nullptr;
  }
  return instance.get();
}

void AdController::fields(engine::Fields& f) {
  f("isAdaptiveBanner", isAdaptiveBanner);
  f("shouldBannerIgnoreNotchArea", shouldBannerIgnoreNotchArea);
  f("showBannerOnIntialization", showBannerOnIntialization);
  f("canDestoryBanner", canDestoryBanner);
  f("bannerPosition", bannerPosition);
  f("shouldResetIntersititialTimeOnReward", shouldResetIntersititialTimeOnReward);
  f("dontDestroyOnLoad", dontDestroyOnLoad);
}

// These three are needs, not options: the code here uses peer() for them and takes the result
// without a null test. Anything that may be absent has to be looked up with peerIfAny instead.
void AdController::roles(engine::Roles& needs) {
  needs.need(roles::kRemoteTable);
  needs.need(roles::kAnalytics);
  needs.need(roles::kPlatformServices);
}

// The strings are the interface for callers that go by name, so renaming one breaks them without a
// compile error. The ByValue entries take an int and cast it to the enumeration unchecked, which
// leaves the called method to cope with values it does not know.
void AdController::operations(engine::Operations<AdController>& ops) {
  // Scheduled reloads call these two by name.
  ops.add("LoadBanner", &AdController::LoadBanner);
  ops.add("LoadInterstitial", &AdController::LoadInterstitial);
  ops.add("ShowAd", &AdController::showAdByValue);
  ops.add("LoadAd", &AdController::loadAdByValue);
  ops.add("ShowBannerAd", &AdController::showBannerAdByValue);
  ops.add("HideBannerAd", &AdController::hideBannerAdByValue);
  ops.add("DestroyBannerAd", &AdController::hideBannerAdByValue);
  ops.add("PromptRateMenu", &AdController::PromptRateMenu);
  ops.add("ResetInterstitialTime", &AdController::ResetInterstitialTime);
  ops.add("DecideForReward", &AdController::DecideForReward);
  ops.add("NoAdAvailable", &AdController::NoAdAvailable);
  ops.add("UpdateGame_Sounds_Banners", &AdController::UpdateGame_Sounds_Banners);
  ops.add("ToggleBannerVisibility", &AdController::ToggleBannerVisibility);
  ops.add("resetRewardedAdisbeingLoaded", &AdController::resetRewardedAdisbeingLoaded);
  ops.add("StartAdController", &AdController::StartAdController);
  ops.add("InitializePaidAdEvent", &AdController::InitializePaidAdEvent);
  ops.add("InitializeAppTracking", &AdController::InitializeAppTracking);
  ops.add("RewardedAdLoaded", &AdController::RewardedAdLoaded);
  ops.add("NativeBannerLoadingFailed", &AdController::NativeBannerLoadingFailed);
  ops.add("NativeBannerLoadSuccessful", &AdController::NativeBannerLoadSuccessful);
}

services::MediationSdk& AdController::sdk() { return peer(roles::kPlatformServices).mediation(); }

AdController::DateTime AdController::now() {
  const double realtime = engine().time().realtimeSinceStartupPrecise();
  if (!clockStarted_) {
    clockStarted_ = true;
    clockBase_ = std::chrono::system_clock::from_time_t(engine().time().localTime());
    clockBaseRealtime_ = realtime;
  }
  return clockBase_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(realtime - clockBaseRealtime_));
}

template <class... Args, class Handler>
void AdController::listen(services::Event<Args...>& event, Handler handler) {
  // The life token ends the subscription with this component, which is why the handlers in this
  // file can capture a bare this.
  event.subscribe(lifeToken(), std::move(handler));
}

void AdController::Awake() {
  engine::Ref<AdController>& instance = shared(engine()).instance;
  // A duplicate must leave before anything below runs: otherwise it would replace the live
  // instance, count a second game session and handle every SDK event twice. Destroying object()
  // takes the duplicate's whole object, including its other components.
  if (instance && instance.get() != this) {
    engine::destroy(object());
    return;
  }
  instance = this;
  // OnDestroy tests this flag, so a duplicate being torn down does not give back a screen that the
  // live controller may be holding.
  isLiveInstance_ = true;
  if (dontDestroyOnLoad) object().setSurvivesSceneLoads(true);
  AdConstants::of(engine()).packageName = engine().settings().get<std::string>("app.packageName", "");

  AdConstants::CountGameSession(engine());
  services::MediationSdk& mediation = sdk();
  mediation.setMetaData("do_not_sell", "false");
  mediation.setMetaData("is_child_directed", "false");
  mediation.setPauseGame(true);
  // Decided once, at creation: if ads are removed or showBannerAd is off at this moment, Awake
  // connects no banner handlers.
  if (IsBannerAdReadyToLoad()) {
    engine::log::info("-------- Initializing Banner ad --------");
    subscribeBannerEvents(mediation);
    isBannerAdShowing = false;
  }
  engine::log::info("-------- Initializing interstitial Ad --------");
  subscribeInterstitialEvents(mediation);
  isInterstitialAdisbeingLoaded = false;
  subscribeRewardedEvents(mediation);
  InitializePaidAdEvent();
  // When banner removal is requested through AdConstants, the banner already on screen goes too,
  // without the game having to call this controller.
  listen(AdConstants::of(engine()).bannerRemovalRequested, [this] { DestroyBannerAd(BannerAdTypes::BANNER); });
  listen(VantleAnalysisManager::shared(engine()).remoteValuesApplied,
         [this](const services::ConfigValues& values) { OnFirebaseCompleteFetching(values); });
  // The screen stays awake while the app runs: the platform layer keeps the screen saver off while
  // the game window is open, so there is nothing to ask for here.
  engine::log::info("Start adcontroller");

  // A review component placed on the object in the scene is reused, keeping its settings; one is
  // added only when there is none, so PromptRateMenu has something to call.
  iapInstance = object().getComponent<InappReviewManager>();
  if (!iapInstance) iapInstance = &object().addComponent<InappReviewManager>();
  if (auto* deviceSettings = object().getComponent<DeviceSettingsManager>()) deviceSettings->ApplyDeviceSettings();
  // Last on purpose: it starts the SDK, and the handlers for load results, rewards and paid
  // impressions must be connected before the first event can come.
  StartAdController();
}

void AdController::OnDestroy() {
  // Its advert's close can no longer reach it: the screen must not stay taken for good.
  if (isLiveInstance_) releaseScreen();
}

void AdController::OnApplicationPause(bool paused) { sdk().onApplicationPause(paused); }

// Only the two load results do anything here. The empty handlers change no state, so a click or a
// presented screen has no effect on the banner flow.
void AdController::subscribeBannerEvents(services::MediationSdk& mediation) {
  services::MediationEvents& e = mediation.events;
  listen(e.bannerLoaded, [this](const services::MediationAdInfo&) { BannerOnAdLoadedEvent(); });
  listen(e.bannerLoadFailed, [this](const services::MediationError& error) { BannerOnAdLoadFailedEvent(error); });
  listen(e.bannerClicked, [](const services::MediationAdInfo&) {});
  listen(e.bannerScreenPresented, [](const services::MediationAdInfo&) {});
  listen(e.bannerScreenDismissed, [](const services::MediationAdInfo&) {});
  listen(e.bannerLeftApplication, [](const services::MediationAdInfo&) {});
}

void AdController::subscribeInterstitialEvents(services::MediationSdk& mediation) {
  services::MediationEvents& e = mediation.events;
  listen(e.interstitialReady, [this](const services::MediationAdInfo&) { InterstitialOnAdReadyEvent(); });
  listen(e.interstitialLoadFailed,
         [this](const services::MediationError& error) { InterstitialOnAdLoadFailed(error); });
  listen(e.interstitialOpened, [](const services::MediationAdInfo&) {});
  listen(e.interstitialClicked, [](const services::MediationAdInfo&) {});
  listen(e.interstitialShowSucceeded, [](const services::MediationAdInfo&) {});
  listen(e.interstitialShowFailed, [this](const services::MediationError& error, const services::MediationAdInfo&) {
    InterstitialOnAdShowFailedEvent(error);
  });
  listen(e.interstitialClosed, [this](const services::MediationAdInfo&) { InterstitialOnAdClosedEvent(); });
}

void AdController::subscribeRewardedEvents(services::MediationSdk& mediation) {
  services::MediationEvents& e = mediation.events;
  listen(e.rewardedAvailable, [this](const services::MediationAdInfo&) { RewardedVideoOnAdAvailable(); });
  listen(e.rewardedOpened, [](const services::MediationAdInfo&) {});
  listen(e.rewardedClicked, [](const services::MediationPlacement&, const services::MediationAdInfo&) {});
  // The grant and the close may come in either order, so neither handler may assume that the other
  // has run. A close without a grant leads to the grace wait described at DecideForRewardOnClose.
  listen(e.rewardedGranted, [this](const services::MediationPlacement&, const services::MediationAdInfo&) {
    RewardedVideoOnAdRewardedEvent();
  });
  listen(e.rewardedClosed, [this](const services::MediationAdInfo&) { RewardedVideoOnAdClosedEvent(); });
  listen(e.rewardedShowFailed, [this](const services::MediationError& error, const services::MediationAdInfo&) {
    RewardedVideoOnAdShowFailedEvent(error);
  });
}

void AdController::InitializePaidAdEvent() {
  listen(sdk().events.impressionDataReady,
         [this](const services::MediationImpressionData& data) { ImpressionDataReadyEvent(data); });
}

void AdController::ImpressionDataReadyEvent(const services::MediationImpressionData& impressionData) {
  peer(roles::kAnalytics).PaidAdAnalytics(impressionData);
}

void AdController::StartAdController() {
  services::MediationSdk& mediation = sdk();
  // Subscribed before init() at the end of this method; a completion raised early would otherwise
  // be missed, and neither the first banner nor the first interstitial load would start.
  listen(mediation.events.initializationCompleted, [this] { SdkInitializationCompletedEvent(); });
  mediation.setMetaData("is_child_directed", "false");
  // Consent and the metadata are handed over before init(), so they are already in place when the
  // SDK starts.
  mediation.setConsent(true);
  mediation.setMetaData("do_not_sell", "false");
  // The interstitial cooldown starts counting at SDK start. Left at its default, the field would
  // hold the clock's epoch and any cooldown would seem long over.
  currentTime_Interstitial = now();
  engine::log::info("-------- Checking the ad integration --------");
  mediation.validateIntegration();
  engine::log::info("-------- Ad SDK engine version: " + mediation.engineVersion() + " --------");
  engine::log::info("-------- Starting the ad SDK --------");
  mediation.init(AdsIds::SDKKey(engine()));
}

// The first interstitial load starts here, so that one can be ready before the game asks for it.
// No rewarded load is requested: the SDK announces a ready rewarded video through
// rewardedAvailable.
void AdController::SdkInitializationCompletedEvent() {
  AdConstants::DebugGreen("-------- IS SDK INITILIZATION COMPLETE--------");
  isSdkInitialized = true;
  if (showBannerOnIntialization) ShowBanner();
  LoadInterstitial();
}

// The ads switch is tested only for the interstitial kinds, so a player who removed ads can still
// watch a rewarded video. A number cast from showAdByValue that matches no case ends in default
// and raises no event.
void AdController::ShowAd(AdType type) {
  switch (type) {
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
      if (AdConstants::shouldDisplayAds(engine())) ShowInterstitial();
      break;
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      ShowRewardedAd();
      break;
    default:
      break;
  }
}

// Rewarded kinds fall through without effect, as this controller takes no load request for them.
void AdController::LoadAd(AdType type) {
  if ((type == AdType::STATIC || type == AdType::INTERSTITIAL) && AdConstants::shouldDisplayAds(engine()))
    LoadInterstitial();
}

// Asks the SDK at the moment of the call instead of keeping a flag, so the answer can change
// between this test and a later ShowAd.
bool AdController::IsRewardedAdAvailable() { return sdk().isRewardedVideoAvailable(); }

void AdController::PromptRateMenu(bool) {
  // Tested first, so a player who is not to be asked keeps the banner; HideBanner runs only when
  // the prompt goes ahead.
  if (!AdConstants::shouldDisplayRateMenu(engine())) return;
  HideBanner();
  if (iapInstance) iapInstance->showRateMenu();
}

// Passes the values on to this engine's shared event, so the game can subscribe there without
// knowing the analytics manager.
void AdController::OnFirebaseCompleteFetching(const services::ConfigValues& values) {
  shared(engine()).onFirebaseRemoteConfigSuccess.raise(values);
}

// Only the sound status is passed on; despite the name, no banner is shown or hidden.
void AdController::UpdateGame_Sounds_Banners(bool status) { UpdateGameSound(status); }

void AdController::UpdateGameSound(bool status) {
  engine::log::info(std::string("-------- Game Sound => ") + (status ? "ON" : "OFF") + " --------");
  shared(engine()).updateGameSoundMethod.raise(status);
}

// Looks at permission only, the ads switch and the showBannerAd setting. It says nothing of the
// SDK being initialized or a load being under way.
bool AdController::IsBannerAdReadyToLoad() {
  return AdConstants::shouldDisplayAds(engine()) && AdConstants::of(engine()).showBannerAd;
}

// True means that banners are allowed and no load is running; it does not prove that a banner has
// been loaded.
bool AdController::IsBannerAdAvailable() { return IsBannerAdReadyToLoad() && !isBannerAdisbeingLoaded; }

// Leaves out the ads switch, in line with ShowAd, which serves rewarded videos even with ads
// removed.
bool AdController::IsRewardedAdReadyToLoad() {
  return AdConstants::of(engine()).showRewardedAd && !isRewardedAdisbeingLoaded;
}

void AdController::resetRewardedAdisbeingLoaded() { isRewardedAdisbeingLoaded = false; }

// Doubles the wait per attempt and caps it: attempt 0 gives 1 s, 3 gives 8 s, 6 and above give 64
// s. The clamp also keeps the shift valid, since shifting by a negative count or by the width of
// int or more is undefined; a negative attempt counts as 0.
float AdController::retryDelaySeconds(int attempt) {
  const int exponent = attempt < 6 ? attempt : 6;
  return static_cast<float>(1 << (exponent < 0 ? 0 : exponent));
}

namespace roles {
// Reads the shared Ref directly instead of calling Instance, so looking up the role while there is
// no controller gives null without logging an error.
const engine::Role<AdController> kAdController{
    "the ad controller", [](engine::Engine& e) { return AdController::shared(e).instance.get(); }};
}  // namespace roles

}  // namespace plugin
