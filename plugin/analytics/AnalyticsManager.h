/*
 * Offers event methods with empty bodies, so callers can keep their calls in place without a
 * reporting service behind them. The methods store nothing and need no order of calls. The two
 * enums serve as argument types for rewarded_watch and LevelStatus, and the base class template is
 * given this class as its parameter.
 */
#pragma once
// The analytics facade of the plugin's single-instance family: every operation exists for callers
// and does nothing (the events it names are not reported by this game).
#include <cstdint>
#include <string>

#include "plugin/tools/GenericSingletonClass.h"

namespace plugin {

class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  // The values are written out, so reordering the names does not change their numbers.
  enum class rewardedstate : std::int32_t {
    FREE_COINS = 0,
    EXTRA_LIFE = 1,
    POWER_INCREASE = 2,
    HEALTH_INCREASE = 3,
    UNLOCK_LEVEL = 4,
    NO_VIDEO = 5,
    UNLOCK_PLAYER = 6,
    DOUBLE_COINS = 7,
  };
  enum class levelState : std::int32_t {
    LEVEL_STARTED = 0,
    LEVEL_ENDED = 1,
    HIGH_LEVEL_STARTED = 2,
    HIGH_LEVEL_ENDED = 3,
    OTHER_MODES = 4
  };

  bool TimeSpentAnalytics = true;

  void MoreGamesQuit() {}
  void MoreGamesCancel() {}
  void MoreGamesMore() {}
  void PrivacyPolicyConsentYes() {}
  void PrivacyPolicyConsentNo() {}
  void PrivacyPolicyDocumentReading() {}
  // Parameters are left unnamed because the bodies ignore them; this keeps the signatures without
  // unused-parameter warnings.
  void HouseAdsNameEvent(const std::string&) {}
  void HouseAds_SpecificGameEvent_Click(const std::string&, const std::string&) {}
  void otherads(int) {}
  void adsServed(const std::string&) {}
  void currentVersion() {}
  void GameStartStatus() {}
  void InternetConnection(bool) {}
  void characterUnlock(int) {}
  void characterDeath(int, int) {}
  void miniEvents(const std::string&, const std::string&) {}
  void rewarded_watch(rewardedstate, int, int) {}
  void LevelStatus(levelState, int) {}
  void rateus() {}
  void moregames() {}
  void AdsLoadStatus(const std::string&) {}
  void InHouseLoadStatus(const std::string&) {}
  void languageSelect(const std::string&) {}
  void inAppPurchaseAnalytics(const std::string&, bool) {}
  void AutoFire(const std::string&, bool) {}
  void MatchesWon() {}
  void MatchesLoss() {}
  void NeverAskAgainForRemoveAds() {}
  void crossPromotionAnalysis(const std::string&) {}

  // The visitor knows the flag by this string, so renaming the member alone does not change the
  // field's name.
  void fields(engine::Fields& f) override { f("TimeSpentAnalytics", TimeSpentAnalytics); }
};

}  // namespace plugin
