#pragma once
// The app-services dependency check that must pass before analytics and remote configuration are
// used, and the default app instance.

#include <string>

#include "services/core/Async.h"

namespace services {

// 0 means available; every other value names why the services cannot run.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

struct AppInstance {
  std::string name = "[DEFAULT]";
};

class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual AsyncPtr<DependencyStatus> checkAndFixDependencies() = 0;
  virtual AppInstance defaultInstance() = 0;
};

}  // namespace services
