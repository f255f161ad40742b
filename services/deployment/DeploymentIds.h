#pragma once
// The deployment values the ad layer hands to the SDKs: the mediation application key, the AdMob
// ad-unit identifiers and the test-device ids. They come from the settings file only: an absent key
// leaves the value empty (that format then stays off or its loads fail with a clear error).
//
// Settings section "ads": appKey; admob {interstitialId, rewardedTierIds [3], bannerId,
// appOpenTierIds [3], testDeviceIds [..]}. Values of the wrong form are kept (so nothing is lost)
// and reported in `errors`.

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/core/ConfigReader.h"

namespace services {

struct DeploymentIds {
  std::string appKey;
  std::string admobInterstitialId;
  std::array<std::string, 3> admobRewardedTierIds;
  std::string admobBannerId;
  std::array<std::string, 3> appOpenTierIds;
  std::vector<std::string> testDeviceIds;

  static DeploymentIds fromSettings(const nlohmann::json& adsSection, ConfigErrors& errors);
};

// 9 lower-case letters or digits.
bool isWellFormedAppKey(const std::string& key);
// "SIMULATOR" or 32 upper-case hexadecimal digits.
bool isWellFormedTestDeviceId(const std::string& id);

}  // namespace services
