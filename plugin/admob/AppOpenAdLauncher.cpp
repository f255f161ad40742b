/*
 * Connects SDK start-up and regained focus to the engine's one AppOpenAdManager. Start makes the
 * shared state and subscribes for the first load; after that a focus gain may ask for a show.
 * AdConstants::resumeFromAds, raised around full-screen adverts, makes one such gain pass without
 * a request.
 */
#include "plugin/admob/AppOpenAdLauncher.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "plugin/admob/AdmobInitlizationManager.h"
#include "plugin/admob/AppOpenAdManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/constants/StoreKeys.h"

namespace plugin::VantleAdmobOpenAds {

ENGINE_COMPONENT(AppOpenAdLauncher)

void AppOpenAdLauncher::fields(engine::Fields& f) { f("showShowOpenAdOnOpen", showShowOpenAdOnOpen); }

void AppOpenAdLauncher::operations(engine::Operations<AppOpenAdLauncher>& ops) {
  ops.add("LoadAd", &AppOpenAdLauncher::LoadAd);
}

void AppOpenAdLauncher::OnEnable() { object().setSurvivesSceneLoads(true); }

void AppOpenAdLauncher::Start() {
  // Made now, between the engine's systems' phases: focus changes and SDK answers come inside them.
  AppOpenAdManager::Instance(engine());
  AdConstants::of(engine());
  showShowOpenAdOnOpen = engine::read(engine().store(), keys::showAppOpen, 0) == 1;
  AdmobInitlizationManager::shared(engine()).admobSdkInitializationAddition.subscribe(lifeToken(),
                                                                                      [this] { LoadAd(); });
}

void AppOpenAdLauncher::LoadAd() { AppOpenAdManager::Instance(engine()).LoadAd(); }

void AppOpenAdLauncher::OnApplicationFocus(bool focus) {
  if (!focus || engine::read(engine().store(), keys::AppOpencheck_, 0) == 0) return;
  AdConstants& flags = AdConstants::of(engine());
  if (!flags.resumeFromAds) AppOpenAdManager::Instance(engine()).ShowAdIfAvailable();
  // Cleared after the test, so one advert silences one return: with the flag true, the first
  // counted focus gain only lowers it and the second asks for a show.
  flags.resumeFromAds = false;
}

}  // namespace plugin::VantleAdmobOpenAds
