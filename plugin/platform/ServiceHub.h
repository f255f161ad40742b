#pragma once
// The platform services of one running game, reachable from any component:
//
//   if (auto* hub = plugin::ServiceHub::find(engine())) hub->haptics().pop();
//
// It owns a sandbox for every service (a real SDK binding would replace a sandbox behind the same
// interface) and delivers their callbacks once per frame, in the engine's afterUpdate phase, with the
// engine's real time; tweens advance there with the frame's scaled time.
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/System.h"

namespace engine {
class Engine;
}

namespace services {
class SandboxContext;
class MediationSdk;
class SandboxMediationSdk;
class MobileAds;
class SandboxMobileAds;
class ConsentSdk;
class SandboxConsent;
class Analytics;
class SandboxAnalytics;
class EngineAnalytics;
class AppServices;
class SandboxAppServices;
class CrashReporting;
class RemoteConfig;
class SandboxRemoteConfig;
class Attribution;
class InAppReview;
class SandboxInAppReview;
class Haptics;
class Tweening;
class Tweener;
class DeviceInfo;
class SandboxDeviceInfo;
class Reachability;
class SandboxReachability;
class GarbageCollector;
}  // namespace services

namespace plugin {

class ServiceHub : public engine::System {
 public:
  // Reads the "sandbox" settings section of the engine; bad values are logged and keep their defaults.
  explicit ServiceHub(engine::Engine& engine);
  ~ServiceHub() override;

  // The hub of a running game, or null when the app runs without platform services.
  static ServiceHub* find(engine::Engine& engine);

  services::MediationSdk& mediation();
  services::MobileAds& admob();
  services::ConsentSdk& consent();
  services::Analytics& analytics();
  services::EngineAnalytics& engineAnalytics();
  services::AppServices& appServices();
  services::CrashReporting& crashReporting();
  services::RemoteConfig& remoteConfig();
  services::Attribution& attribution();
  services::InAppReview& review();
  services::Haptics& haptics();
  services::Tweening& tweening();
  services::DeviceInfo& deviceInfo();
  services::Reachability& reachability();
  services::GarbageCollector& gc();

  // The sandboxes themselves: scenarios and tests set outcomes and read the call log through these.
  services::SandboxContext& context();
  services::SandboxMediationSdk& sandboxMediation();
  services::SandboxMobileAds& sandboxAdmob();
  services::SandboxConsent& sandboxConsent();
  services::SandboxAnalytics& sandboxAnalytics();
  services::SandboxAppServices& sandboxAppServices();
  services::SandboxRemoteConfig& sandboxRemoteConfig();
  services::SandboxInAppReview& sandboxReview();
  services::SandboxDeviceInfo& sandboxDeviceInfo();
  services::SandboxReachability& sandboxReachability();
  services::Tweener& tweener();

  // Re-reads a sandbox settings section (the scenario runner changes outcomes mid-run this way).
  void configure(const nlohmann::json& sandboxSection);

  void afterUpdate() override;

 private:
  struct Sandboxes;
  engine::Engine& engine_;
  std::unique_ptr<Sandboxes> s_;
};

}  // namespace plugin
