#pragma once
// The platform services the game flow talks to directly (analytics events, crash reports, haptics),
// reached through the engine's service hub. Without a hub (bare test engines) a call is logged and
// dropped; a failing analytics call is logged and never reaches the game.
#include <string>
#include <vector>

#include "services/analytics/Analytics.h"

namespace engine {
class Engine;
}

namespace game::flow {

void logEvent(engine::Engine& engine, const std::string& name,
              const std::vector<services::AnalyticsParameter>& parameters = {});
void recordException(engine::Engine& engine, const std::exception& error);
void initializeHaptics(engine::Engine& engine);

}  // namespace game::flow
