#pragma once
// The advert formats and banner kinds the whole ad layer speaks of: the ad controller's requests,
// the revenue and show events of analytics, the device grading. `AdController::AdType` and its
// siblings name these same enumerations.
#include <cstdint>
#include <span>
#include <string>

namespace plugin {

enum class AdType : std::int32_t {
  STATIC = 0,  // served as an interstitial
  INTERSTITIAL = 1,
  REWARDED = 2,
  REWARDED_INTERSTITIAL = 3,  // served as a rewarded video
  NO_AD = 4,                  // the rest only name analytics events
  OPEN_AD = 5,
  OPEN_AD_MAX = 6,
  INTERSTITIAL_LIMITED = 7,
};
// BANNER, ADAPTIVE and NATIVE all drive the one mediation banner; the other two are ignored.
enum class BannerAdTypes : std::int32_t { BANNER = 0, ADAPTIVE = 1, NATIVE = 2, IDLE_NATIVE = 3, C_BANNER = 4 };
// Shared vocabulary only: nothing reads or writes it.
enum class BannerShowing : std::int32_t { None = 0, Banner = 1, Adaptive = 2, Native = 3 };

std::span<const char* const> enumNames(AdType);
std::span<const char* const> enumNames(BannerAdTypes);
std::span<const char* const> enumNames(BannerShowing);
// The member name ("INTERSTITIAL", "BANNER", ...); the number as text for a value that names none.
std::string toString(AdType type);
std::string toString(BannerAdTypes type);

}  // namespace plugin
