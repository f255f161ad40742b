#pragma once
// The device profile's records: thresholds per Android version, the four prepared sets of ad
// switches, and the in-memory settings that the device grading reads. Plain records; their JSON
// form writes the fields by name in declared order, enumerations by member name.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace plugin {

enum class DeviceType : std::int32_t { Android = 0, Ios = 1 };
enum class AndroidOS : std::int32_t {
  Any = 0,
  Android_5_0 = 1,
  Android_5_1 = 2,
  Android_6_0 = 3,
  Android_7_0 = 4,
  Android_7_1 = 5,
  Android_8_0 = 6,
  Android_8_1 = 7,
  Android_9_0 = 8,
  Android_10 = 9,
  Android_11 = 10,
  Android_12 = 11,
};
enum class IOSOS : std::int32_t { Any = 0, IOS_11 = 1, IOS_12 = 2, IOS_13 = 3, IOS_14 = 4, IOS_15 = 5, IOS_16 = 6 };

std::span<const char* const> enumNames(DeviceType);
std::span<const char* const> enumNames(AndroidOS);
std::span<const char* const> enumNames(IOSOS);

// Member names and back; a name that is no member (or a number that names none) reads as nothing.
template <class E>
std::string memberName(E value) {
  const auto names = enumNames(E{});
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? names[index] : std::to_string(static_cast<int>(value));
}
std::optional<DeviceType> parseDeviceType(const std::string& name);
std::optional<AndroidOS> parseAndroidOS(const std::string& name);
std::optional<IOSOS> parseIOSOS(const std::string& name);

// The operating-system text a version is detected by ("Android OS 10"); empty for Any.
std::string GetAndroidOSName(AndroidOS os);

struct DeviceLowMemorySettings {
  bool lowEndDevice = false;
  bool limitAds = false;
  void fields(engine::Fields& f) {
    f("lowEndDevice", lowEndDevice);
    f("limitAds", limitAds);
  }
};

// Thresholds in megabytes and percent; each test applies its record when the device is at or below.
struct DeviceHardwareSettings {
  std::int32_t threshold_SystemMemory = 2048;
  DeviceLowMemorySettings onLowMemorySettings;
  std::int32_t threshold_GraphicsMemory = 512;
  DeviceLowMemorySettings onlowGraphicsMemorySettings;
  std::int32_t threshold_BatteryLevel = 0;
  DeviceLowMemorySettings onLowBatterySettings;
  void fields(engine::Fields& f) {
    f("threshold_SystemMemory", threshold_SystemMemory);
    f("onLowMemorySettings", onLowMemorySettings);
    f("threshold_GraphicsMemory", threshold_GraphicsMemory);
    f("onlowGraphicsMemorySettings", onlowGraphicsMemorySettings);
    f("threshold_BatteryLevel", threshold_BatteryLevel);
    f("onLowBatterySettings", onLowBatterySettings);
  }
};

// One operating-system version's thresholds (AndroidDevice, IOSDevice).
template <class OS>
struct OsDevice {
  OS os = OS::Any;
  DeviceHardwareSettings deviceHardware;
  void fields(engine::Fields& f) {
    f("os", os);
    f("deviceHardware", deviceHardware);
  }
};
using AndroidDevice = OsDevice<AndroidOS>;
using IOSDevice = OsDevice<IOSOS>;

// One prepared set of ad switches (copied into AdConstants by the grading).
struct AdsControl {
  std::int32_t AdDelay = 0;
  std::int32_t firstAppOpenAdSession = 0;
  bool showAppOpenAfterEveryAd = false;
  bool banner = false;
  bool adaptiveBanner = false;
  bool native = false;
  bool staticAd = false;
  bool interstitialAd = false;
  bool RewardedAd = false;
  bool RewardedInterstitialAd = false;
  bool ApplovinAppOpenAd = false;
  bool AdmobAppOpenAd = false;
  void fields(engine::Fields& f) {
    f("AdDelay", AdDelay);
    f("firstAppOpenAdSession", firstAppOpenAdSession);
    f("showAppOpenAfterEveryAd", showAppOpenAfterEveryAd);
    f("banner", banner);
    f("adaptiveBanner", adaptiveBanner);
    f("native", native);
    f("staticAd", staticAd);
    f("interstitialAd", interstitialAd);
    f("RewardedAd", RewardedAd);
    f("RewardedInterstitialAd", RewardedInterstitialAd);
    f("ApplovinAppOpenAd", ApplovinAppOpenAd);
    f("AdmobAppOpenAd", AdmobAppOpenAd);
  }
};

struct DeviceSettings {
  DeviceType platform = DeviceType::Android;
  std::vector<AndroidDevice> androidSettings;
  std::vector<IOSDevice> iosSettings;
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

// Device models graded low-end by name (the "LowEndDevices" document).
struct LowEndDevices {
  std::vector<std::string> Devices{"Vivo 2007", "OPPO CPH1853"};
  void fields(engine::Fields& f) { f("Devices", Devices); }
};

struct LowEndDevicesRoot {
  std::vector<std::string> Devices;
  void fields(engine::Fields& f) { f("Devices", Devices); }
};

}  // namespace plugin
