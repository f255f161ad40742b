/*
 * Grades sandbox phones against device settings and checks which ad switches result. A test
 * describes a phone, supplies settings through a template or a JSON document, builds the scene and
 * applies the settings; the outcome is read from the shared ad switches and from the log. The
 * switches belong to the engine and outlive a manager, so tests that grade more than once reset
 * them in between. The remaining tests cover model lists, the low-memory path, refused documents
 * and the shipped template.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "AnalyticsScene.h"
#include "engine/core/Content.h"

using namespace analytics_test;
using plugin::AdConstants;
using plugin::AndroidOS;

namespace {

// Only the memory threshold and its reaction are set here. Graphics and battery keep the class
// defaults, so a test that depends on those has to set them itself.
plugin::AndroidDevice device(AndroidOS os, int systemMemory, plugin::DeviceLowMemorySettings onLowMemory) {
  plugin::AndroidDevice d;
  d.os = os;
  d.deviceHardware.threshold_SystemMemory = systemMemory;
  d.deviceHardware.onLowMemorySettings = onLowMemory;
  return d;
}

// Fixture that supplies recognisable settings and runs one grading on a chosen phone.
class DeviceGrading : public AnalyticsScene {
 protected:
  // Four distinguishable records: all-devices everything on, low-end and limit-ads mostly off.
  static plugin::DeviceSettings settingsWith(std::vector<plugin::AndroidDevice> entries) {
    plugin::DeviceSettings s;
    s.androidSettings = std::move(entries);
    // The values are positional, so a change in the record's member order changes what these lines
    // mean. The first value is the ad delay, and it differs in each record (30, 60, 90, 45), which
    // lets a test tell from adDelay which record was applied last.
    s.allDevicesSettings = {30, 2, false, true, true, true, true, true, true, true, true, true};
    s.lowEndDeviceSettings = {60, 4, false, false, false, false, false, true, true, false, false, true};
    s.limitadsettings = {90, 6, false, true, false, false, false, false, true, false, false, false};
    s.lowMemorySettings = {45, 4, false, true, false, false, false, true, true, false, false, true};
    return s;
  }
  // The phone and the template are put in place before the scene is built, and the grading then
  // runs directly, without a frame in between.
  void grade(const plugin::DeviceSettings& settings, services::DeviceProfile profile) {
    hub.sandboxDeviceInfo().setProfile(profile);
    adsSettingsTemplate(settings);
    build({.adController = false, .analysis = false});
    deviceSettings->ApplyDeviceSettings();
  }
  // Battery is a fraction of a full charge. The default 0.8 is 80 percent, well above the default
  // threshold of 20, so battery plays no part unless a test lowers it.
  static services::DeviceProfile phone(std::string os, int memory, float battery = 0.8f) {
    services::DeviceProfile p;
    p.operatingSystem = std::move(os);
    p.systemMemoryMB = memory;
    p.batteryLevel = battery;
    return p;
  }
};

}  // namespace

TEST_F(DeviceGrading, AnAndroid10PhoneWithLittleMemoryIsLowEndThenTakesMostAllDevicesSwitches) {
  // 1536 MB is below the entry's 2048, and its reaction {true, false} sets low-end without
  // limiting ads.
  grade(settingsWith({device(AndroidOS::Android_10, 2048, {true, false})}),
        phone("Android OS 10 / API-29 (QP1A)", 1536));
  EXPECT_TRUE(logs.contains("========== Android OS 10 Detected ============="));
  EXPECT_TRUE(logs.contains("========== Android OS 10 Has low Ram than threshold ============="));
  EXPECT_TRUE(logs.contains("========== Applying Low End Settings ============="));
  EXPECT_FALSE(logs.contains("========== Applying limit Ads Settings ============="));
  // The order matters: the low-end record sets a delay of 60 first, then the all-devices record
  // overwrites it with 30. Switches that the second step does not write keep their earlier values,
  // as the adaptive banner below shows.
  EXPECT_LT(lineIndex("========== Applying Low End Settings ============="), lineIndex("applying all settings"));
  EXPECT_TRUE(AdConstants::of(eng).isLowEndDevice);
  EXPECT_FALSE(AdConstants::of(eng).limitAds);
  EXPECT_EQ(AdConstants::of(eng).adDelay, 30) << "all-devices record applied after the grading";
  EXPECT_TRUE(AdConstants::of(eng).showBannerAd);
  EXPECT_TRUE(AdConstants::of(eng).showNativeBannerAd);
  EXPECT_FALSE(AdConstants::of(eng).showAdaptiveBannerAd) << "kept from the low-end record";
  EXPECT_FALSE(AdConstants::of(eng).showAdmobAppOpen) << "the low-end copy takes it from the limit-ads record";
  EXPECT_TRUE(
      logs.contains("<================ Current Ads Settings ================>\n"
                    "Is Low End: True\nIs Limit Ads: False\nIs Low Memory Ads: False\nShow Banner Ads: True\n"
                    "show Native Banner Ad: True\nShow Static Ad: True\nShow Interstitial Ad: True\n"
                    "Show Rewarded Ad: True\nShow Rewarded Interstitial Ad: True\nShow App Open Ad: True\n"
                    "<================ End ================>"));
  EXPECT_TRUE(deviceSettings->showProperity);
  EXPECT_TRUE(deviceSettings->lowEndDeviceSettings);
}

TEST_F(DeviceGrading, BothFlagsLeaveTheLimitAdsRecordAndSkipTheAllDevicesRecord) {
  // The same phone as before, but the reaction sets both flags. The delay of 90 comes from the
  // limit-ads record and stays, because the all-devices record is skipped when both flags are set.
  grade(settingsWith({device(AndroidOS::Android_10, 2048, {true, true})}), phone("Android OS 10", 1536));
  EXPECT_TRUE(logs.contains("========== Applying limit Ads Settings ============="));
  EXPECT_FALSE(logs.contains("applying all settings"));
  EXPECT_EQ(AdConstants::of(eng).adDelay, 90);
  EXPECT_TRUE(AdConstants::of(eng).showBannerAd);
  EXPECT_FALSE(AdConstants::of(eng).showInterstitialAd);
  EXPECT_TRUE(AdConstants::of(eng).showRewardedAd);
  EXPECT_FALSE(AdConstants::of(eng).showApplovinAppOpen);
}

TEST_F(DeviceGrading, WithoutAMatchingVersionEveryEntryIsTestedAndTheLastStaysCurrent) {
  // A memory threshold of 256 cannot trip on this phone, so only the graphics test can set this
  // entry's flag. phone() leaves graphics memory at the profile's default, which has to stay below
  // 2048 for this test.
  plugin::AndroidDevice graphicsOnly = device(AndroidOS::Android_10, 256, {false, false});
  graphicsOnly.deviceHardware.threshold_GraphicsMemory = 2048;
  graphicsOnly.deviceHardware.onlowGraphicsMemorySettings = {false, true};
  // The first entry trips on memory, 3722 against 4096, and sets low-end. The second passes memory
  // but trips on graphics and limits ads. Flags add up across entries, so both end up set.
  grade(settingsWith({device(AndroidOS::Any, 4096, {true, false}), graphicsOnly}),
        phone("Android OS 13 / API-33", 3722));
  EXPECT_FALSE(logs.containsSubstring("Detected")) << "Any is never matched by version";
  EXPECT_TRUE(logs.contains("========== Any Has low Ram than threshold ============="));
  EXPECT_TRUE(logs.contains("========== Android_10 Has low Graphics than threshold ============="));
  EXPECT_EQ(deviceSettings->currentAndroidDevice.os, AndroidOS::Android_10);
  EXPECT_FALSE(logs.contains("applying all settings")) << "the two entries set both flags";
}

TEST_F(DeviceGrading, ADetectedVersionThatPassesEveryTestStillTakesTheFallbackPass) {
  // The detected Android 10 entry passes, since 3722 is above 1024. The fallback pass then tests
  // the entries regardless of version, and the Any entry trips at 4096 and limits ads.
  grade(
      settingsWith({device(AndroidOS::Android_10, 1024, {false, false}), device(AndroidOS::Any, 4096, {false, true})}),
      phone("Android OS 10", 3722));
  EXPECT_TRUE(logs.contains("========== Android OS 10 Detected ============="));
  EXPECT_TRUE(logs.contains("========== Any Has low Ram than threshold ============="));
  EXPECT_TRUE(AdConstants::of(eng).limitAds);
  EXPECT_EQ(AdConstants::of(eng).adDelay, 30) << "ad-limited only: the all-devices record follows";
}

TEST_F(DeviceGrading, ABatteryThresholdOf20MeansAFifthOfTheBattery) {
  // Memory and graphics thresholds of 0 cannot trip, which leaves battery as the one test that can
  // limit ads.
  const std::string document =
      R"({"platform":"Android","androidSettings":[{"os":"Any","deviceHardware":{"threshold_SystemMemory":0,
          "threshold_GraphicsMemory":0,"onLowBatterySettings":{"lowEndDevice":false,"limitAds":true}},
          "threshold_BatteryLevel":20}]})";
  struct Case {
    float battery;
    bool low;
  };
  // The threshold counts as low itself: 0.2 trips and 0.21 does not. Widened to double, 0.2f is
  // slightly above 0.2, so a plain comparison in double would miss this case. A level of -1 is not
  // treated as an empty battery.
  for (const Case c : {Case{0.2f, true}, Case{0.21f, false}, Case{0.05f, true}, Case{-1.0f, false}}) {
    AdConstants::of(eng) = {};  // each case grades a device from the initial switches
    logs.clear();
    hub.sandboxDeviceInfo().setProfile(phone("Android OS 13", 3722, c.battery));
    build({.adController = false, .analysis = false});
    // Set after build and before applying, so this document is graded instead of the template's
    // settings.
    deviceSettings->deviceSettingsJson = document;
    deviceSettings->ApplyDeviceSettings();
    EXPECT_EQ(logs.contains("========== Any Has low Battery than threshold ============="), c.low) << c.battery;
    EXPECT_EQ(AdConstants::of(eng).limitAds, c.low) << c.battery;
    // Destruction takes effect during a frame, so one is run here before the next round builds its
    // own plugin object.
    engine::destroy(*pluginObject);
    eng.frame();
  }
}

TEST_F(DeviceGrading, AnIPhoneIsGradedWithTheAndroidEntries) {
  services::DeviceProfile iphone = phone("iOS 16.1", 1536);
  iphone.platform = services::DevicePlatform::IPhone;
  plugin::DeviceSettings settings = settingsWith({device(AndroidOS::Android_10, 2048, {true, false})});
  settings.platform = plugin::DeviceType::Ios;
  grade(settings, iphone);
  EXPECT_TRUE(logs.contains("========== Android_10 Has low Ram than threshold ============="));
  // The template asked for Ios, but the working copy reads Android after grading. That matches the
  // Android entry being the one that trips above.
  EXPECT_EQ(deviceSettings->_adsSettings->deviceSettings.platform, plugin::DeviceType::Android);
  EXPECT_TRUE(AdConstants::of(eng).isLowEndDevice);
}

TEST_F(DeviceGrading, AnUnknownMemberOrABrokenDocumentKeepsEverySwitch) {
  // One unknown enumeration member, one text cut short and one array. The first two would also
  // switch the banner off, so a banner that is still on shows that no part of a refused document
  // was applied.
  const char* documents[] = {
      R"({"platform":"Android","androidSettings":[{"os":"Android_13"}],"allDevicesSettings":{"banner":false}})",
      R"({"platform":"Android","allDevicesSettings":{"banner":false}, )", "[1,2,3]"};
  for (const char* document : documents) {
    AdConstants::of(eng) = {};  // each case grades a device from the initial switches
    build({.adController = false, .analysis = false});
    deviceSettings->deviceSettingsJson = document;
    deviceSettings->ApplyDeviceSettings();
    EXPECT_TRUE(AdConstants::of(eng).showBannerAd) << document;
    EXPECT_EQ(AdConstants::of(eng).adDelay, 30);
    engine::destroy(*pluginObject);
    eng.frame();
  }
  // The log is not cleared between rounds, so this looks for the message from the first document,
  // and the next check covers all three.
  EXPECT_TRUE(logs.containsSubstring("androidSettings[0].os: \"Android_13\" is not a member of the enumeration"));
  EXPECT_FALSE(logs.containsSubstring("Current Ads Settings"));
}

// Applies the device settings from its OnDestroy: at that moment the components destroyed with it
// are still there but already on their way out, so copies leave them behind.
class AppliesSettingsWhenDestroyed : public engine::Component {
 public:
  // Not owned. It must be set before this component is destroyed, and the manager must still exist
  // at that moment.
  plugin::DeviceSettingsManager* manager = nullptr;
  void OnDestroy() override { manager->ApplyDeviceSettings(); }
};
ENGINE_COMPONENT(AppliesSettingsWhenDestroyed)

TEST_F(DeviceGrading, ATemplateWhoseCopyHasNoAdsSettingsIsReportedAndGradesNothing) {
  build({.adController = false, .analysis = false});
  auto& applier = eng.world().createObject("Applier").addComponent<AppliesSettingsWhenDestroyed>();
  applier.manager = deviceSettings;
  engine::destroy(*deviceSettings->_adsSettingsPrefab);  // the template loses its AdsSettings...
  engine::destroy(applier);                              // ...while it is copied
  // Both destructions are carried out in this frame. The template's component is queued first, so
  // it is already on its way out when the applier's OnDestroy makes the copy.
  eng.frame();
  EXPECT_EQ(
      logs.count("DeviceSettingsManager: the ads settings template \"AdsSettings\" gave a copy without AdsSettings; "
                 "the device is not graded"),
      1u);
  EXPECT_FALSE(logs.containsSubstring("Current Ads Settings"));
  EXPECT_TRUE(AdConstants::of(eng).showBannerAd) << "the switches keep their defaults";
  // One more frame lets the removal of the copy take effect before the children are counted.
  eng.frame();
  EXPECT_EQ(pluginObject->childCount(), 0u) << "the useless copy is removed";
}

TEST_F(DeviceGrading, TheModelListGradesLowEndByNameInAnyCase) {
  services::DeviceProfile profile = phone("Android OS 13", 3722);
  profile.deviceModel = "vivo 2007 Pro";
  // With no entries nothing can trip, so the phone starts out ungraded and the model list alone
  // decides.
  grade(settingsWith({}), profile);
  ASSERT_FALSE(AdConstants::of(eng).isLowEndDevice);
  // The listed "Vivo 2007" is only part of the model "vivo 2007 Pro" and differs in case, yet it
  // matches. An empty name is part of any text, so it has to be skipped or every phone would be
  // graded low-end.
  const std::string list = R"({"Devices":["","Vivo 2007"]})";
  deviceSettings->ApplyDeviceModelSettings(list);
  EXPECT_TRUE(logs.contains("========== Current Device: vivo 2007 Pro" + list + " ============="));
  EXPECT_TRUE(logs.contains("========== vivo 2007 Pro Falls in low End Devices ============="));
  EXPECT_TRUE(AdConstants::of(eng).isLowEndDevice);
  // 60 is the low-end record's delay. Unlike ApplyDeviceSettings, this path does not put the
  // all-devices record on top.
  EXPECT_EQ(AdConstants::of(eng).adDelay, 60);

  AdConstants::of(eng) = {};  // graded again from the initial switches
  deviceSettings->ApplyDeviceModelSettings(R"({"Devices":[""]})");
  // A refused list is logged and leaves the switches alone.
  deviceSettings->ApplyDeviceModelSettings("not json");
  EXPECT_FALSE(AdConstants::of(eng).isLowEndDevice) << "an empty name matches no model";
  EXPECT_TRUE(logs.containsSubstring("Low-end device list refused"));
}

TEST_F(DeviceGrading, AuthoringAidsAndTheOtherPathsLogWhatTheyDo) {
  grade(settingsWith({}), phone("Android OS 13", 3722));
  deviceSettings->ApplyLowMemorySettings();
  EXPECT_TRUE(logs.contains("========== Applying Low Memory Ads Settings ============="));
  EXPECT_TRUE(deviceSettings->LowMemoryAdsSettings);
  EXPECT_EQ(AdConstants::of(eng).adDelay, 45);
  EXPECT_FALSE(AdConstants::of(eng).showAdmobAppOpen) << "from the limit-ads record";
  // A document applied without grading replaces the working settings whole.
  deviceSettings->GetJsonText(R"({"platform":"Ios"})");
  EXPECT_TRUE(logs.contains("Device settings are: Ios"));
  // SaveJson both returns the text and logs it, so the returned text can be used to build the
  // expected log line.
  const std::string text = deviceSettings->_adsSettings->SaveJson(deviceSettings->_adsSettings->deviceSettings);
  EXPECT_TRUE(logs.contains("Json String: " + text + "\n ============= Json Ends here =============="));
  EXPECT_NE(text.find("\"platform\":\"Ios\""), std::string::npos);
}

TEST_F(DeviceGrading, TheShippedTemplateLoadsAndLeavesTheSandboxPhoneUnlimited) {
  // If the file cannot be opened the text stays empty, and json::parse throws on it, so the test
  // fails instead of grading with nothing loaded.
  std::ifstream file(std::string(LONGARM_SOURCE_DIR) + "/content/templates/analytics/ads_settings.json");
  std::stringstream text;
  text << file.rdbuf();
  engine::ContentLoader loader(eng);
  const engine::ContentReport report =
      loader.loadTemplates({{"analytics/ads_settings", nlohmann::json::parse(text.str())}});
  // The message is evaluated only when the check fails, which is when there is a first error to
  // read.
  ASSERT_TRUE(report.ok()) << report.errors.front();
  build({.adController = false, .analysis = false});
  deviceSettings->ApplyDeviceSettings();
  EXPECT_EQ(deviceSettings->_adsSettings->deviceSettings.androidSettings.size(), 12u);
  EXPECT_FALSE(AdConstants::of(eng).isLowEndDevice);
  EXPECT_FALSE(AdConstants::of(eng).limitAds);
  EXPECT_TRUE(logs.contains("applied all settings"));

  AdConstants::of(eng) = {};  // graded again from the initial switches
  // The same manager grades a second phone without a rebuild, so the switches are reset first;
  // otherwise results of the first grading could remain.
  hub.sandboxDeviceInfo().setProfile(phone("Android OS 8.1.0 / API-27", 1800));
  deviceSettings->deviceSettingsJson.clear();
  deviceSettings->ApplyDeviceSettings();
  EXPECT_TRUE(AdConstants::of(eng).isLowEndDevice) << "an old phone with under 2 GB";
}
