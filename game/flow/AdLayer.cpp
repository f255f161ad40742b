#include "game/flow/AdLayer.h"

#include <array>
#include <map>
#include <memory>

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/ads/AdController.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"

namespace game {

namespace {

using plugin::AdController;

// The plugin's live controller and remote table. A request made before the controller exists is
// logged and dropped rather than followed through an empty reference.
class PluginAdLayer final : public AdLayer {
 public:
  explicit PluginAdLayer(engine::Engine& engine) : engine_(engine) {}

  void ShowBannerAd() override {
    if (AdController* ads = controller("ShowBannerAd")) ads->ShowBannerAd(AdController::BannerAdTypes::BANNER);
  }
  void ShowInterstitial() override {
    if (AdController* ads = controller("ShowAd")) ads->ShowAd(AdController::AdType::INTERSTITIAL);
  }
  void ShowRewarded() override {
    if (AdController* ads = controller("ShowAd")) ads->ShowAd(AdController::AdType::REWARDED);
  }
  void PromptRateMenu() override {
    if (AdController* ads = controller("PromptRateMenu")) ads->PromptRateMenu(false);
  }
  void ResetInterstitialTime() override {
    if (AdController* ads = controller("ResetInterstitialTime")) ads->ResetInterstitialTime();
  }
  void disableAds(engine::Engine& engine) override { plugin::AdConstants::disableAds(engine); }
  void showRateDialog() override {
    AdController* ads = controller("showRateMenu");
    if (ads && ads->iapInstance) ads->iapInstance->showRateMenu();
  }
  bool remoteBoolean(const plugin::RemoteValue<bool>& value) override {
    plugin::VantleAnalysisManager* table = plugin::VantleAnalysisManager::instance(engine_);
    return table && table->remote_Data.value(value);
  }
  int remoteNumber(const plugin::RemoteValue<int>& value) override {
    plugin::VantleAnalysisManager* table = plugin::VantleAnalysisManager::instance(engine_);
    return table ? table->remote_Data.value(value) : 0;
  }

  Subscription subscribe(Outcomes o) override {
    AdController::Shared& events = AdController::shared(engine_);
    std::array<services::SubscriptionId, 7> ids{
        events.gaveRewardMethod.subscribe(std::move(o.gaveReward)),
        events.noRewardedVideoMethod.subscribe(std::move(o.noRewardedVideo)),
        events.cancelRewardedAdMethod.subscribe(std::move(o.cancelRewardedAd)),
        events.reviewDialogMethod.subscribe(std::move(o.reviewDialog)),
        events.bannerLoadingSuccessfulMethod.subscribe(std::move(o.bannerLoadingSuccessful)),
        events.bannerLoadingFailedMethod.subscribe(std::move(o.bannerLoadingFailed)),
        events.nativeBannerLoadingFailedMethod.subscribe(std::move(o.nativeBannerLoadingFailed)),
    };
    subscriptions_[++last_] = ids;
    return last_;
  }
  void unsubscribe(Subscription subscription) override {
    auto found = subscriptions_.find(subscription);
    if (found == subscriptions_.end()) return;
    const auto& ids = found->second;
    AdController::Shared& events = AdController::shared(engine_);
    events.gaveRewardMethod.unsubscribe(ids[0]);
    events.noRewardedVideoMethod.unsubscribe(ids[1]);
    events.cancelRewardedAdMethod.unsubscribe(ids[2]);
    events.reviewDialogMethod.unsubscribe(ids[3]);
    events.bannerLoadingSuccessfulMethod.unsubscribe(ids[4]);
    events.bannerLoadingFailedMethod.unsubscribe(ids[5]);
    events.nativeBannerLoadingFailedMethod.unsubscribe(ids[6]);
    subscriptions_.erase(found);
  }

 private:
  AdController* controller(const char* request) {
    AdController* ads = AdController::shared(engine_).instance.get();
    if (!ads) engine::log::warning(std::string("no ad controller: ") + request + " not sent");
    return ads;
  }
  engine::Engine& engine_;
  std::map<Subscription, std::array<services::SubscriptionId, 7>> subscriptions_;
  Subscription last_ = 0;
};

// One engine's layers: the plugin's, made on first use, and the one a test installed.
struct EngineAdLayers {
  std::unique_ptr<PluginAdLayer> plugin;
  AdLayer* installed = nullptr;
};

}  // namespace

AdLayer& AdLayer::of(engine::Engine& engine) {
  EngineAdLayers& layers = engine::stateOf<EngineAdLayers>(engine);
  if (layers.installed) return *layers.installed;
  if (!layers.plugin) layers.plugin = std::make_unique<PluginAdLayer>(engine);
  return *layers.plugin;
}

bool AdLayer::ready(engine::Engine& engine) {
  return engine::stateOf<EngineAdLayers>(engine).installed || AdController::shared(engine).instance;
}

void AdLayer::install(engine::Engine& engine, AdLayer* layer) {
  engine::stateOf<EngineAdLayers>(engine).installed = layer;
}

}  // namespace game
