#pragma once
// The sandbox of the ad mediation SDK: adverts from configured outcome queues, delivered one latency
// later from the pump, shown as banner strips and full-screen overlays. Like the real SDK it keeps
// a rewarded video loaded by itself once started, retrying after a failed load, and it answers every
// interstitial load with ready or failed: a load while one runs shares its answer, a load while the
// interstitial is on screen fails (code 511).
//
// Settings section "mediation" (every key optional):
//   latencySeconds, banner {default, next},
//   interstitial / rewarded {default, next, countdownSeconds, autoCloseSeconds},
//   rewardedReloadSeconds, placement {placementName, rewardName, rewardAmount}, adNetwork.

#include <cstdint>
#include <optional>

#include "services/ads/AdOutcome.h"
#include "services/core/SandboxContext.h"
#include "services/mediation/MediationSdk.h"

namespace services {

class SandboxMediationSdk final : public MediationSdk {
 public:
  explicit SandboxMediationSdk(SandboxContext& context);

  void configure(const ConfigReader& section);

  // --- behaviour, from code
  OutcomeQueue<AdOutcome>& bannerOutcomes() { return banner_; }
  FullScreenSettings& interstitialSettings() { return interstitial_; }
  FullScreenSettings& rewardedSettings() { return rewarded_; }
  void setLatency(double seconds) { latency_ = seconds; }
  void setRewardedReloadSeconds(double seconds) { rewardedReloadSeconds_ = seconds; }
  bool isInitialized() const { return initialized_; }

  // --- MediationSdk
  void setMetaData(const std::string& key, const std::string& value) override;
  void setConsent(bool consent) override;
  void setPauseGame(bool pause) override;
  void validateIntegration() override;
  std::string engineVersion() const override;
  void init(const std::string& appKey) override;
  void loadBanner(const MediationBannerSize& size, MediationBannerPosition position) override;
  void displayBanner() override;
  void hideBanner() override;
  void destroyBanner() override;
  float deviceScreenWidth() const override;
  float maximalAdaptiveHeight(float width) const override;
  void loadInterstitial() override;
  bool isInterstitialReady() const override;
  void showInterstitial() override;
  bool isRewardedVideoAvailable() const override;
  void showRewardedVideo() override;
  void onApplicationPause(bool paused) override;

 private:
  enum class State { None, Loading, Ready, Showing };

  double latency() const { return context_->latency(latency_); }
  double latencyOf(const AdOutcome& outcome) const {
    return outcome.latencySeconds ? *outcome.latencySeconds : latency();
  }
  MediationAdInfo infoFor(const std::string& adUnit, const AdOutcome& outcome) const;
  MediationError loadErrorOf(const AdOutcome& outcome) const;
  void raiseImpression(const MediationAdInfo& info);
  void loadRewarded();
  void showFullScreenAd(bool rewarded);

  SandboxContext* context_;
  std::optional<double> latency_;
  OutcomeQueue<AdOutcome> banner_;
  FullScreenSettings interstitial_;
  FullScreenSettings rewarded_;
  double rewardedReloadSeconds_ = 5.0;
  MediationPlacement placement_;
  std::string adNetwork_ = "sandbox";

  bool initRequested_ = false;
  bool initialized_ = false;
  bool pauseGame_ = false;

  State bannerState_ = State::None;
  std::uint64_t bannerGeneration_ = 0;
  std::optional<BannerId> bannerStrip_;
  State interstitialState_ = State::None;
  AdOutcome interstitialOutcome_;
  State rewardedState_ = State::None;
  AdOutcome rewardedOutcome_;
};

}  // namespace services
