#pragma once
// The AdMob SDK's entry points: options, start-up, and loading of interstitial, rewarded and
// app-open adverts and banner views by ad-unit identifier.
//
// Load completions and advert events arrive on the main thread, from the services' pump, never from
// inside the call. A load completes with an advert, or with an error, or (rarely) with neither.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/admob/AdmobAds.h"
#include "services/admob/AdmobTypes.h"

namespace services {

class MobileAds {
 public:
  template <typename Ad>
  using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

  virtual ~MobileAds() = default;

  // The SDK's pause option: the app pauses while a full-screen advert is shown.
  virtual void setAppPauseOnFullScreenAds(bool pause) = 0;
  virtual void setRaiseAdEventsOnMainThread(bool mainThread) = 0;
  virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // `completed` gets the adapters' states, or none when the SDK could not report them.
  virtual void initialize(std::function<void(const std::optional<InitializationStatus>& status)> completed) = 0;

  virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<InterstitialAd> completed) = 0;
  virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                            LoadCallback<RewardedAd> completed) = 0;
  virtual void loadAppOpen(const std::string& adUnitId, const AdRequest& request,
                           LoadCallback<AppOpenAd> completed) = 0;
  virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, const AdSize& size,
                                                       AdPosition position) = 0;

  // The anchored adaptive size for a width in points; `AdSize::FullWidth` means the screen's width.
  virtual AdSize landscapeAnchoredAdaptiveBannerSize(int width) const = 0;
};

}  // namespace services
