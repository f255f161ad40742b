#pragma once
// What the device says about itself: operating system, model, memory sizes, battery, platform.

#include <string>

namespace services {

enum class DevicePlatform { Android, IPhone, Desktop };

const char* toString(DevicePlatform platform);

class DeviceInfo {
 public:
  virtual ~DeviceInfo() = default;
  virtual std::string operatingSystem() const = 0;  // e.g. "Android OS 10 / API-29 (...)"
  virtual std::string deviceModel() const = 0;
  virtual int systemMemorySizeMB() const = 0;
  virtual int graphicsMemorySizeMB() const = 0;
  virtual float batteryLevel() const = 0;  // 0..1; -1 when unknown
  virtual DevicePlatform platform() const = 0;
};

}  // namespace services
