#include "plugin/admob/AdmobInitlizationManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/admob/MobileAds.h"

namespace plugin {

ENGINE_COMPONENT(AdmobInitlizationManager)

void AdmobInitlizationManager::roles(engine::Roles& needs) { needs.need(roles::kPlatformServices); }

AdmobInitlizationManager::Shared& AdmobInitlizationManager::shared(engine::Engine& engine) {
  return engine::stateOf<Shared>(engine);
}

void AdmobInitlizationManager::Start() {
  // The engine's shared state is made here, between its systems' phases: the SDK's answer arrives
  // inside one of them.
  shared(engine());
  AdConstants::of(engine());
  startRoutine(startSdk());
}

engine::Routine AdmobInitlizationManager::startSdk() {
  // Scaled time never passes while the game is paused, so a paused start waits in real time.
  if (engine().time().timeScale() == 0.0f)
    co_await engine::WaitRealSeconds{2.0f};
  else
    co_await engine::WaitSeconds{1.0f};
  InitializeGoogleMobileAds();
}

void AdmobInitlizationManager::InitializeGoogleMobileAds() {
  services::MobileAds& ads = peer(roles::kPlatformServices).admob();
  ads.setAppPauseOnFullScreenAds(true);
  ads.setRaiseAdEventsOnMainThread(true);
  engine::Engine* running = &engine();
  ads.initialize([running](const std::optional<services::InitializationStatus>&) {
    AdConstants::of(*running).isAdmobSDKInitilized = true;
    shared(*running).admobSdkInitializationAddition.raise();
  });
}

}  // namespace plugin
