#pragma once
// The advertising identifiers the ad layer hands to the SDKs: the mediation application key and
// the AdMob ad-unit identifiers and test devices. They come from the settings section "ads" (see
// docs/ads.md and content/settings/ads.json), never from code; a missing value reads as empty and a
// value of the wrong form is kept and reported as a warning.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace plugin {

class AdsIds {
 public:
  AdsIds() = delete;

  // "ads.appKey": 9 lower-case letters or digits.
  static std::string SDKKey(engine::Engine& engine);
  // "ads.admob.appOpenTierIds"[0..2]: ca-app-pub- + 16 digits + "/" + 10 digits, tried in this order.
  static std::string AppOpenAdTier1(engine::Engine& engine);
  static std::string AppOpenAdTier2(engine::Engine& engine);
  static std::string AppOpenAdTier3(engine::Engine& engine);
  // The AdMob tier manager's units: "ads.admob.interstitialId", "rewardedTierIds"[0..2], "bannerId".
  static std::string AdmobInterstitialId(engine::Engine& engine);
  static std::string AdmobRewardedTier1(engine::Engine& engine);
  static std::string AdmobRewardedTier2(engine::Engine& engine);
  static std::string AdmobRewardedTier3(engine::Engine& engine);
  static std::string AdmobBannerId(engine::Engine& engine);
  // "ads.admob.testDeviceIds": "SIMULATOR" or 32 upper-case hexadecimal digits each.
  static std::vector<std::string> TestDeviceIds(engine::Engine& engine);
};

}  // namespace plugin
