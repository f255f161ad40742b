#pragma once
// The sandbox of device information: a configured device profile (a mid-range phone by default).
// Reads are not recorded: the profile is recorded once, when it is set.
//
// Settings section "device" (every key optional): operatingSystem, deviceModel, systemMemoryMB,
// graphicsMemoryMB, batteryLevel (0..1), platform ("Android" | "IPhone" | "Desktop").

#include "services/core/SandboxContext.h"
#include "services/device/DeviceInfo.h"

namespace services {

struct DeviceProfile {
  std::string operatingSystem = "Android OS 13 / API-33 (TQ3A.230805.001/10316531)";
  std::string deviceModel = "Sandbox Phone 4GB";
  int systemMemoryMB = 3722;
  int graphicsMemoryMB = 1024;
  float batteryLevel = 0.8f;
  DevicePlatform platform = DevicePlatform::Android;
};

class SandboxDeviceInfo final : public DeviceInfo {
 public:
  explicit SandboxDeviceInfo(SandboxContext& context) : context_(&context) {}

  void configure(const ConfigReader& section);
  void setProfile(const DeviceProfile& profile);
  const DeviceProfile& profile() const { return profile_; }

  std::string operatingSystem() const override { return profile_.operatingSystem; }
  std::string deviceModel() const override { return profile_.deviceModel; }
  int systemMemorySizeMB() const override { return profile_.systemMemoryMB; }
  int graphicsMemorySizeMB() const override { return profile_.graphicsMemoryMB; }
  float batteryLevel() const override { return profile_.batteryLevel; }
  DevicePlatform platform() const override { return profile_.platform; }

 private:
  SandboxContext* context_;
  DeviceProfile profile_;
};

}  // namespace services
