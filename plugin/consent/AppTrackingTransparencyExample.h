#pragma once
// An example component for the tracking-permission answer: `appTracking` reports it to the engine's
// analytics as the custom event "AppTracking", keyed by the application's version ("app.version").
// Nothing in the game calls it, and it does nothing when created.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace plugin {

class AppTrackingTransparencyExample : public engine::Component {
 public:
  void appTracking(const std::string& condition);

  static void operations(engine::Operations<AppTrackingTransparencyExample>& ops);
  // The platform services: the engine analytics it reports to.
  static void roles(engine::Roles& needs);
};

}  // namespace plugin
