/*
 * Maps the device enumerations to and from text. Each name table is indexed by enumerator value,
 * and the enumNames overloads pick the table by type, which lets one parsing template serve all
 * three enumerations. A separate switch gives the Android version text that is searched for in the
 * operating-system string.
 */
#include "plugin/analytics/DeviceSettings.h"

#include <array>
#include <charconv>

namespace plugin {

namespace {

constexpr std::array<const char*, 2> kDeviceTypeNames{"Android", "Ios"};
// The order must match the enumerator values: position 9 holds "Android_10" because
// AndroidOS::Android_10 is 9. A new version has to be added at the same position in both.
constexpr std::array<const char*, 12> kAndroidNames{"Any",         "Android_5_0", "Android_5_1", "Android_6_0",
                                                    "Android_7_0", "Android_7_1", "Android_8_0", "Android_8_1",
                                                    "Android_9_0", "Android_10",  "Android_11",  "Android_12"};
constexpr std::array<const char*, 7> kIosNames{"Any", "IOS_11", "IOS_12", "IOS_13", "IOS_14", "IOS_15", "IOS_16"};

// A member by name, or by its number written as text.
template <class E>
std::optional<E> parseMember(const std::string& name) {
  // The empty E{} only selects the overload; its value is not used.
  const auto names = enumNames(E{});
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<E>(i);
  int number = -1;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The whole text must be a number inside the table: for AndroidOS "9" reads as Android_10, while
  // "12", "-1" and "9x" read as nothing.
  if (!name.empty() && ec == std::errc() && end == name.data() + name.size() && number >= 0 &&
      static_cast<std::size_t>(number) < names.size())
    return static_cast<E>(number);
  return std::nullopt;
}

}  // namespace

std::span<const char* const> enumNames(DeviceType) { return kDeviceTypeNames; }
std::span<const char* const> enumNames(AndroidOS) { return kAndroidNames; }
std::span<const char* const> enumNames(IOSOS) { return kIosNames; }

std::optional<DeviceType> parseDeviceType(const std::string& name) { return parseMember<DeviceType>(name); }
std::optional<AndroidOS> parseAndroidOS(const std::string& name) { return parseMember<AndroidOS>(name); }
std::optional<IOSOS> parseIOSOS(const std::string& name) { return parseMember<IOSOS>(name); }

std::string GetAndroidOSName(AndroidOS os) {
  switch (os) {
    case AndroidOS::Android_5_0:
      return "Android OS 5.0";
    case AndroidOS::Android_5_1:
      return "Android OS 5.1";
    case AndroidOS::Android_6_0:
      return "Android OS 6.0";
    case AndroidOS::Android_7_0:
      return "Android OS 7.0";
    case AndroidOS::Android_7_1:
      return "Android OS 7.1";
    case AndroidOS::Android_8_0:
      return "Android OS 8.0";
    case AndroidOS::Android_8_1:
      return "Android OS 8.1";
    case AndroidOS::Android_9_0:
      return "Android OS 9.0";
    case AndroidOS::Android_10:
      return "Android OS 10";
    case AndroidOS::Android_11:
      return "Android OS 11";
    case AndroidOS::Android_12:
      return "Android OS 12";
    default:
      // CheckDevice skips an empty name, since searching for it would match every operating
      // system.
      return "";
  }
}

}  // namespace plugin
