#include "game/flow/AdLayer.h"

#include <array>
#include <map>

#include "engine/core/Log.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/ads/AdController.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/analytics/VantleAnalysisManager.h"

namespace game {

namespace {

using plugin::AdController;

// The plugin's live controller and remote table. A request made before the controller exists is
// logged and dropped rather than followed through an empty reference.
class PluginAdLayer final : public AdLayer {
 public:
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
  bool remoteBoolean(plugin::RemoteEntry entry) override {
    plugin::VantleAnalysisManager* table = plugin::VantleAnalysisManager::instance();
    return table && table->remote_Data[entry].DefaultValue_Boolean;
  }
  int remoteNumber(plugin::RemoteEntry entry) override {
    plugin::VantleAnalysisManager* table = plugin::VantleAnalysisManager::instance();
    return table ? table->remote_Data[entry].DefaultValue_Number : 0;
  }

  Subscription subscribe(Outcomes o) override {
    std::array<services::SubscriptionId, 7> ids{
        AdController::gaveRewardMethod.subscribe(std::move(o.gaveReward)),
        AdController::noRewardedVideoMethod.subscribe(std::move(o.noRewardedVideo)),
        AdController::cancelRewardedAdMethod.subscribe(std::move(o.cancelRewardedAd)),
        AdController::reviewDialogMethod.subscribe(std::move(o.reviewDialog)),
        AdController::bannerLoadingSuccessfulMethod.subscribe(std::move(o.bannerLoadingSuccessful)),
        AdController::bannerLoadingFailedMethod.subscribe(std::move(o.bannerLoadingFailed)),
        AdController::nativeBannerLoadingFailedMethod.subscribe(std::move(o.nativeBannerLoadingFailed)),
    };
    subscriptions_[++last_] = ids;
    return last_;
  }
  void unsubscribe(Subscription subscription) override {
    auto found = subscriptions_.find(subscription);
    if (found == subscriptions_.end()) return;
    const auto& ids = found->second;
    AdController::gaveRewardMethod.unsubscribe(ids[0]);
    AdController::noRewardedVideoMethod.unsubscribe(ids[1]);
    AdController::cancelRewardedAdMethod.unsubscribe(ids[2]);
    AdController::reviewDialogMethod.unsubscribe(ids[3]);
    AdController::bannerLoadingSuccessfulMethod.unsubscribe(ids[4]);
    AdController::bannerLoadingFailedMethod.unsubscribe(ids[5]);
    AdController::nativeBannerLoadingFailedMethod.unsubscribe(ids[6]);
    subscriptions_.erase(found);
  }

 private:
  static AdController* controller(const char* request) {
    AdController* ads = AdController::instance.get();
    if (!ads) engine::log::warning(std::string("no ad controller: ") + request + " not sent");
    return ads;
  }
  std::map<Subscription, std::array<services::SubscriptionId, 7>> subscriptions_;
  Subscription last_ = 0;
};

AdLayer* installed = nullptr;

}  // namespace

AdLayer& AdLayer::current() {
  static PluginAdLayer plugin;
  return installed ? *installed : plugin;
}

void AdLayer::install(AdLayer* layer) { installed = layer; }

}  // namespace game
