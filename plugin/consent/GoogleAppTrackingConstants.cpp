/*
 * Reads and writes a single integer in the engine's store that remembers a completed consent form.
 */
#include "plugin/consent/GoogleAppTrackingConstants.h"

#include "engine/core/Engine.h"
#include "plugin/constants/StoreKeys.h"

namespace plugin::GpAppTrackingg {

void GoogleAppTrackingConstants::setAppTracking(engine::Engine& engine, bool completed) {
  engine::write(engine.store(), keys::GoogleAppTracking, completed ? 1 : 0);
  engine.store().flush();
}

bool GoogleAppTrackingConstants::hasShownGpAppTrackiing(engine::Engine& engine) {
  // A stored value other than 1 counts as not completed.
  return engine::read(engine.store(), keys::GoogleAppTracking, 0) == 1;
}

}  // namespace plugin::GpAppTrackingg
