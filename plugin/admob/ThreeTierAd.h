#pragma once
// The advert kinds a scene control can ask the AdMob tier manager for. Only REWARDED leads to an
// advert; interstitials are shown through ThreeTierManager::showAdmobInterstitialAd.
#include <cstdint>
#include <span>
#include <string>

namespace plugin {

enum class ThreeTierAd : std::int32_t {
  STATIC = 0,
  INTERSTITIAL = 1,
  REWARDED = 2,
  REWARDED_INTERSTITIAL = 3,
  OPEN_AD = 4,
};

std::span<const char* const> enumNames(ThreeTierAd);
// The member name; the number as text for a value that names none.
std::string toString(ThreeTierAd ad);

}  // namespace plugin
