/*
 * Loads, keeps and shows one app-open advert. LoadAOA asks for the current tier, and its
 * completion either steps to the next tier or stores the advert with its load time;
 * ShowAdIfAvailable checks the gates, attaches handlers and takes the shared screen claim. Closing
 * or failing to present retires the advert, releases the claim and starts the next load.
 * Completions and handlers hold only weak pointers to the manager, so a late one does nothing once
 * it is gone.
 */
#include "plugin/admob/AppOpenAdManager.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/admob/AppOpenAdLauncher.h"
#include "plugin/ads/AdsIds.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/constants/RemoteEntries.h"
#include "plugin/constants/StoreKeys.h"
#include "plugin/platform/ServiceHub.h"
#include "services/admob/MobileAds.h"
#include "services/core/SandboxContext.h"

namespace plugin::VantleAdmobOpenAds {

namespace {
constexpr double kFreshHours = 4.0;
}  // namespace

AppOpenAdManager::Shared& AppOpenAdManager::shared(engine::Engine& engine) { return engine::stateOf<Shared>(engine); }

AppOpenAdManager& AppOpenAdManager::Instance(engine::Engine& engine) {
  // A reference to the slot in the engine's state, so the assignment below fills it. The manager
  // has to live in a shared_ptr because its callbacks use weak_from_this.
  std::shared_ptr<AppOpenAdManager>& instance = shared(engine).instance;
  if (!instance) instance = std::make_shared<AppOpenAdManager>(engine);
  return *instance;
}

AppOpenAdManager::DateTime AppOpenAdManager::now() const {
  // The services' wall clock: the device clock on a phone, the run's reproducible clock here.
  if (ServiceHub* hub = ServiceHub::find(*engine_)) return hub->context().wallNow();
  return std::chrono::system_clock::now();
}

bool AppOpenAdManager::IsAdAvailable() const {
  if (!ad) return false;
  // Fractional hours count: 3 h 59 min gives about 3.98 and passes, exactly 4.0 does not.
  const double hours = std::chrono::duration<double, std::ratio<3600>>(now() - loadTime).count();
  return hours < kFreshHours;
}

std::string AppOpenAdManager::adUnitIdOf(std::int32_t tier) const {
  switch (tier) {
    case 3:
      return AdsIds::AppOpenAdTier3(*engine_);
    case 2:
      return AdsIds::AppOpenAdTier2(*engine_);
    default:
      return AdsIds::AppOpenAdTier1(*engine_);
  }
}

void AppOpenAdManager::LoadAOA() {
  ServiceHub* hub = ServiceHub::find(*engine_);
  if (!hub) return;
  // One load at a time: a second one would replace the first advert when it arrives, even while
  // that one is on screen.
  if (isLoading_) return;
  isLoading_ = true;
  const std::int32_t tier = tierIndex;
  const std::string adUnitId = adUnitIdOf(tier);
  std::weak_ptr<AppOpenAdManager> self = weak_from_this();
  hub->admob().loadAppOpen(
      adUnitId, services::AdRequest{},
      [self, tier, adUnitId](std::shared_ptr<services::AppOpenAd> loaded, std::optional<services::AdError> error) {
        const std::shared_ptr<AppOpenAdManager> m = self.lock();
        if (!m) return;
        // Lowered first, since the LoadAOA call in the failure branch would otherwise return at
        // its own guard. An advert dropped earlier is let go here, outside its own event.
        m->isLoading_ = false;
        m->retired_.reset();
        m->retiredHandlersLife_.reset();
        if (error || !loaded) {
          engine::log::info(fmt::format("Failed to load AOA tier {0} - id: {1}. Reason: {2}", tier, adUnitId,
                                        error ? error->message : std::string()));
          // If every tier fails from 1 on, the index runs 2, 3, 4: the first two values load at
          // once, and 4 goes back to 1 without a load, which ends the chain.
          ++m->tierIndex;
          if (m->tierIndex <= 3) {
            m->LoadAOA();
          } else {
            m->tierIndex = 1;
          }
          return;
        }
        m->detachHandlers();
        m->ad = std::move(loaded);
        m->tierIndex = 1;
        m->loadTime = m->now();
        AppOpenAdLauncher* launcher = AppOpenAdLauncher::peek(*m->engine_);
        if (launcher && launcher->showShowOpenAdOnOpen && shared(*m->engine_).ConfigOpenApp) {
          // The launch show gets one attempt: the launcher's flag falls afterwards even if a gate
          // refused.
          m->ShowAdIfAvailable();
          launcher->showShowOpenAdOnOpen = false;
        }
      });
}

void AppOpenAdManager::ShowAdIfAvailable() {
  engine::Engine& engine = *engine_;
  if (engine::read(engine.store(), keys::AppOpencheck_, 0) == 0) return;
  VantleAnalysisManager* analytics = VantleAnalysisManager::instance(engine);
  // An entry at position p needs more than p values, so a shorter list counts as not permitted
  // instead of being read past its end.
  if (!analytics || analytics->remote_Data.size() <= position(remote::AppOpen.entry)) return;
  if (!analytics->remote_Data.value(remote::AppOpen)) return;
  if (!AdConstants::shouldDisplayAds(engine)) return;
  AdConstants& flags = AdConstants::of(engine);
  if (flags.resumeFromAds) return;
  // A missing or stale advert costs this request its show; the load prepares for a later one.
  if (!IsAdAvailable()) {
    LoadAOA();
    return;
  }
  if (isShowingAd) return;
  // Another full-screen advert on its way or showing, or this one asked for and not yet open, keeps
  // the screen.
  if (!flags.fullScreenAd.isFree()) return;
  attachHandlers();
  if (!flags.canShowAOA) return;
  // Taken after the last gate, so no refusal above leaves the screen claimed; the closed and
  // failed handlers give it back.
  flags.fullScreenAd.take(FullScreenAd::AppOpen);
  analytics->AdAnalysis(AdType::OPEN_AD);
  ad->show();
}

void AppOpenAdManager::attachHandlers() {
  // Attached at every show attempt; the previous attempt's handlers go first, so one advert never
  // reports an event (or a paid impression) twice.
  detachHandlers();
  std::weak_ptr<AppOpenAdManager> self = weak_from_this();
  services::FullScreenAdEvents& e = ad->events;
  // The subscriptions last as long as this token, so resetting it ends all five at once.
  handlersLife_ = std::make_shared<char>(0);
  auto on = [this](auto& event, auto handler) { event.subscribe(handlersLife_, handler); };
  on(e.fullScreenContentClosed, [self] {
    if (auto m = self.lock()) m->HandleAdDidDismissFullScreenContent();
  });
  on(e.fullScreenContentFailed, [self](const services::AdError& error) {
    if (auto m = self.lock()) m->HandleAdFailedToPresentFullScreenContent(error);
  });
  on(e.fullScreenContentOpened, [self] {
    if (auto m = self.lock()) m->HandleAdDidPresentFullScreenContent();
  });
  on(e.impressionRecorded, [self] {
    if (auto m = self.lock()) m->HandleAdDidRecordImpression();
  });
  on(e.paid, [self](const services::AdValue& value) {
    if (auto m = self.lock()) m->HandlePaidEvent(value);
  });
}

void AppOpenAdManager::detachHandlers() { handlersLife_.reset(); }

void AppOpenAdManager::dropAd() {
  // Its handlers stay with the retired advert (it may still be raising the event that dropped it).
  retiredHandlersLife_ = std::move(handlersLife_);
  retired_ = std::move(ad);
  ad.reset();
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
  dropAd();
  isShowingAd = false;
  AdConstants::of(*engine_).fullScreenAd.release(FullScreenAd::AppOpen);
  LoadAOA();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const services::AdError& error) {
  engine::log::info(fmt::format("Failed to present the ad (reason: {0})", error.message));
  dropAd();
  AdConstants::of(*engine_).fullScreenAd.release(FullScreenAd::AppOpen);
  LoadAOA();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
  // Keeps AppOpenAdLauncher from taking the focus gain after the advert for a return to the
  // application.
  AdConstants::of(*engine_).resumeFromAds = true;
  isShowingAd = true;
}

void AppOpenAdManager::HandlePaidEvent(const services::AdValue& value) {
  VantleAnalysisManager* analytics = VantleAnalysisManager::shared(*engine_).Instance.get();
  // The advert may have been dropped before the payment is reported; then only the log line is
  // written.
  if (analytics && ad) {
    const std::optional<services::ResponseInfo> response = ad->responseInfo();
    analytics->PaidAdAnalytics("OPEN_AD", response ? &*response : nullptr, &value);
  }
  engine::log::info(
      fmt::format("Received paid event. (currency: {0}, value: {1}", value.currencyCode, value.valueMicros));
}

}  // namespace plugin::VantleAdmobOpenAds
