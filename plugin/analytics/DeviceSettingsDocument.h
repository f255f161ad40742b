#pragma once
// The JSON document form of the device settings (the "Device_Settings" remote value, the
// `deviceSettingsJson` text) and of the low-end model list. Reading is all or nothing: a document
// that does not fit gives an error and no settings, so nothing half-read is ever applied.
//
//   {"platform": "Android",
//    "androidSettings": [{"os": "Android_10", "deviceHardware": {...}, "threshold_BatteryLevel": 20}],
//    "iosSettings": [...],
//    "allDevicesSettings": {...}, "lowEndDeviceSettings": {...}, "limitadsettings": {...},
//    "lowMemorySettings": {...}}
//
// Enumerations are member names ("Android_10"; the member's number as text also reads). A
// `threshold_BatteryLevel` beside `deviceHardware` (default 20) replaces the battery threshold inside
// it. Documents nested deeper than kMaxDocumentDepth are refused.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "plugin/analytics/DeviceSettings.h"

namespace plugin {

constexpr int kMaxDocumentDepth = 32;

struct DeviceJson {
  std::string os;
  DeviceHardwareSettings deviceHardware;
  std::int32_t threshold_BatteryLevel = 20;
  void fields(engine::Fields& f) {
    f("os", os);
    f("deviceHardware", deviceHardware);
    f("threshold_BatteryLevel", threshold_BatteryLevel);
  }
};

struct DeviceSettingsJson {
  std::string platform;
  std::vector<DeviceJson> androidSettings;
  std::vector<DeviceJson> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  AdsControl lowMemorySettings;
  void fields(engine::Fields& f) {
    f("platform", platform);
    f("androidSettings", androidSettings);
    f("iosSettings", iosSettings);
    f("allDevicesSettings", allDevicesSettings);
    f("lowEndDeviceSettings", lowEndDeviceSettings);
    f("limitadsettings", limitadsettings);
    f("lowMemorySettings", lowMemorySettings);
  }
};

// The settings a document describes, or nothing and `error`.
std::optional<DeviceSettings> readDeviceSettingsDocument(const std::string& text, std::string& error);
std::optional<LowEndDevices> readLowEndDevicesDocument(const std::string& text, std::string& error);

// The document of a settings record (member names; each entry's battery threshold beside its hardware).
DeviceSettingsJson toDocument(const DeviceSettings& settings);

// Compact JSON text of any plain record, fields in declared order.
template <class R>
std::string recordText(R& record);

}  // namespace plugin

#include "engine/core/FieldJson.h"

template <class R>
std::string plugin::recordText(R& record) {
  return engine::toJson(record).dump();
}
