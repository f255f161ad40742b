/*
 * Converts device settings between JSON text and the in-memory records. Text goes through a depth
 * check, a parse that does not throw and the filling of a record whose enumerations are still
 * strings; those strings are then resolved into a separate result. The first problem ends the
 * chain and leaves its reason in error. The way back stops at the document record and produces no
 * text itself.
 */
#include "plugin/analytics/DeviceSettingsDocument.h"

#include <nlohmann/json.hpp>

#include "engine/core/FieldJson.h"

namespace plugin {

namespace {

// Depth of the deepest array or object, counted without parsing (strings skipped), so that a
// hostile document never reaches code that recurses over it.
int nestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // A backslash shields just the next character, so an escaped quote does not end the string
      // and a bracket after it is still not counted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '{' || c == '[')
      deepest = std::max(deepest, ++depth);
    else if ((c == '}' || c == ']') && depth > 0)
      --depth;
  }
  // {"a":[{}]} gives 3. Surplus closing brackets are ignored above, because judging the syntax is
  // left to the parser.
  return deepest;
}

std::optional<nlohmann::json> parseObject(const std::string& text, std::string& error) {
  if (text.empty()) {
    error = "the document is empty";
    return std::nullopt;
  }
  if (nestingDepth(text) > kMaxDocumentDepth) {
    error = "the document is nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels";
    return std::nullopt;
  }
  // The last argument turns exceptions off, so bad syntax yields a discarded value that has to be
  // tested before any other use.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "the document is not JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "the document is not a JSON object";
    return std::nullopt;
  }
  return json;
}

template <class R>
bool readRecord(R& record, const std::string& text, std::string& error) {
  std::optional<nlohmann::json> json = parseObject(text, error);
  // When parseObject fails, fromJson is not called, so the reason already in error survives.
  return json && engine::fromJson(record, *json, &error);
}

// The parse function is passed in, so one body serves both the Android and the iOS list; listName
// only serves the message, as in androidSettings[2].os.
template <class Device, class OS>
bool readDevices(const std::vector<DeviceJson>& from, std::vector<Device>& to,
                 std::optional<OS> (*parse)(const std::string&), const char* listName, std::string& error) {
  to.assign(from.size(), Device{});
  for (std::size_t i = 0; i < from.size(); ++i) {
    const std::optional<OS> os = parse(from[i].os);
    if (!os) {
      error = std::string(listName) + "[" + std::to_string(i) + "].os: \"" + from[i].os.substr(0, 40) +
              "\" is not a member of the enumeration";
      return false;
    }
    to[i].os = *os;
    to[i].deviceHardware = from[i].deviceHardware;
    // Must come after the hardware is copied, or the inner threshold would win: with 15 inside the
    // hardware and 30 beside it, 30 remains.
    to[i].deviceHardware.threshold_BatteryLevel = from[i].threshold_BatteryLevel;
  }
  return true;
}

}  // namespace

std::optional<DeviceSettings> readDeviceSettingsDocument(const std::string& text, std::string& error) {
  DeviceSettingsJson document;
  if (!readRecord(document, text, error)) return std::nullopt;
  DeviceSettings settings;
  // An empty platform is refused too, since it names no member.
  const std::optional<DeviceType> platform = parseDeviceType(document.platform);
  if (!platform) {
    error = "platform: \"" + document.platform.substr(0, 40) + "\" is not a member of the enumeration";
    return std::nullopt;
  }
  settings.platform = *platform;
  if (!readDevices(document.androidSettings, settings.androidSettings, parseAndroidOS, "androidSettings", error) ||
      !readDevices(document.iosSettings, settings.iosSettings, parseIOSOS, "iosSettings", error))
    return std::nullopt;
  settings.allDevicesSettings = document.allDevicesSettings;
  settings.lowEndDeviceSettings = document.lowEndDeviceSettings;
  settings.limitadsettings = document.limitadsettings;
  settings.lowMemorySettings = document.lowMemorySettings;
  return settings;
}

std::optional<LowEndDevices> readLowEndDevicesDocument(const std::string& text, std::string& error) {
  LowEndDevices devices;
  if (!readRecord(devices, text, error)) return std::nullopt;
  return devices;
}

// Each battery threshold is written both inside the hardware and beside it. Leaving out the outer
// one would let its default replace the real value when the document is read again.
DeviceSettingsJson toDocument(const DeviceSettings& settings) {
  DeviceSettingsJson document;
  document.platform = memberName(settings.platform);
  for (const AndroidDevice& d : settings.androidSettings)
    document.androidSettings.push_back({memberName(d.os), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  for (const IOSDevice& d : settings.iosSettings)
    document.iosSettings.push_back({memberName(d.os), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  document.allDevicesSettings = settings.allDevicesSettings;
  document.lowEndDeviceSettings = settings.lowEndDeviceSettings;
  document.limitadsettings = settings.limitadsettings;
  document.lowMemorySettings = settings.lowMemorySettings;
  return document;
}

}  // namespace plugin
