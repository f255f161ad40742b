#pragma once
// The scene component that drives app-open adverts: it starts the first load once the AdMob SDK has
// started (AdmobInitlizationManager's event), shows the first advert that loads when "showAppOpen" is
// 1, and asks for a show every time the application regains focus after the player has passed the
// interstitial threshold ("AppOpencheck_"), unless it is returning from a full-screen advert.
//
// A single instance that survives scene loads; it subscribes once, before its first frame, for as
// long as it lives.
#include "plugin/tools/GenericSingletonClass.h"

namespace plugin::VantleAdmobOpenAds {

class AppOpenAdLauncher : public GenericSingletonClass<AppOpenAdLauncher> {
 public:
  // Replaced before the first frame by ("showAppOpen" == 1); cleared once the first advert loaded.
  bool showShowOpenAdOnOpen = true;

  void LoadAd();

  void OnEnable() override;
  void Start() override;
  void OnApplicationFocus(bool focus) override;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<AppOpenAdLauncher>& ops);
};

}  // namespace plugin::VantleAdmobOpenAds
