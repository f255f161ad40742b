// The one mediation banner: loaded on demand at the configured edge (standard or adaptive size),
// displayed once loaded, removed on request, and reloaded after failures with a growing delay
// until a banner has loaded once in this run.
#include <string>

#include "engine/core/Bindings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "plugin/ads/AdController.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"

namespace plugin {

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<AdController> kLoadBanner{"LoadBanner"};
}  // namespace

namespace {

// Turns banner requests into SDK calls: types that do not concern the banner are dropped, and a
// show either displays the banner already up or starts a load. LoadBanner only asks; the loaded
// handler displays the banner, and the failure handler may schedule LoadBanner again by name.
// isBannerAdShowing picks between display and load, and HideBanner clears it because the SDK's
// banner is destroyed, so the next show has to load a new one.
bool drivesTheBanner(AdController::BannerAdTypes type) {
  return type == AdController::BannerAdTypes::BANNER || type == AdController::BannerAdTypes::ADAPTIVE ||
         type == AdController::BannerAdTypes::NATIVE;
}

}  // namespace

void AdController::ShowBannerAd(BannerAdTypes type) {
  if (AdConstants::shouldDisplayAds(engine()) && drivesTheBanner(type)) ShowBanner();
}

// Unlike ShowBannerAd, this does not test the ads switch, so a banner still on screen can be
// removed after adverts have been turned off.
void AdController::HideBannerAd(BannerAdTypes type) {
  if (drivesTheBanner(type)) HideBanner();
}

void AdController::DestroyBannerAd(BannerAdTypes type) { HideBannerAd(type); }

void AdController::ToggleBannerVisibility(bool show) {
  // Keeps a toggle from starting a load: without this test, true with no banner up would go
  // through ShowBanner into LoadBanner.
  if (!isBannerAdShowing) return;
  if (show)
    ShowBanner();
  else
    HideBanner();
}

void AdController::ShowBanner() {
  engine::log::info("-------- Banner show called--------");
  if (!AdConstants::shouldDisplayAds(engine())) {
    engine::log::info("-------- Ads Disabled--------");
    return;
  }
  if (isBannerAdShowing) {
    engine::log::info("-------- Showing banner ad --------");
    sdk().displayBanner();
    return;
  }
  LoadBanner();
}

void AdController::LoadBanner() {
  // A retry scheduled before the player removed ads must not bring a banner back.
  if (!AdConstants::shouldDisplayAds(engine())) {
    engine::log::info("-------- Ads Disabled--------");
    return;
  }
  services::MediationSdk& mediation = sdk();
  services::MediationBannerSize size = services::MediationBannerSize::standard();
  size.respectCutouts = shouldBannerIgnoreNotchArea;
  if (isAdaptiveBanner) {
    engine::log::info("-------- Loading Adaptive ad --------");
    const float width = mediation.deviceScreenWidth();
    size.containerWidth = width;
    size.containerHeight = mediation.maximalAdaptiveHeight(width);
    size.adaptive = true;
    size.adaptiveCustomWidth = -1;
    mediation.loadBanner(size, bannerPosition);
    return;
  }
  mediation.loadBanner(size, bannerPosition);
  engine::log::info("-------- Loading Banner ad --------");
  isBannerAdisbeingLoaded = true;
}

void AdController::HideBanner() {
  isBannerAdShowing = false;
  engine::log::info("-------- Hiding Banner ad --------");
  sdk().destroyBanner();
}

void AdController::BannerOnAdLoadedEvent() {
  engine::log::info("-------- Banner ad Loaded ");
  sdk().displayBanner();
  peer(roles::kAnalytics).AdAnalysis(isAdaptiveBanner ? BannerAdTypes::ADAPTIVE : BannerAdTypes::BANNER);
  canDestoryBanner = false;
  isBannerAdShowing = true;
  isBannerAdisbeingLoaded = false;
  bannerRetryAttempt = 0;
}

void AdController::BannerOnAdLoadFailedEvent(const services::MediationError& error) {
  engine::log::info("-------- Banner ad failed to load with error code: " + error.description + " --------");
  isBannerAdShowing = false;
  isBannerAdisbeingLoaded = false;
  ++bannerRetryAttempt;
  const float delay = retryDelaySeconds(bannerRetryAttempt);
  if (canDestoryBanner) invoke(kLoadBanner, delay);
  showBannerOnIntialization = false;
}

}  // namespace plugin
