/*
 * Forwards analytics, crash reports and haptics start-up to the engine's service hub, looked up
 * afresh on each call, so nothing is kept here between calls.
 */
#include "game/flow/FlowServices.h"

#include <cassert>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "plugin/platform/ServiceHub.h"
#include "services/analytics/CrashReporting.h"
#include "services/haptics/Haptics.h"

namespace game::flow {

void logEvent(engine::Engine& engine, const std::string& name,
              const std::vector<services::AnalyticsParameter>& parameters) {
  assert(!name.empty() && "an analytics event needs its name (the system's event names are fixed texts)");
  plugin::ServiceHub* hub = plugin::ServiceHub::find(engine);
  if (!hub) {
    engine::log::warning("analytics event \"" + name + "\" dropped: no platform services");
    return;
  }
  // GameManager::IncreaseLevel logs its event before it writes the new level numbers, so an
  // exception escaping from here would lose the player's progress.
  try {
    hub->analytics().logEvent(name, parameters);
  } catch (const std::exception& error) {
    engine::log::error("analytics event \"" + name + "\" failed: " + error.what());
  }
}

void recordException(engine::Engine& engine, const std::exception& error) {
  // Logged before the hub is looked up, so the error leaves a trace even with no hub.
  engine::log::error(std::string("non-fatal: ") + error.what());
  if (plugin::ServiceHub* hub = plugin::ServiceHub::find(engine)) hub->crashReporting().recordException(error);
}

// With no hub this does nothing and logs nothing, so GameManager::Start goes on to build the
// level.
void initializeHaptics(engine::Engine& engine) {
  if (plugin::ServiceHub* hub = plugin::ServiceHub::find(engine)) hub->haptics().initialize();
}

}  // namespace game::flow
