/*
 * Picks the implementation for a run mode, gives the modes their printable names and holds the
 * queue handling that implementations share for injected events.
 */
#include "engine/platform/Platform.h"

namespace engine {

const char* toString(RunMode mode) {
  switch (mode) {
    case RunMode::Window:
      return "window";
    case RunMode::Headless:
      return "headless";
    case RunMode::Offscreen:
      return "offscreen";
  }
  return "unknown";
}

// Appends in the order of injection and empties the queue, so each event is delivered once.
void Platform::takeInjected(std::vector<PlatformEvent>& out) {
  out.insert(out.end(), injected_.begin(), injected_.end());
  injected_.clear();
}

// Defined next to their implementations.
PlatformResult createHeadlessPlatform(const PlatformOptions& options);
PlatformResult createSdlPlatform(const PlatformOptions& options);

// Window and offscreen runs share the SDL implementation, which tells them apart by the mode.
PlatformResult createPlatform(const PlatformOptions& options) {
  if (options.mode == RunMode::Headless) return createHeadlessPlatform(options);
  return createSdlPlatform(options);
}

}  // namespace engine
