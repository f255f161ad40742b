/*
 * Turns a condition string into a custom engine-analytics event and registers that method as an
 * operation under the name "appTracking".
 */
#include "plugin/consent/AppTrackingTransparencyExample.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/analytics/EngineAnalytics.h"

namespace plugin {

ENGINE_COMPONENT(AppTrackingTransparencyExample)

void AppTrackingTransparencyExample::roles(engine::Roles& needs) { needs.need(roles::kPlatformServices); }

void AppTrackingTransparencyExample::operations(engine::Operations<AppTrackingTransparencyExample>& ops) {
  ops.add("appTracking", &AppTrackingTransparencyExample::appTracking);
}

void AppTrackingTransparencyExample::appTracking(const std::string& condition) {
  const std::string version = engine().settings().get<std::string>("app.version", "1.0");
  // The version is the parameter's key and the condition its value: with no version setting and
  // the condition "yes", the event carries the key "1.0" with the value "yes".
  peer(roles::kPlatformServices).engineAnalytics().customEvent("AppTracking", {{version, condition}});
}

}  // namespace plugin
