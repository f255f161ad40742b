#pragma once
// A single-instance component kept for the rewarded-interstitial format: it holds whether a reward
// was given, which nothing reads yet.
#include "plugin/tools/GenericSingletonClass.h"

namespace plugin {

class AdmobRewardedInterstitialManager : public GenericSingletonClass<AdmobRewardedInterstitialManager> {
 public:
  bool hasGaveReward = false;

  void fields(engine::Fields& f) override { f("hasGaveReward", hasGaveReward); }
};

}  // namespace plugin
