/*
 * Turns a settings document and the device's own readings into the ad switches held by
 * AdConstants. ApplyDeviceSettings has to run first: it makes the working copy _adsSettings, fills
 * it through writeDocument and calls CheckDevice, which passes the record of each threshold met to
 * SetAdsControl. Prepared records reach the switches through copyIntoSwitches. The flags
 * isLowEndDevice and limitAds also live in AdConstants and are only raised here, not cleared, so
 * the effects of successive calls add up.
 */
#include "plugin/analytics/DeviceSettingsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "plugin/analytics/DeviceSettingsDocument.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/device/DeviceInfo.h"

namespace plugin {

ENGINE_COMPONENT(DeviceSettingsManager)

void DeviceSettingsManager::roles(engine::Roles& needs) { needs.need(roles::kPlatformServices); }

namespace {

const char* truth(bool value) { return value ? "True" : "False"; }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// Scene data calls these methods by the given text (see BoundCall), so changing a string here
// breaks the bindings that use it, even though the code still compiles.
void DeviceSettingsManager::operations(engine::Operations<DeviceSettingsManager>& ops) {
  ops.add("ApplyDeviceSettings", &DeviceSettingsManager::ApplyDeviceSettings);
  ops.add("ApplyLowMemorySettings", &DeviceSettingsManager::ApplyLowMemorySettings);
  ops.add("ApplyDeviceModelSettings", &DeviceSettingsManager::ApplyDeviceModelSettings);
  ops.add("GetJsonText", &DeviceSettingsManager::GetJsonText);
}

void DeviceSettingsManager::ApplyDeviceSettings() {
  if (!_adsSettingsPrefab) {
    engine::log::error("DeviceSettingsManager: no ads settings template is set; the device is not graded");
    return;
  }
  // A repeated call first drops the earlier copy, so that only one working copy exists at a time.
  if (_adsSettings) engine::destroy(_adsSettings->object());
  engine::Object& copy = engine().templates().instantiate(_adsSettingsPrefab->object(), &object());
  _adsSettings = copy.getComponent<AdsSettings>();
  if (!_adsSettings) {
    engine::log::error("DeviceSettingsManager: the ads settings template \"" + copy.name() +
                       "\" gave a copy without AdsSettings; the device is not graded");
    // The copy is useless without its AdsSettings, so it is removed again. _adsSettings is unset
    // at this point, and the other methods test for that.
    engine::destroy(copy);
    return;
  }
  // A text already set takes precedence over the template. Otherwise the template's settings are
  // written out as the document, and since the field keeps that text, a later call reads it again
  // instead of the template.
  if (deviceSettingsJson.empty()) deviceSettingsJson = recordText(_adsSettings->deviceSettings);
  // A refused document ends the call before grading, which is what leaves the switches untouched.
  if (!writeDocument(deviceSettingsJson)) return;
  CheckDevice();
}

// Reads into a local value and moves it into the working copy only once the whole document has
// been accepted, so a failure leaves the previous settings complete.
bool DeviceSettingsManager::writeDocument(const std::string& json) {
  if (!_adsSettings) {
    engine::log::error("DeviceSettingsManager: no working settings yet (ApplyDeviceSettings has not run)");
    return false;
  }
  std::string error;
  std::optional<DeviceSettings> settings = readDeviceSettingsDocument(json, error);
  if (!settings) {
    engine::log::error("Device settings document refused, the ad switches keep their values: " + error);
    return false;
  }
  _adsSettings->deviceSettings = std::move(*settings);
  return true;
}

// Replaces the working settings only. It neither grades the device nor stores the text in
// deviceSettingsJson, so the switches do not change here, and the next ApplyDeviceSettings starts
// over from that field.
void DeviceSettingsManager::GetJsonText(const std::string& json) {
  if (writeDocument(json))
    engine::log::info("Device settings are: " + memberName(_adsSettings->deviceSettings.platform));
}

// Grades in two passes: first the entries whose version name occurs in the operating system text,
// then, if no threshold was met, every entry whatever its version.
void DeviceSettingsManager::CheckDevice() {
  if (!_adsSettings) {
    engine::log::error("DeviceSettingsManager: no working settings or no device information; the device is not graded");
    return;
  }
  DeviceSettings& settings = _adsSettings->deviceSettings;
  settings.platform = DeviceType::Android;
  const services::DeviceInfo& device = peer(roles::kPlatformServices).deviceInfo();
  const std::string operatingSystem = device.operatingSystem();
  const int systemMemory = device.systemMemorySizeMB();
  const int graphicsMemory = device.graphicsMemorySizeMB();
  const float battery = device.batteryLevel();

  // Set as soon as a threshold is met, even if that test's record has both flags off; it means
  // that a test matched, not that a switch changed.
  bool applied = false;
  // The three tests are independent, so one entry can apply up to three records, in the order
  // memory, graphics, battery. The battery threshold is a percentage and the level a fraction: 20
  // becomes 0.2, so a level of 0.15 passes the test and 0.25 does not.
  const auto runTests = [&](const AndroidDevice& entry, const std::string& name) {
    const DeviceHardwareSettings& hardware = entry.deviceHardware;
    if (systemMemory <= hardware.threshold_SystemMemory) {
      engine::log::info("========== " + name + " Has low Ram than threshold =============");
      SetAdsControl(hardware.onLowMemorySettings);
      applied = true;
    }
    if (graphicsMemory <= hardware.threshold_GraphicsMemory) {
      engine::log::info("========== " + name + " Has low Graphics than threshold =============");
      SetAdsControl(hardware.onlowGraphicsMemorySettings);
      applied = true;
    }
    // An unknown level (negative) is no low battery.
    if (battery >= 0.0f && battery <= static_cast<float>(hardware.threshold_BatteryLevel) / 100.0f) {
      engine::log::info("========== " + name + " Has low Battery than threshold =============");
      SetAdsControl(hardware.onLowBatterySettings);
      applied = true;
    }
  };
  const std::vector<AndroidDevice> entries = settings.androidSettings;
  for (const AndroidDevice& entry : entries) {
    const std::string name = GetAndroidOSName(entry.os);
    // AndroidOS::Any has an empty name, which find would locate in any text, so it is skipped here
    // and gets its turn in the second pass. "Android OS 10" matches any system text that contains
    // it.
    if (name.empty() || operatingSystem.find(name) == std::string::npos) continue;
    engine::log::info("========== " + name + " Detected =============");
    currentAndroidDevice = entry;
    runTests(entry, name);
  }
  if (!applied) {
    // Reached when no entry fits the version, or when the fitting ones met no threshold. Version
    // names serve only as log labels here.
    for (const AndroidDevice& entry : entries) {
      currentAndroidDevice = entry;
      runTests(entry, memberName(entry.os));
    }
  }
  if (!(AdConstants::of(engine()).isLowEndDevice && AdConstants::of(engine()).limitAds)) ApplyAllAdsSettings();
  ShowReadOnlyProperties();
}

// Overwrites ten switches, whatever they held. Nine come from `control`; the AdMob app-open switch
// alone comes from `appOpenFrom`, so callers can combine two records.
void DeviceSettingsManager::copyIntoSwitches(const AdsControl& control, const AdsControl& appOpenFrom) {
  AdConstants& switches = AdConstants::of(engine());
  switches.adDelay = control.AdDelay;
  switches.showBannerAd = control.banner;
  switches.showAdaptiveBannerAd = control.adaptiveBanner;
  switches.showNativeBannerAd = control.native;
  switches.showStaticAd = control.staticAd;
  switches.showInterstitialAd = control.interstitialAd;
  switches.showRewardedAd = control.RewardedAd;
  switches.showRewardedInterstitialAd = control.RewardedInterstitialAd;
  switches.showApplovinAppOpen = control.ApplovinAppOpenAd;
  switches.showAdmobAppOpen = appOpenFrom.AdmobAppOpenAd;
}

void DeviceSettingsManager::SetAdsControl(DeviceLowMemorySettings settings) {
  // The flags are raised before the test for a working copy, so a call made before
  // ApplyDeviceSettings still leaves its grading behind for later.
  if (settings.lowEndDevice) AdConstants::of(engine()).isLowEndDevice = true;
  if (settings.limitAds) AdConstants::of(engine()).limitAds = true;
  if (!_adsSettings) {
    engine::log::error("DeviceSettingsManager: no working settings yet; only the grading flags were set");
    return;
  }
  const DeviceSettings& prepared = _adsSettings->deviceSettings;
  // Tests the shared flags rather than the argument, so a flag raised by an earlier call applies
  // its record again, even when `settings` has both members off.
  if (AdConstants::of(engine()).isLowEndDevice) {
    engine::log::info("========== Applying Low End Settings =============");
    copyIntoSwitches(prepared.lowEndDeviceSettings, prepared.limitadsettings);
  }
  // Must stay after the low-end step: when both flags are set, the limited-ads record overwrites
  // the low-end one and decides the final switches.
  if (AdConstants::of(engine()).limitAds) {
    engine::log::info("========== Applying limit Ads Settings =============");
    copyIntoSwitches(prepared.limitadsettings, prepared.limitadsettings);
  }
}

void DeviceSettingsManager::ApplyAllAdsSettings() {
  engine::log::info("applying all settings");
  // Needs the working copy and does not test for it; CheckDevice, which calls this, has already
  // done so.
  const AdsControl& all = _adsSettings->deviceSettings.allDevicesSettings;
  // The adaptive banner and AdMob app-open switches keep their values.
  const bool adaptive = AdConstants::of(engine()).showAdaptiveBannerAd;
  const bool admobAppOpen = AdConstants::of(engine()).showAdmobAppOpen;
  // This call overwrites both saved switches, so they have to be read before it and put back after
  // it.
  copyIntoSwitches(all, all);
  AdConstants::of(engine()).showAdaptiveBannerAd = adaptive;
  AdConstants::of(engine()).showAdmobAppOpen = admobAppOpen;
  engine::log::info("applied all settings");
}

// Raises neither isLowEndDevice nor limitAds, so a later SetAdsControl or CheckDevice may copy
// another record over these switches.
void DeviceSettingsManager::ApplyLowMemorySettings() {
  if (!_adsSettings) {
    engine::log::error("DeviceSettingsManager: no working settings yet; low-memory settings not applied");
    return;
  }
  engine::log::info("========== Applying Low Memory Ads Settings =============");
  LowMemoryAdsSettings = true;
  copyIntoSwitches(_adsSettings->deviceSettings.lowMemorySettings, _adsSettings->deviceSettings.limitadsettings);
}

void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
  std::string error;
  std::optional<LowEndDevices> devices = readLowEndDevicesDocument(json, error);
  // A refused document keeps the previous lowendDevices list and grades nothing.
  if (!devices) {
    engine::log::error("Low-end device list refused: " + error);
    return;
  }
  lowendDevices = std::move(*devices);
  const services::DeviceInfo& device = peer(roles::kPlatformServices).deviceInfo();
  // On an iPhone the list is compared with the operating system text instead of the device model.
  const std::string model =
      device.platform() == services::DevicePlatform::IPhone ? device.operatingSystem() : device.deviceModel();
  engine::log::info("========== Current Device: " + model + json + " =============");
  const std::string lowerModel = lowered(model);
  for (const std::string& name : lowendDevices.Devices) {
    // An empty name would be found in every model.
    if (name.empty() || lowerModel.find(lowered(name)) == std::string::npos) continue;
    engine::log::info("========== " + model + " Falls in low End Devices =============");
    // Asks for the low-end flag only; the false does not lift a limitAds raised earlier. One match
    // is enough, since further ones would raise the same flag.
    SetAdsControl(DeviceLowMemorySettings{true, false});
    return;
  }
}

// Takes a snapshot for display: the mirrors do not follow later switch changes until this runs
// again, at the end of the next CheckDevice. LowMemoryAdsSettings is only printed, because
// ApplyLowMemorySettings sets it directly.
void DeviceSettingsManager::ShowReadOnlyProperties() {
  showProperity = true;
  lowEndDeviceSettings = AdConstants::of(engine()).isLowEndDevice;
  LimitAdsDeviceSettings = AdConstants::of(engine()).limitAds;
  ShowBanner = AdConstants::of(engine()).showBannerAd;
  ShowNativeBanner = AdConstants::of(engine()).showNativeBannerAd;
  ShowStatic = AdConstants::of(engine()).showStaticAd;
  ShowInterstitial = AdConstants::of(engine()).showInterstitialAd;
  ShowRewarded = AdConstants::of(engine()).showRewardedAd;
  ShowRewardedInterstitial = AdConstants::of(engine()).showRewardedInterstitialAd;
  showAppOpenAd = AdConstants::of(engine()).showApplovinAppOpen;
  // The numbers in braces are argument positions, so a new line in the report needs its argument
  // at the matching place in the list.
  engine::log::info(fmt::format(
      "<================ Current Ads Settings ================>\n"
      "Is Low End: {0}\nIs Limit Ads: {1}\nIs Low Memory Ads: {2}\nShow Banner Ads: {3}\nshow Native Banner Ad: {4}\n"
      "Show Static Ad: {5}\nShow Interstitial Ad: {6}\nShow Rewarded Ad: {7}\nShow Rewarded Interstitial Ad: {8}\n"
      "Show App Open Ad: {9}\n<================ End ================>",
      truth(AdConstants::of(engine()).isLowEndDevice), truth(AdConstants::of(engine()).limitAds),
      truth(LowMemoryAdsSettings), truth(AdConstants::of(engine()).showBannerAd),
      truth(AdConstants::of(engine()).showNativeBannerAd), truth(AdConstants::of(engine()).showStaticAd),
      truth(AdConstants::of(engine()).showInterstitialAd), truth(AdConstants::of(engine()).showRewardedAd),
      truth(AdConstants::of(engine()).showRewardedInterstitialAd),
      truth(AdConstants::of(engine()).showApplovinAppOpen)));
}

}  // namespace plugin
