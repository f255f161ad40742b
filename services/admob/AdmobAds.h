#pragma once
// The AdMob advert objects handed over by a successful load. Their events are raised on the main
// thread, from the services' pump; a destroyed advert raises nothing more.

#include <functional>
#include <optional>

#include "services/admob/AdmobTypes.h"
#include "services/core/Event.h"

namespace services {

struct FullScreenAdEvents {
  Event<AdValue> paid;
  Event<> impressionRecorded;
  Event<> clicked;
  Event<> fullScreenContentOpened;
  Event<> fullScreenContentClosed;
  Event<AdError> fullScreenContentFailed;
};

// What the three full-screen formats share; each adds its own show.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAdEvents events;
  virtual bool canShowAd() const = 0;
  virtual void destroy() = 0;
  virtual std::optional<ResponseInfo> responseInfo() const = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `earned` runs when the user has earned the reward (an advert closed early earns nothing).
  virtual void show(std::function<void(const Reward&)> earned) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

struct BannerViewEvents {
  Event<> loaded;
  Event<AdError> loadFailed;
  Event<AdValue> paid;
  Event<> impressionRecorded;
  Event<> clicked;
  Event<> fullScreenContentOpened;  // the user opened the banner's landing page
  Event<> fullScreenContentClosed;
};

// A banner view: created hidden, shown when it has loaded, then shown and hidden on request.
class BannerView {
 public:
  virtual ~BannerView() = default;
  BannerViewEvents events;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  virtual AdSize size() const = 0;
  virtual std::optional<ResponseInfo> responseInfo() const = 0;
};

}  // namespace services
