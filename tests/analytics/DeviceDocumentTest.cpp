/*
 * Checks how device settings and low-end model lists are read from JSON text. Settings are built
 * in memory, turned into the authoring form, written out and read back, and the two records are
 * compared as text. The other tests feed hand-written documents to the readers, which return an
 * empty optional and fill the error string when they refuse one.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugin/analytics/DeviceSettingsDocument.h"

using namespace plugin;

namespace {

// The values differ between sections so that a mixed-up field shows in the round trip. The second
// Android entry is left at its class defaults to cover an untouched element.
DeviceSettings sample() {
  DeviceSettings s;
  s.platform = DeviceType::Ios;
  AndroidDevice ten;
  ten.os = AndroidOS::Android_10;
  ten.deviceHardware.threshold_SystemMemory = 3072;
  ten.deviceHardware.onLowMemorySettings.lowEndDevice = true;
  ten.deviceHardware.threshold_BatteryLevel = 15;
  s.androidSettings = {ten, AndroidDevice{}};
  IOSDevice phone;
  phone.os = IOSOS::IOS_14;
  s.iosSettings = {phone};
  s.allDevicesSettings.banner = true;
  s.allDevicesSettings.AdDelay = 45;
  s.limitadsettings.AdmobAppOpenAd = true;
  s.lowMemorySettings.native = true;
  return s;
}

}  // namespace

TEST(DeviceDocument, TheAuthoringFormReadsBackAsTheSameSettings) {
  DeviceSettings original = sample();
  DeviceSettingsJson document = toDocument(original);
  const std::string text = recordText(document);
  EXPECT_NE(text.find("\"os\":\"Android_10\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"platform\":\"Ios\""), std::string::npos);
  std::string error;
  std::optional<DeviceSettings> read = readDeviceSettingsDocument(text, error);
  ASSERT_TRUE(read) << error;
  // Comparing the recorded texts covers every field the record writes, without listing them here.
  EXPECT_EQ(recordText(*read), recordText(original));
}

TEST(DeviceDocument, TheBatteryThresholdBesideTheHardwareWinsAndDefaultsTo20) {
  std::string error;
  // Both entries put 5 inside deviceHardware, and only the first also has a threshold beside it.
  // The results 35 and 20 show that the inner 5 is ignored in both cases.
  std::optional<DeviceSettings> s = readDeviceSettingsDocument(
      R"({"platform":"Android","androidSettings":[
            {"os":"Android_9_0","deviceHardware":{"threshold_BatteryLevel":5},"threshold_BatteryLevel":35},
            {"os":"9","deviceHardware":{"threshold_BatteryLevel":5}}]})",
      error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->androidSettings.size(), 2u);
  EXPECT_EQ(s->androidSettings[0].deviceHardware.threshold_BatteryLevel, 35);
  EXPECT_EQ(s->androidSettings[1].deviceHardware.threshold_BatteryLevel, 20);
  EXPECT_EQ(s->androidSettings[1].os, AndroidOS::Android_10) << "a member's number as text reads too";
  EXPECT_EQ(s->androidSettings[0].deviceHardware.threshold_SystemMemory, 2048) << "absent fields keep class defaults";
}

TEST(DeviceDocument, TheInMemoryFormReadsAsADocument) {
  // The default "Device_Settings" text is the in-memory record's JSON; it must apply as a document.
  DeviceSettings original = sample();
  std::string error;
  std::optional<DeviceSettings> read = readDeviceSettingsDocument(recordText(original), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->androidSettings[0].os, AndroidOS::Android_10);
  // The sample holds 15 inside deviceHardware, but its in-memory JSON has no threshold beside the
  // hardware, so reading it as a document gives the default 20. This form therefore does not
  // round-trip the battery threshold.
  EXPECT_EQ(read->androidSettings[0].deviceHardware.threshold_BatteryLevel, 20);
}

// Documents from a server: each is refused with a message, and nothing half-read comes out.
TEST(DeviceDocument, BadDocumentsAreRefusedWithAReason) {
  struct Case {
    std::string text;
    const char* reason;
  };
  // Both texts hold 100,000 opening brackets, but the second keeps them inside a quoted value. The
  // depth limit has to refuse the first and let the second through.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string deepInString = R"({"platform":"Android","x":")" + std::string(100000, '[') + R"("})";
  // Each reason is a fragment that the message must contain. For a bad field it is the path with
  // its list index, so the writer of a document can find the entry.
  const Case cases[] = {
      {"", "empty"},
      {"   ", "not JSON"},
      {"{", "not JSON"},
      {"null", "not a JSON object"},
      {"[]", "not a JSON object"},
      {"\"Android\"", "not a JSON object"},
      {deep, "nested deeper"},
      {R"({"platform":"Windows"})", "platform"},
      {R"({})", "platform"},
      {R"({"platform":"Android","androidSettings":[{"os":"Android_13"}]})", "androidSettings[0].os"},
      {R"({"platform":"Android","iosSettings":[{"os":"Android_10"}]})", "iosSettings[0].os"},
      {R"({"platform":"Android","androidSettings":[{"os":"12"}]})", "androidSettings[0].os"},
      {R"({"platform":"Android","androidSettings":{"os":"Any"}})", "expected a list"},
      {R"({"platform":"Android","allDevicesSettings":{"banner":"yes"}})", "allDevicesSettings.banner"},
      {R"({"platform":"Android","allDevicesSettings":{"AdDelay":1e12}})", "AdDelay"},
      {R"({"platform":"Android","allDevicesSettings":{"AdDelay":2.5}})", "AdDelay"},
      {R"({"platform":7})", "platform"},
      {"{\"platform\":\"Android\"," + std::string(200000, ' ') + "\"x\":}", "not JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The failure output is cut to 60 characters because some of these texts are 200,000
    // characters long.
    EXPECT_FALSE(readDeviceSettingsDocument(c.text, error)) << c.text.substr(0, 60);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 60) << " -> " << error;
  }
  std::string error;
  EXPECT_TRUE(readDeviceSettingsDocument(deepInString, error)) << "brackets inside a text are not nesting: " << error;
}

TEST(DeviceDocument, LowEndModelListsReadOrGiveAReason) {
  std::string error;
  std::optional<LowEndDevices> list = readLowEndDevicesDocument(R"({"Devices":["Nokia 1"," "]})", error);
  ASSERT_TRUE(list) << error;
  // The single space survives, so names are neither trimmed nor dropped while reading.
  EXPECT_EQ(list->Devices, (std::vector<std::string>{"Nokia 1", " "}));
  list = readLowEndDevicesDocument("{}", error);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Devices, (std::vector<std::string>{"Vivo 2007", "OPPO CPH1853"})) << "absent list keeps the defaults";
  // Numbers are not converted to names; the message points at the first wrong element, index 0.
  EXPECT_FALSE(readLowEndDevicesDocument(R"({"Devices":[1,2]})", error));
  EXPECT_NE(error.find("Devices[0]"), std::string::npos) << error;
  EXPECT_FALSE(readLowEndDevicesDocument("", error));
}
