#include "game/flow/AdLayer.h"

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

  void subscribe(std::weak_ptr<const void> owner, Outcomes o) override {
    AdController::Shared& events = AdController::shared(engine_);
    events.gaveRewardMethod.subscribe(owner, std::move(o.gaveReward));
    events.noRewardedVideoMethod.subscribe(owner, std::move(o.noRewardedVideo));
    events.cancelRewardedAdMethod.subscribe(owner, std::move(o.cancelRewardedAd));
    events.reviewDialogMethod.subscribe(owner, std::move(o.reviewDialog));
    events.bannerLoadingSuccessfulMethod.subscribe(owner, std::move(o.bannerLoadingSuccessful));
    events.bannerLoadingFailedMethod.subscribe(owner, std::move(o.bannerLoadingFailed));
    events.nativeBannerLoadingFailedMethod.subscribe(owner, std::move(o.nativeBannerLoadingFailed));
  }

 private:
  AdController* controller(const char* request) {
    AdController* ads = AdController::shared(engine_).instance.get();
    if (!ads) engine::log::warning(std::string("no ad controller: ") + request + " not sent");
    return ads;
  }
  engine::Engine& engine_;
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
