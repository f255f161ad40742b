/*
 * Implements the advert interfaces by composition: three thin full-screen classes forward to one
 * FullScreenAdCore, and the banner view stands alone. Both kinds keep what delayed work needs in a
 * shared State, held strongly by the object and weakly by the work. Both also watch the runtime's
 * lifetime token, because adverts can outlive the SDK.
 */
#pragma once
// The advert objects of the AdMob sandbox. Internal to it: the system sees only the interfaces of
// AdmobAds.h. A shown advert is a full-screen overlay; a banner view is a strip at its edge.

#include <memory>
#include <optional>
#include <string>

#include "services/admob/AdmobAds.h"
#include "services/admob/AdmobRuntime.h"
#include "services/core/Presentation.h"

namespace services {

// Selects the name in reports, the timing settings, the overlay kind and whether a reward can be
// earned.
enum class AdmobFormat { Interstitial, Rewarded, AppOpen };

// The shared life of an interstitial, rewarded or app-open advert object.
class FullScreenAdCore {
 public:
  // `events` is kept by address and must outlive the core. Construction also draws a new response
  // number from the runtime.
  FullScreenAdCore(AdmobRuntime& runtime, FullScreenAdEvents& events, AdmobFormat format, std::string adUnitId,
                   AdOutcome outcome);
  ~FullScreenAdCore();
  // A copy would share the State, and its destructor would then silence the original's events.
  FullScreenAdCore(const FullScreenAdCore&) = delete;
  FullScreenAdCore& operator=(const FullScreenAdCore&) = delete;

  bool canShow() const;
  void show(std::function<void(const Reward&)> earned);
  void destroy();
  std::optional<ResponseInfo> responseInfo() const;

 private:
  struct State {
    FullScreenAdEvents* events = nullptr;  // none once the object is gone
    bool destroyed = false;
    // Set while the advert's overlay is on screen, empty otherwise.
    std::optional<OverlayId> overlay;
  };

  const char* name() const;
  // runtime_ may be followed only after this has returned false.
  bool sdkGone() const { return sdkLifetime_.expired(); }

  AdmobRuntime* runtime_;
  std::weak_ptr<const bool> sdkLifetime_;
  AdmobFormat format_;
  std::string adUnitId_;
  // Fixed at load and kept, since it also decides the latency, failure and revenue of the show.
  AdOutcome outcome_;
  ResponseInfo response_;
  // Set by the first show attempt, failed or not, and not reset.
  bool shown_ = false;
  std::shared_ptr<State> state_;
};

// `events` lives in the Interface base, which is built before core_ and destroyed after it, so the
// address handed to the core stays good for the core's whole life.
template <typename Interface>
class SandboxFullScreenAd : public Interface {
 public:
  SandboxFullScreenAd(AdmobRuntime& runtime, AdmobFormat format, std::string adUnitId, AdOutcome outcome)
      : core_(runtime, this->events, format, std::move(adUnitId), std::move(outcome)) {}
  bool canShowAd() const override { return core_.canShow(); }
  void destroy() override { core_.destroy(); }
  std::optional<ResponseInfo> responseInfo() const override { return core_.responseInfo(); }

 protected:
  FullScreenAdCore core_;
};

class SandboxInterstitialAd final : public SandboxFullScreenAd<InterstitialAd> {
 public:
  SandboxInterstitialAd(AdmobRuntime& runtime, std::string adUnitId, AdOutcome outcome)
      : SandboxFullScreenAd(runtime, AdmobFormat::Interstitial, std::move(adUnitId), std::move(outcome)) {}
  // The empty function stands for no reward callback.
  void show() override { core_.show({}); }
};

class SandboxRewardedAd final : public SandboxFullScreenAd<RewardedAd> {
 public:
  SandboxRewardedAd(AdmobRuntime& runtime, std::string adUnitId, AdOutcome outcome)
      : SandboxFullScreenAd(runtime, AdmobFormat::Rewarded, std::move(adUnitId), std::move(outcome)) {}
  void show(std::function<void(const Reward&)> earned) override { core_.show(std::move(earned)); }
};

class SandboxAppOpenAd final : public SandboxFullScreenAd<AppOpenAd> {
 public:
  SandboxAppOpenAd(AdmobRuntime& runtime, std::string adUnitId, AdOutcome outcome)
      : SandboxFullScreenAd(runtime, AdmobFormat::AppOpen, std::move(adUnitId), std::move(outcome)) {}
  void show() override { core_.show({}); }
};

class SandboxBannerView final : public BannerView {
 public:
  SandboxBannerView(AdmobRuntime& runtime, std::string adUnitId, AdSize size, AdPosition position);
  ~SandboxBannerView() override;

  void load(const AdRequest& request) override;
  void show() override;
  void hide() override;
  void destroy() override;
  AdSize size() const override { return size_; }
  std::optional<ResponseInfo> responseInfo() const override { return response_; }

 private:
  struct State {
    BannerViewEvents* events = nullptr;
    bool destroyed = false;
    // Number of the latest load; a completion carrying an older number is ignored.
    std::uint64_t generation = 0;
  };

  bool sdkGone() const { return sdkLifetime_.expired(); }

  AdmobRuntime* runtime_;
  std::weak_ptr<const bool> sdkLifetime_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  // The wish of the last show or hide, kept apart from the strip because either may be called
  // before one exists.
  bool hidden_ = false;
  // Empty until the first successful load and again after destroy.
  std::optional<BannerId> strip_;
  // Set by a successful load; a later failed load leaves the previous response in place.
  std::optional<ResponseInfo> response_;
  std::shared_ptr<State> state_;
};

}  // namespace services
