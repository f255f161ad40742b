#pragma once
// The advertising identifiers the ad layer hands to the SDKs: the mediation application key and
// the three app-open ad-unit identifiers. They come from the settings section "ads" (see
// docs/ads.md and content/settings/ads.json), never from code; a missing value reads as empty and a
// value of the wrong form is kept and reported as a warning.
#include <string>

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
};

}  // namespace plugin
