#pragma once
// Whether the advertising consent form has been completed on this installation: the store key
// "GoogleAppTracking", 1 once a showing of the form ended without error (default 0).
namespace engine {
class Engine;
}

namespace plugin::GpAppTrackingg {

class GoogleAppTrackingConstants {
 public:
  GoogleAppTrackingConstants() = delete;

  // Stores 1 or 0 and flushes the store, so a crash right after the form cannot ask again.
  static void setAppTracking(engine::Engine& engine, bool completed);
  static bool hasShownGpAppTrackiing(engine::Engine& engine);
};

}  // namespace plugin::GpAppTrackingg
