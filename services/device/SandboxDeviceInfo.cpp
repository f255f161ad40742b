/*
 * Serves device facts from a profile held in memory. Settings are merged over the current profile
 * and handed to setProfile, which stores the result and logs it once.
 */
#include "services/device/SandboxDeviceInfo.h"

namespace services {

const char* toString(DevicePlatform platform) {
  switch (platform) {
    case DevicePlatform::Android:
      return "Android";
    case DevicePlatform::IPhone:
      return "IPhone";
    case DevicePlatform::Desktop:
      return "Desktop";
  }
  // Reached only with a value outside the enumerators, since the switch returns for each of them.
  return "Android";
}

void SandboxDeviceInfo::configure(const ConfigReader& section) {
  // Work on a copy, so that absent or refused keys keep their current value and the profile
  // changes in one step.
  DeviceProfile profile = profile_;
  section.read("operatingSystem", profile.operatingSystem);
  section.read("deviceModel", profile.deviceModel);
  section.read("systemMemoryMB", profile.systemMemoryMB);
  section.read("graphicsMemoryMB", profile.graphicsMemoryMB);
  double battery = profile.batteryLevel;
  section.read("batteryLevel", battery);
  // A setting of 1.5 or -1 is reported and the old level stays.
  if (battery >= 0.0 && battery <= 1.0)
    profile.batteryLevel = static_cast<float>(battery);
  else
    section.error("batteryLevel", "expected a fraction from 0 to 1");
  // Starts as the current platform's name, so an absent key matches itself in the loop and raises
  // no error.
  std::string platform = toString(profile.platform);
  section.read("platform", platform);
  bool known = false;
  for (DevicePlatform p : {DevicePlatform::Android, DevicePlatform::IPhone, DevicePlatform::Desktop}) {
    if (platform == toString(p)) {
      profile.platform = p;
      known = true;
    }
  }
  if (!known) section.error("platform", "expected \"Android\", \"IPhone\" or \"Desktop\"");
  setProfile(profile);
}

void SandboxDeviceInfo::setProfile(const DeviceProfile& profile) {
  profile_ = profile;
  context_->call("device", "profile",
                 {{"operatingSystem", profile.operatingSystem},
                  {"deviceModel", profile.deviceModel},
                  {"systemMemoryMB", profile.systemMemoryMB},
                  {"graphicsMemoryMB", profile.graphicsMemoryMB},
                  {"batteryLevel", profile.batteryLevel},
                  {"platform", toString(profile.platform)}});
}

}  // namespace services
