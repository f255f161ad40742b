#pragma once
// Grades the device once per launch (Android version, system and graphics memory, battery level,
// optionally the model name) and sets the ad format switches of AdConstants from one of four
// prepared AdsControl records. The ad controller calls ApplyDeviceSettings() during its creation
// step, before the mediation SDK starts; the switches then hold until the process ends.
//
// Bad documents (empty, not JSON, wrong types, an unknown enumeration member) are logged and leave
// every switch and the working settings as they were.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "plugin/analytics/AdsSettings.h"
#include "plugin/analytics/DeviceSettings.h"

namespace plugin {

class DeviceSettingsManager : public engine::Component {
 public:
  engine::Ref<AdsSettings> _adsSettingsPrefab;  // scene setting: the prepared settings template
  engine::Ref<AdsSettings> _adsSettings;        // the working copy made at apply time
  std::string deviceSettingsJson;               // document to apply; a fetched "Device_Settings" lands here
  AndroidDevice currentAndroidDevice;           // the Android entry the grading examined last
  IOSDevice currentIosDevice;                   // never set
  LowEndDevices lowendDevices;

  // Display mirrors of the result.
  bool showProperity = false;
  bool lowEndDeviceSettings = false;
  bool LimitAdsDeviceSettings = false;
  bool LowMemoryAdsSettings = false;
  bool ShowBanner = false;
  bool ShowNativeBanner = false;
  bool ShowStatic = false;
  bool ShowInterstitial = false;
  bool ShowRewarded = false;
  bool ShowRewardedInterstitial = false;
  bool showAppOpenAd = false;

  void ApplyDeviceSettings();
  void CheckDevice();
  void SetAdsControl(DeviceLowMemorySettings settings);
  void ApplyLowMemorySettings();
  void ApplyDeviceModelSettings(const std::string& json);
  void GetJsonText(const std::string& json);

  void fields(engine::Fields& f) override {
    f("_adsSettingsPrefab", _adsSettingsPrefab);
    f("deviceSettingsJson", deviceSettingsJson);
  }
  static void operations(engine::Operations<DeviceSettingsManager>& ops);
  // The platform services: the device information it grades.
  static void roles(engine::Roles& needs);

 private:
  // Steps 3 and 4 of the apply: parse `json` and write it into the working copy; false when it fails.
  bool writeDocument(const std::string& json);
  void ApplyAllAdsSettings();
  void ShowReadOnlyProperties();
  std::string SaveJson(const DeviceSettings& settings) { return saveDeviceSettingsJson(settings); }
  // Copies an AdsControl into the switches; `appOpenFrom` supplies showAdmobAppOpen.
  void copyIntoSwitches(const AdsControl& control, const AdsControl& appOpenFrom);
};

}  // namespace plugin
