/*
 * Turns the advert enumerations into text: each enumeration has one constant table that both the
 * name list and, where there is one, the string conversion read.
 */
#include "plugin/constants/AdTypes.h"

#include <array>

namespace plugin {

namespace {

// Position is the enumerator's value, so a new member must get its name at the matching index.
constexpr std::array<const char*, 8> kAdTypeNames{"STATIC", "INTERSTITIAL", "REWARDED",    "REWARDED_INTERSTITIAL",
                                                  "NO_AD",  "OPEN_AD",      "OPEN_AD_MAX", "INTERSTITIAL_LIMITED"};
constexpr std::array<const char*, 5> kBannerAdTypeNames{"BANNER", "ADAPTIVE", "NATIVE", "IDLE_NATIVE", "C_BANNER"};
constexpr std::array<const char*, 4> kBannerShowingNames{"None", "Banner", "Adaptive", "Native"};

// A value outside the table becomes its decimal text: with the eight names of AdType, 7 gives
// "INTERSTITIAL_LIMITED", 8 gives "8" and -1 gives "-1".
template <std::size_t N>
std::string memberName(const std::array<const char*, N>& names, std::int32_t value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[static_cast<std::size_t>(value)]
                                                           : std::to_string(value);
}

}  // namespace

std::span<const char* const> enumNames(AdType) { return kAdTypeNames; }
std::span<const char* const> enumNames(BannerAdTypes) { return kBannerAdTypeNames; }
std::span<const char* const> enumNames(BannerShowing) { return kBannerShowingNames; }
std::string toString(AdType type) { return memberName(kAdTypeNames, static_cast<std::int32_t>(type)); }
std::string toString(BannerAdTypes type) { return memberName(kBannerAdTypeNames, static_cast<std::int32_t>(type)); }

}  // namespace plugin
