#include "plugin/consent/GoogleAppTrackingConstants.h"

#include "engine/core/Engine.h"

namespace plugin::GpAppTrackingg {

namespace {
constexpr const char* kConsentKey = "GoogleAppTracking";
}

void GoogleAppTrackingConstants::setAppTracking(engine::Engine& engine, bool completed) {
  engine.store().setInt(kConsentKey, completed ? 1 : 0);
  engine.store().flush();
}

bool GoogleAppTrackingConstants::hasShownGpAppTrackiing(engine::Engine& engine) {
  return engine.store().getInt(kConsentKey, 0) == 1;
}

}  // namespace plugin::GpAppTrackingg
