#pragma once
// The prepared device profile, kept as a template in content (templates/analytics/ads_settings):
// the device settings that the grading reads and the low-end model list. Both are also the
// defaults of the "Device_Settings" and "LowEndDevices" remote entries.
#include <string>

#include "engine/core/Component.h"
#include "plugin/analytics/DeviceSettings.h"

namespace plugin {

class AdsSettings : public engine::Component {
 public:
  DeviceSettings deviceSettings;
  LowEndDevicesRoot lowEndDevices;

  // Authoring aid: the JSON document of `settings` (the form a "Device_Settings" value takes), logged.
  std::string SaveJson(const DeviceSettings& settings);

  void fields(engine::Fields& f) override {
    f("deviceSettings", deviceSettings);
    f("lowEndDevices", lowEndDevices);
  }
};

// The document text of `settings`, logged as "Json String: ..." (shared by both authoring aids).
std::string saveDeviceSettingsJson(const DeviceSettings& settings);

}  // namespace plugin
