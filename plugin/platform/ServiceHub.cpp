/*
 * Builds one set of sandbox services around a shared context and hands out references into it,
 * under the abstract interfaces and, for many of them, under the concrete sandbox type too.
 * Settings enter through `configure`, which the constructor runs when the engine has a section and
 * callers may run again later. Each frame `afterUpdate` pumps the context, then advances the
 * tweens. Both groups of accessors reach the same objects, so an outcome set on a sandbox shows in
 * what its interface does.
 */
#include "plugin/platform/ServiceHub.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "plugin/platform/PluginRoles.h"
#include "services/admob/SandboxConsent.h"
#include "services/admob/SandboxMobileAds.h"
#include "services/analytics/SandboxAnalytics.h"
#include "services/analytics/SandboxAppServices.h"
#include "services/analytics/SandboxCrashReporting.h"
#include "services/attribution/SandboxAttribution.h"
#include "services/core/SandboxContext.h"
#include "services/device/SandboxDeviceInfo.h"
#include "services/gc/AllocatorGarbageCollector.h"
#include "services/haptics/SandboxHaptics.h"
#include "services/mediation/SandboxMediationSdk.h"
#include "services/network/SandboxReachability.h"
#include "services/remote/SandboxRemoteConfig.h"
#include "services/review/SandboxInAppReview.h"
#include "services/tween/Tweener.h"

namespace plugin {

// Members in creation order: the context first, so it outlives every sandbox posting into it.
struct ServiceHub::Sandboxes {
  services::SandboxContext context;
  services::SandboxMediationSdk mediation{context};
  services::SandboxMobileAds admob{context};
  services::SandboxConsent consent{context};
  services::SandboxAnalytics analytics{context};
  services::SandboxEngineAnalytics engineAnalytics{context};
  services::SandboxAppServices appServices{context};
  services::SandboxCrashReporting crashReporting{context};
  services::SandboxRemoteConfig remoteConfig{context};
  services::SandboxAttribution attribution{context};
  services::SandboxInAppReview review{context};
  services::SandboxHaptics haptics{context};
  // Takes the address of the context's log, not the context itself, so pumping the context does
  // not move tweens; `afterUpdate` advances them separately.
  services::Tweener tweener{&context.log};
  services::SandboxDeviceInfo deviceInfo{context};
  services::SandboxReachability reachability{context};
  services::AllocatorGarbageCollector gc{&context};
};

ServiceHub::ServiceHub(engine::Engine& engine) : engine_(engine), s_(std::make_unique<Sandboxes>()) {
  // `s_` is already built here, as `configure` needs. Without a "sandbox" section the call is
  // skipped and the sandboxes stay as constructed.
  if (const nlohmann::json* section = engine.settings().find("sandbox")) configure(*section);
}

// Defaulted here because destroying the `unique_ptr` needs the complete `Sandboxes`, which the
// header only declares.
ServiceHub::~ServiceHub() = default;

ServiceHub* ServiceHub::find(engine::Engine& engine) { return engine.system<ServiceHub>(); }

void ServiceHub::configure(const nlohmann::json& section) {
  services::ConfigErrors errors;
  services::ConfigReader root(section, "sandbox", errors);
  // The context reads the section's top level, so its own keys sit beside the service names rather
  // than under one.
  s_->context.configure(root);
  auto sub = [&](const char* key, auto& sandbox) {
    // An absent key leaves that sandbox untouched: a section holding only "review" reaches the
    // context and the review sandbox, no other.
    if (root.has(key)) sandbox.configure(root.child(key));
  };
  sub("mediation", s_->mediation);
  sub("admob", s_->admob);
  sub("consent", s_->consent);
  sub("analytics", s_->analytics);
  sub("appServices", s_->appServices);
  sub("remoteConfig", s_->remoteConfig);
  sub("review", s_->review);
  // The key is "device", though the member is `deviceInfo`.
  sub("device", s_->deviceInfo);
  sub("reachability", s_->reachability);
  // Problems are gathered across the whole section and logged at the end, so one bad value does
  // not stop the later sandboxes from being configured.
  for (const std::string& e : errors) engine::log::error(fmt::format("Settings: {}", e));
}

void ServiceHub::afterUpdate() {
  // Runs before the tweens advance, so effects of a callback are in place for this frame's step.
  // Real time keeps callbacks coming due at time scale 0, while the scaled delta below is then 0
  // and tweens stand still.
  s_->context.pump(engine_.time().realtimeSinceStartupPrecise());
  s_->tweener.advance(engine_.time().deltaTime());
}

services::MediationSdk& ServiceHub::mediation() { return s_->mediation; }
services::MobileAds& ServiceHub::admob() { return s_->admob; }
services::ConsentSdk& ServiceHub::consent() { return s_->consent; }
services::Analytics& ServiceHub::analytics() { return s_->analytics; }
services::EngineAnalytics& ServiceHub::engineAnalytics() { return s_->engineAnalytics; }
services::AppServices& ServiceHub::appServices() { return s_->appServices; }
services::CrashReporting& ServiceHub::crashReporting() { return s_->crashReporting; }
services::RemoteConfig& ServiceHub::remoteConfig() { return s_->remoteConfig; }
services::Attribution& ServiceHub::attribution() { return s_->attribution; }
services::InAppReview& ServiceHub::review() { return s_->review; }
services::Haptics& ServiceHub::haptics() { return s_->haptics; }
services::Tweening& ServiceHub::tweening() { return s_->tweener; }
services::DeviceInfo& ServiceHub::deviceInfo() { return s_->deviceInfo; }
services::Reachability& ServiceHub::reachability() { return s_->reachability; }
services::GarbageCollector& ServiceHub::gc() { return s_->gc; }

services::SandboxContext& ServiceHub::context() { return s_->context; }
services::SandboxMediationSdk& ServiceHub::sandboxMediation() { return s_->mediation; }
services::SandboxMobileAds& ServiceHub::sandboxAdmob() { return s_->admob; }
services::SandboxConsent& ServiceHub::sandboxConsent() { return s_->consent; }
services::SandboxAnalytics& ServiceHub::sandboxAnalytics() { return s_->analytics; }
services::SandboxAppServices& ServiceHub::sandboxAppServices() { return s_->appServices; }
services::SandboxRemoteConfig& ServiceHub::sandboxRemoteConfig() { return s_->remoteConfig; }
services::SandboxInAppReview& ServiceHub::sandboxReview() { return s_->review; }
services::SandboxDeviceInfo& ServiceHub::sandboxDeviceInfo() { return s_->deviceInfo; }
services::SandboxReachability& ServiceHub::sandboxReachability() { return s_->reachability; }
services::Tweener& ServiceHub::tweener() { return s_->tweener; }

namespace roles {
// Stores the address of `find`, not a hub, so it can be built before an engine exists. The
// `extern` declaration in PluginRoles.h gives this const external linkage; without it the name
// would stay private to this source.
const engine::Role<ServiceHub> kPlatformServices{"the platform services", &ServiceHub::find};
}  // namespace roles

}  // namespace plugin
