#include "game/flow/AdLayer.h"

#include <map>
#include <string>

#include "engine/core/Log.h"

namespace game {

namespace {

// Used while the app runs without the plugin's ad controller: requests are logged and dropped, the
// remote table reads as all switches off, and no outcome is ever raised.
class AbsentAdLayer final : public AdLayer {
 public:
  void ShowBannerAd() override { drop("ShowBannerAd"); }
  void ShowInterstitial() override { drop("ShowAd(INTERSTITIAL)"); }
  void ShowRewarded() override { drop("ShowAd(REWARDED)"); }
  void PromptRateMenu() override { drop("PromptRateMenu"); }
  void ResetInterstitialTime() override { drop("ResetInterstitialTime"); }
  void disableAds() override { drop("disableAds"); }
  void showRateDialog() override { drop("showRateMenu"); }
  bool remoteBoolean(int) override { return false; }
  int remoteNumber(int) override { return 0; }
  Subscription subscribe(Outcomes) override { return ++last_; }
  void unsubscribe(Subscription) override {}

 private:
  void drop(const std::string& request) {
    if (warned_[request]++ == 0) engine::log::warning("no ad layer: " + request + " not sent");
  }
  std::map<std::string, int> warned_;
  Subscription last_ = 0;
};

AdLayer* installed = nullptr;

}  // namespace

AdLayer& AdLayer::current() {
  static AbsentAdLayer absent;
  return installed ? *installed : absent;
}

void AdLayer::install(AdLayer* layer) { installed = layer; }

}  // namespace game
