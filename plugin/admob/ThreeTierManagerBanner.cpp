// The AdMob banner: one view, created and loaded on the first request, then only shown and hidden
// until it is destroyed. A failed load is not retried: the view stays, so later requests only show
// it again. Whether it has adaptive size is the component's setting, not the kind asked for.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "plugin/admob/ThreeTierManager.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"
#include "services/admob/MobileAds.h"

namespace plugin {

namespace {

// Both kinds act on the one shared view, so hiding or destroying ADAPTIVE also affects a banner
// that was requested as BANNER. A request for any other kind is dropped without a log line.
bool servedHere(AdController::BannerAdTypes type) {
  return type == AdController::BannerAdTypes::BANNER || type == AdController::BannerAdTypes::ADAPTIVE;
}

}  // namespace

void ThreeTierManager::ShowBannerAd(AdController::BannerAdTypes type) {
  // These checks guard only this entry point. A direct RequestBannerAd call tests neither the ads
  // switch nor the connection, just the identifier, the pending flag and showBannerAd.
  if (!AdConstants::shouldDisplayAds(engine()) || !AdConstants::GetInternetStatus(engine()) || !servedHere(type))
    return;
  RequestBannerAd();
}

void ThreeTierManager::RequestBannerAd() {
  // The pending flag is tested before the view, so a second request during a load returns here and
  // does not call show() on a view that is still loading.
  if (banner_id.empty() || isBannerAdBeingRequested || !AdConstants::of(engine()).showBannerAd) return;
  if (bannerView) {
    engine::log::info("------ BANNER AD LOADED -------");
    bannerView->show();
    return;
  }
  services::MobileAds& ads = sdk();
  engine::log::info("------ REQUESTING BANNER AD -------");
  // The size is chosen once per view. A change to isAdaptiveBanner takes effect only after the
  // view has been destroyed and requested again.
  Banner_adSize = isAdaptiveBanner ? ads.landscapeAnchoredAdaptiveBannerSize(services::AdSize::FullWidth)
                                   : services::AdSize::banner();
  bannerView = ads.createBannerView(banner_id, *Banner_adSize, banner_Position);
  // The handlers hold this Ref rather than a bare this, because the view is shared and its events
  // may outlive the manager; once the manager is gone the test fails and the event is dropped.
  engine::Ref<ThreeTierManager> self = this;
  services::BannerViewEvents& e = bannerView->events;
  e.loaded.subscribe([self] {
    if (self) self->Callback_BannerAdLoaded();
  });
  e.loadFailed.subscribe([self](const services::AdError& error) {
    if (self) self->Callback_BannerAdLoadFailed(error);
  });
  e.fullScreenContentOpened.subscribe([self] {
    if (self) self->Callback_BannerAdShowing();
  });
  e.paid.subscribe([self](const services::AdValue& value) {
    if (self) self->Callback_BannerAdPaidEvent(value);
  });
  // Set before load(), so that if an answer arrives inside the call, the handler's false is the
  // value that stays.
  isBannerAdBeingRequested = true;
  bannerView->load(CreateAdRequest());
}

void ThreeTierManager::HideBannerAd(AdController::BannerAdTypes type) {
  if (servedHere(type)) HideAdmobBannerAd();
}

void ThreeTierManager::HideAdmobBannerAd() {
  if (bannerView) bannerView->hide();
}

void ThreeTierManager::DestroyBannerAd(AdController::BannerAdTypes type) {
  if (servedHere(type)) DestroyAdmobBannerAd();
}

void ThreeTierManager::DestroyAdmobBannerAd() {
  if (!bannerView) return;
  bannerView->destroy();
  // Dropping the pointer is what makes IsAdmobBannerAvailable false and lets a later request build
  // a new view instead of showing the destroyed one.
  bannerView.reset();
}

void ThreeTierManager::Callback_BannerAdLoaded() {
  if (VantleAnalysisManager* analytics = peerIfAny(roles::kAnalytics))
    analytics->AdAnalysis(AdController::BannerAdTypes::BANNER);
  engine::log::info("------ BANNER AD LOADED -------");
  isBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_BannerAdLoadFailed(const services::AdError& error) {
  engine::log::info("------ LOAD FAILED BANNER AD Reason " + error.message + " -------");
  isBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_BannerAdShowing() {
  if (VantleAnalysisManager* analytics = peerIfAny(roles::kAnalytics))
    analytics->AdAnalysis(AdController::BannerAdTypes::BANNER);
  engine::log::info("------ SHOWING BANNER AD -------");
  isBannerAdBeingRequested = false;
}

void ThreeTierManager::Callback_BannerAdPaidEvent(const services::AdValue& value) {
  VantleAnalysisManager* analytics = peerIfAny(roles::kAnalytics);
  // A paid event can arrive after the banner was destroyed; without a view there is no response to
  // read, so nothing is reported.
  if (!analytics || !bannerView) return;
  const std::optional<services::ResponseInfo> response = bannerView->responseInfo();
  analytics->PaidAdAnalytics("BANNER", response ? &*response : nullptr, &value);
}

}  // namespace plugin
