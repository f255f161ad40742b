#pragma once
// The ad mediation SDK as the ad controller uses it: privacy flags and start-up, one banner, one
// interstitial, one rewarded video that the SDK keeps loaded by itself, and impression data.
//
// Threading: every event is raised on the main thread, from the services' pump, never from inside
// the call that caused it. Events may arrive in any order relative to the game's frames.

#include <optional>
#include <string>

#include "services/core/Event.h"

namespace services {

struct MediationError {
  std::string description;
  int code = 0;
};

struct MediationAdInfo {
  std::string adUnit;  // "banner", "interstitial", "rewarded_video"
  std::string adNetwork;
  std::string instanceName;
  std::optional<double> revenue;  // USD
};

struct MediationPlacement {
  std::string placementName = "DefaultRewardedVideo";
  std::string rewardName = "Virtual Item";
  int rewardAmount = 1;
};

struct MediationImpressionData {
  std::string adNetwork;
  std::string adUnit;
  std::string instanceName;
  std::optional<double> revenue;  // USD; absent when the network reports none
};

enum class MediationBannerPosition { Top = 1, Bottom = 2 };

// The SDK's banner size: standard size, optionally with adaptive container parameters.
struct MediationBannerSize {
  std::string description = "BANNER";
  int width = 320;
  int height = 50;
  bool respectCutouts = false;  // the display-cutout flag copied from the controller's notch setting
  bool adaptive = false;
  float containerWidth = 0.0f;   // adaptive: the width to fill
  float containerHeight = 0.0f;  // adaptive: the largest height allowed
  int adaptiveCustomWidth = -1;  // -1: no custom width

  static MediationBannerSize standard() { return {}; }
};

struct MediationEvents {
  Event<> initializationCompleted;

  Event<MediationAdInfo> bannerLoaded;
  Event<MediationError> bannerLoadFailed;
  Event<MediationAdInfo> bannerClicked;
  Event<MediationAdInfo> bannerScreenPresented;
  Event<MediationAdInfo> bannerScreenDismissed;
  Event<MediationAdInfo> bannerLeftApplication;

  Event<MediationAdInfo> interstitialReady;
  Event<MediationError> interstitialLoadFailed;
  Event<MediationAdInfo> interstitialOpened;
  Event<MediationAdInfo> interstitialClicked;
  Event<MediationAdInfo> interstitialShowSucceeded;
  Event<MediationError, MediationAdInfo> interstitialShowFailed;
  Event<MediationAdInfo> interstitialClosed;

  Event<MediationAdInfo> rewardedAvailable;
  Event<> rewardedUnavailable;
  Event<MediationAdInfo> rewardedOpened;
  Event<MediationPlacement, MediationAdInfo> rewardedClicked;
  Event<MediationPlacement, MediationAdInfo> rewardedGranted;
  Event<MediationAdInfo> rewardedClosed;
  Event<MediationError, MediationAdInfo> rewardedShowFailed;

  Event<MediationImpressionData> impressionDataReady;
};

class MediationSdk {
 public:
  virtual ~MediationSdk() = default;

  MediationEvents events;

  virtual void setMetaData(const std::string& key, const std::string& value) = 0;
  virtual void setConsent(bool consent) = 0;
  // While on, a full-screen advert pauses the game (see Presentation::gameShouldPause).
  virtual void setPauseGame(bool pause) = 0;
  virtual void validateIntegration() = 0;
  virtual std::string engineVersion() const = 0;
  // Starts the SDK with the application key; `initializationCompleted` follows.
  virtual void init(const std::string& appKey) = 0;

  virtual void loadBanner(const MediationBannerSize& size, MediationBannerPosition position) = 0;
  virtual void displayBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void destroyBanner() = 0;
  virtual float deviceScreenWidth() const = 0;
  virtual float maximalAdaptiveHeight(float width) const = 0;

  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void showInterstitial() = 0;

  virtual bool isRewardedVideoAvailable() const = 0;
  virtual void showRewardedVideo() = 0;

  virtual void onApplicationPause(bool paused) = 0;
};

}  // namespace services
