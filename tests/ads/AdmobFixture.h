#pragma once
// The ads fixture with the AdMob side: short sandbox adverts, the plugin object carrying the
// analysis manager (remote entry 2, app-open, on), the ad controller and whichever AdMob components
// a case needs, and readers for the AdMob calls the sandbox recorded.
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/core/Object.h"
#include "plugin/admob/AdmobInitlizationManager.h"
#include "plugin/admob/AppOpenAdLauncher.h"
#include "plugin/admob/AppOpenAdManager.h"
#include "plugin/admob/ThreeTierManager.h"
#include "services/admob/SandboxMobileAds.h"
#include "services/ads/AdOutcome.h"
#include "services/analytics/SandboxAnalytics.h"

namespace adstest {

inline const std::string kInterstitialId = "ca-app-pub-0000000000000000/0000000001";
inline const std::string kRewardedTier[4] = {"", "ca-app-pub-0000000000000000/0000000002",
                                             "ca-app-pub-0000000000000000/0000000003",
                                             "ca-app-pub-0000000000000000/0000000004"};
inline const std::string kBannerId = "ca-app-pub-0000000000000000/0000000005";
inline const std::string kAppOpenTier[4] = {"", "ca-app-pub-0000000000000000/0000000006",
                                            "ca-app-pub-0000000000000000/0000000007",
                                            "ca-app-pub-0000000000000000/0000000008"};

struct AdmobCall {
  double time;
  std::string name;
  std::string adUnitId;
};

class AdmobTest : public AdsTest {
 protected:
  AdmobTest() {
    admob.interstitialSettings().countdownSeconds = 0.5;
    admob.interstitialSettings().autoCloseSeconds = 1.0;
    admob.rewardedSettings().countdownSeconds = 1.0;
    admob.rewardedSettings().autoCloseSeconds = 2.0;
    admob.appOpenSettings().countdownSeconds = 0.5;
    admob.appOpenSettings().autoCloseSeconds = 1.0;
  }

  // The plugin object as the start scene has it; `add` puts the AdMob components on it before it wakes.
  engine::Object& startPlugin(const std::function<void(engine::Object&)>& add) {
    engine::Object& holder = eng.world().createObject("Plugin");
    holder.setActive(false);
    analytics = &holder.addComponent<plugin::VantleAnalysisManager>();
    for (int i = 0; i < 8; ++i) analytics->remote_Data.Add(plugin::FirebaseRemoteData{});
    analytics->remote_Data[2].DefaultValue_Boolean = true;
    holder.addComponent<plugin::AdController>();
    add(holder);
    holder.setActive(true);
    return holder;
  }
  plugin::ThreeTierManager& startTiers() {
    plugin::ThreeTierManager* tiers = nullptr;
    startPlugin([&](engine::Object& o) { tiers = &o.addComponent<plugin::ThreeTierManager>(); });
    return *tiers;
  }

  // Every AdMob call of these names, in order.
  std::vector<AdmobCall> admobCalls(std::initializer_list<std::string> names) const {
    std::vector<AdmobCall> out;
    for (const services::CallRecord& r : hub.context().log.find("admob", services::CallKind::Call))
      for (const std::string& n : names)
        if (r.name == n) out.push_back({r.time, r.name, r.args.value("adUnitId", "")});
    return out;
  }
  std::vector<std::string> loadedUnits(const std::string& loadCall) const {
    std::vector<std::string> out;
    for (const AdmobCall& c : admobCalls({loadCall})) out.push_back(c.adUnitId);
    return out;
  }
  int admobCallCount(const std::string& name) const { return static_cast<int>(admobCalls({name}).size()); }
  // The real time of the last AdMob callback of this name, or -1.
  double callbackTime(const std::string& name) const {
    double at = -1;
    for (const services::CallRecord& r : hub.context().log.find("admob", services::CallKind::Callback))
      if (r.name == name) at = r.time;
    return at;
  }
  bool overlayShowing() const { return hub.context().presentation.topOverlay() != nullptr; }

  services::SandboxMobileAds& admob = hub.sandboxAdmob();
};

}  // namespace adstest
