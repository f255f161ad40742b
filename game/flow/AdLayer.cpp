#include "game/flow/AdLayer.h"

#include <memory>

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/ads/AdController.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"

namespace game {

namespace {

using plugin::AdController;

// The plugin's live controller and remote table. The components that use the layer declare it as
// their role, which is filled only while the controller is live (and the controller's own roles
// hold its remote table): a request that finds either gone is the missing role's error and a stop.
class PluginAdLayer final : public AdLayer {
 public:
  explicit PluginAdLayer(engine::Engine& engine) : engine_(engine) {}

  void ShowBannerAd() override { controller().ShowBannerAd(AdController::BannerAdTypes::BANNER); }
  void ShowInterstitial() override { controller().ShowAd(AdController::AdType::INTERSTITIAL); }
  void ShowRewarded() override { controller().ShowAd(AdController::AdType::REWARDED); }
  void PromptRateMenu() override { controller().PromptRateMenu(false); }
  void ResetInterstitialTime() override { controller().ResetInterstitialTime(); }
  void disableAds(engine::Engine& engine) override { plugin::AdConstants::disableAds(engine); }
  void showRateDialog() override {
    if (plugin::InappReviewManager* review = controller().iapInstance.get()) review->showRateMenu();
  }
  bool remoteBoolean(const plugin::RemoteValue<bool>& value) override { return table().value(value); }
  int remoteNumber(const plugin::RemoteValue<int>& value) override { return table().value(value); }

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
  AdController& controller() { return plugin::roles::kAdController.of(engine_, "the ad layer"); }
  plugin::RemoteDataList& table() { return plugin::roles::kRemoteTable.of(engine_, "the ad layer"); }
  engine::Engine& engine_;
};

// One engine's layers: the plugin's, made on first use, and the one a test installed.
struct EngineAdLayers {
  std::unique_ptr<PluginAdLayer> plugin;
  // Not owned: whoever installs a layer must keep it alive until it is replaced or cleared with
  // null.
  AdLayer* installed = nullptr;
};

}  // namespace

// An installed layer wins even if the plugin's already exists. The plugin's layer is kept
// meanwhile, so its subscriptions are still there when the installed one is removed.
AdLayer& AdLayer::of(engine::Engine& engine) {
  EngineAdLayers& layers = engine::stateOf<EngineAdLayers>(engine);
  if (layers.installed) return *layers.installed;
  if (!layers.plugin) layers.plugin = std::make_unique<PluginAdLayer>(engine);
  return *layers.plugin;
}

bool AdLayer::ready(engine::Engine& engine) {
  return engine::stateOf<EngineAdLayers>(engine).installed || plugin::roles::kAdController.filled(engine);
}

void AdLayer::install(engine::Engine& engine, AdLayer* layer) {
  engine::stateOf<EngineAdLayers>(engine).installed = layer;
}

}  // namespace game
