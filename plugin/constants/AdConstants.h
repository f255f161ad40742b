#pragma once
// The ad plugin's switchboard: the format switches that device grading turns off, the flags the
// full-screen advert flows share, the app-open pacing values, the persisted ad flags ("ADS_KEY",
// "RATE_KEY", "GameSession", "CP_Menu") and a few helpers (internet test, log colours).
//
// One per engine, main thread only: `AdConstants::of(engine).showInterstitialAd`. The fields take
// their initial values when an engine first asks and live as long as it does, so two engines in one
// process never share them. Operations that touch the store or a platform service take the engine
// they act on.
#include <cstdint>
#include <string>

#include "plugin/constants/FullScreenAdSlot.h"
#include "services/core/Event.h"

namespace engine {
class Engine;
}

namespace plugin {

class AdConstants {
 public:
  // This engine's switches and flags.
  static AdConstants& of(engine::Engine& engine);

  enum class States : std::int32_t {
    OnGameOver = 0,
    OnPlaying = 1,
    OnBecomeActive = 2,
    OnPause = 3,
    OnMainMenu = 4,
    OnMoreGames = 5,
    OnHalfSummaryMenu = 6,
    Default = 7,
    OnRewarded = 8,
    OnRewardedInterstitial = 9,
  };
  enum class RewardedAdsShowState : std::int32_t { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

  States currentState = States::OnGameOver;
  // The application's package identifier; the ad controller copies it from the setting "app.packageName".
  std::string packageName;
  // Raised once the remove-ads or the has-rated flag is stored: the live ad controller takes its
  // banner down (it listens here, so these flags need no controller).
  services::Event<> bannerRemovalRequested;
  bool shouldShowRateMenu = false;
  bool isfirstTime = false;
  bool isAdmobSDKInitilized = false;
  bool isLowEndDevice = false;
  bool limitAds = false;
  bool showBannerAd = true;
  bool showAdaptiveBannerAd = true;
  bool showNativeBannerAd = true;
  bool showStaticAd = true;
  bool showInterstitialAd = true;
  bool showRewardedAd = true;
  bool showRewardedInterstitialAd = true;
  bool showApplovinAppOpen = true;
  bool showAdmobAppOpen = true;
  std::int32_t adDelay = 30;
  std::int32_t AdDelayReward = 1;
  // The reward of the current rewarded advert was granted: cleared when one starts, read on close.
  bool sawRewarded = false;
  // A full-screen advert was started and has not closed yet (the app-open logic reads it on focus).
  bool resumeFromAds = false;
  // The one full-screen advert on its way or showing, whichever SDK serves it: every show path takes
  // it first and gives it back when its advert ends.
  FullScreenAdSlot fullScreenAd;
  bool IsAdWasShowing = false;
  bool isUiOverNgui = false;
  bool showAppOpenAfterAd = false;
  std::int32_t firstAppOpenSession = 2;
  bool canShowAOA = true;

  // --- persisted flags ---
  // "ADS_KEY" (default 1) is 1: adverts may be shown. Any other value means the player removed ads.
  static bool shouldDisplayAds(engine::Engine& engine);
  // Stores 0 under "ADS_KEY", flushes, and removes the live controller's banner.
  static void disableAds(engine::Engine& engine);
  static void EnableAds(engine::Engine& engine);
  static int getGameSession(engine::Engine& engine);
  // "GameSession" + 1, not flushed (the next flush or pause writes it).
  static void CountGameSession(engine::Engine& engine);
  // The stored session count is a multiple of firstAppOpenSession (a divisor of 0 counts as no
  // division: only session 0 passes).
  static bool CanShowFirstAppOpen(engine::Engine& engine);
  // "RATE_KEY" (default 1) is 1: the rating prompt may be shown.
  static bool shouldDisplayRateMenu(engine::Engine& engine);
  // Stores 0 under "RATE_KEY", flushes, and removes the live controller's banner.
  static void userHasRatedApp(engine::Engine& engine);
  static bool shouldDisplayCPMenu(engine::Engine& engine);

  // --- helpers ---
  static bool GetInternetStatus(engine::Engine& engine);
  // Reachable through the carrier's data network or a local-area network. False without platform services.
  static bool isInternetReachable(engine::Engine& engine);
  // "<color=c>" + ("<b>") + text + ("</b>") + "</color>": rich-text markup for the log console.
  static std::string Colorize(const std::string& text, const std::string& color, bool bold);
  static void DebugGreen(const std::string& message);
  // Automatic collection on, then a full collection now.
  static void EnableGC(engine::Engine& engine);
};

}  // namespace plugin
