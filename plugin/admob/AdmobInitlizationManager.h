#pragma once
// Starts the AdMob SDK shortly after launch and announces, through an event of its engine, that it is ready;
// the app-open launcher waits for that event before its first load.
//
//   AdmobInitlizationManager::shared(engine()).admobSdkInitializationAddition.subscribe(lifeToken(), handler);
//
// Timing: before its first frame it waits 1 s of scaled game time, or 2 s of real time when the
// game is paused (time scale 0) then, so a paused start still brings the SDK up. The event is raised
// in the services' pump, after AdConstants::isAdmobSDKInitilized has been set, once per SDK start.
// A single instance that survives scene loads (a second one destroys its own object).
#include <functional>

#include "engine/core/Routine.h"
#include "plugin/tools/GenericSingletonClass.h"
#include "services/core/Event.h"

namespace plugin {

class AdmobInitlizationManager : public GenericSingletonClass<AdmobInitlizationManager> {
 public:
  // The platform services: the AdMob SDK it starts.
  static void roles(engine::Roles& needs);
  using admobSDKInitializationAddition = std::function<void()>;
  // One engine's start-up event (made when the engine first asks, gone with it).
  struct Shared {
    services::EventOf<admobSDKInitializationAddition> admobSdkInitializationAddition;
  };
  static Shared& shared(engine::Engine& engine);

  void Start() override;

 private:
  engine::Routine startSdk();
  void InitializeGoogleMobileAds();
};

}  // namespace plugin
