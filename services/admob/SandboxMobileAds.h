#pragma once
// The sandbox of the AdMob SDK: start-up and advert loads from configured outcome queues, delivered
// one latency later from the pump; shown adverts are overlays, banner views are strips.
// A malformed ad-unit identifier fails the load, as the real SDK does.
//
// Settings section "admob" (every key optional): latencySeconds, initialization {default, next}
// ("ready" | "noStatus"), adapters {className: "ready" | "notReady"},
// interstitial / rewarded / appOpen {default, next, countdownSeconds, autoCloseSeconds},
// banner {default, next}, reward {type, amount}, currencyCode.

#include <map>
#include <optional>

#include "services/admob/AdmobRuntime.h"
#include "services/admob/MobileAds.h"
#include "services/core/SandboxContext.h"

namespace services {

enum class AdmobInitOutcome { Ready, NoStatus };

class SandboxMobileAds final : public MobileAds {
 public:
  explicit SandboxMobileAds(SandboxContext& context);

  void configure(const ConfigReader& section);

  // --- behaviour, from code
  OutcomeQueue<AdmobInitOutcome>& initializationOutcomes() { return initialization_; }
  FullScreenSettings& interstitialSettings() { return runtime_.interstitial; }
  FullScreenSettings& rewardedSettings() { return runtime_.rewarded; }
  FullScreenSettings& appOpenSettings() { return runtime_.appOpen; }
  OutcomeQueue<AdOutcome>& bannerOutcomes() { return runtime_.banner; }
  void setLatency(double seconds) { runtime_.latencySeconds = seconds; }
  void setAdapters(InitializationStatus adapters) { adapters_ = std::move(adapters); }
  bool pauseOnFullScreenAds() const { return runtime_.pauseOnFullScreenAds; }

  // --- MobileAds
  void setAppPauseOnFullScreenAds(bool pause) override;
  void setRaiseAdEventsOnMainThread(bool mainThread) override;
  void setRequestConfiguration(const RequestConfiguration& configuration) override;
  void initialize(std::function<void(const std::optional<InitializationStatus>& status)> completed) override;
  void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<InterstitialAd> completed) override;
  void loadRewarded(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> completed) override;
  void loadAppOpen(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> completed) override;
  std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, const AdSize& size,
                                               AdPosition position) override;
  AdSize landscapeAnchoredAdaptiveBannerSize(int width) const override;

 private:
  template <typename Ad, typename SandboxAd>
  void load(const char* format, FullScreenSettings& settings, const std::string& adUnitId, LoadCallback<Ad> completed);

  AdmobRuntime runtime_;
  OutcomeQueue<AdmobInitOutcome> initialization_{AdmobInitOutcome::Ready};
  InitializationStatus adapters_;
};

}  // namespace services
