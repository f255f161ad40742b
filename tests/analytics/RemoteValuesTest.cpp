/*
 * Checks how server values are written into a remote table: which entries a key reaches, how text
 * becomes a number or a switch, and what stops the application. Each test but the last fills the
 * table, hands ordered pairs to applyRemoteValues and looks at the entries, the result or the log.
 * Tests keep references from Add across later Add calls, so the list must leave earlier entries in
 * place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnalyticsScene.h"
#include "engine/core/Log.h"
#include "plugin/analytics/RemoteValues.h"

using analytics_test::entry;
using analytics_test::serverValues;
using analytics_test::Type;
using plugin::FirebaseRemoteData;

namespace {

class RemoteValues : public testing::Test {
 protected:
  void SetUp() override { engine::log::setConsoleEnabled(false); }
  // Each entry records the names of the entries its event was raised with.
  FirebaseRemoteData& add(const std::string& name, Type type) {
    // entry() gives each entry its event, so the dereference on the next line is valid.
    FirebaseRemoteData& e = table.Add(entry(name, type));
    e.onFetched->AddListener(listening, [this](FirebaseRemoteData& x) { raised.push_back(x.name); });
    return e;
  }
  plugin::RemoteDataList table;
  std::vector<std::string> raised;
  std::shared_ptr<char> listening = std::make_shared<char>(0);  // the listeners' owner
};

}  // namespace

TEST_F(RemoteValues, AKeyReachesEveryEntryWhoseNameContainsIt) {
  FirebaseRemoteData& settings = add("Device_Settings", Type::JSON);
  FirebaseRemoteData& device = add("Device", Type::STRING);
  FirebaseRemoteData& other = add("banner_on", Type::BOOLEAN);
  // Keys are taken in server order, and each walks the table in its order. "Device" is part of
  // both names, so it writes "d" to both; "Device_Settings" then reaches only the first entry.
  // That makes three writes and three events. The "d" is accepted by the JSON entry, so its text
  // is not parsed here.
  const plugin::RemoteApplyResult r =
      plugin::applyRemoteValues(table, serverValues({{"Device", "d"}, {"Device_Settings", "{}"}}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(settings.DefaultValue_Json, "{}") << "the last matching key wins";
  EXPECT_EQ(device.DefaultValue_String, "d");
  EXPECT_FALSE(other.DefaultValue_Boolean);
  EXPECT_EQ(raised, (std::vector<std::string>{"Device_Settings", "Device", "Device_Settings"}));
  EXPECT_EQ(r.entriesWritten, 3);
}

TEST_F(RemoteValues, MatchingIsCaseSensitive) {
  FirebaseRemoteData& e = add("interstitial_cooldown", Type::NUMBER);
  e.DefaultValue_Number = 30;
  // A key that matches no entry is not an error: the result is ok and the 30 stays.
  ASSERT_TRUE(plugin::applyRemoteValues(table, serverValues({{"Interstitial", "5"}})).ok);
  EXPECT_EQ(e.DefaultValue_Number, 30);
  EXPECT_TRUE(raised.empty());
}

TEST_F(RemoteValues, NumbersAreTruncatedTowardZero) {
  struct Case {
    const char* text;
    int expected;
  };
  // The range is judged after truncation: 2147483647.9 becomes the largest 32-bit int instead of
  // overflowing. Surrounding blanks, a plus sign and an exponent are accepted.
  const Case cases[] = {{"12.9", 12},
                        {"-3.7", -3},
                        {"7", 7},
                        {" 42 ", 42},
                        {"+5", 5},
                        {"1e3", 1000},
                        {"2147483647.9", 2147483647},
                        {"-2147483648.5", -2147483648},
                        {"-0.2", 0}};
  for (const Case& c : cases) {
    FirebaseRemoteData& e = add("n", Type::NUMBER);
    ASSERT_TRUE(plugin::applyRemoteValues(table, serverValues({{"n", c.text}})).ok) << c.text;
    EXPECT_EQ(e.DefaultValue_Number, c.expected) << c.text;
    // Without this, the next case's key would also reach the entries left by earlier ones. The
    // reference e ends here.
    table.Clear();
  }
}

TEST_F(RemoteValues, ABooleanEntryKeepsItsOtherFields) {
  FirebaseRemoteData& e = add("show_banner", Type::BOOLEAN);
  e.DefaultValue_Number = 9;
  e.DefaultValue_String = "text";
  e.DefaultValue_Json = "{\"a\":1}";
  // Only the field of the entry's own type is written. Capitals are accepted, and "off" reads as
  // false instead of being refused.
  ASSERT_TRUE(plugin::applyRemoteValues(table, serverValues({{"show_banner", "TRUE"}})).ok);
  EXPECT_TRUE(e.DefaultValue_Boolean);
  EXPECT_EQ(e.DefaultValue_Number, 9);
  EXPECT_EQ(e.DefaultValue_String, "text");
  EXPECT_EQ(e.DefaultValue_Json, "{\"a\":1}");
  ASSERT_TRUE(plugin::applyRemoteValues(table, serverValues({{"show_banner", "off"}})).ok);
  EXPECT_FALSE(e.DefaultValue_Boolean);
}

// Server values of the wrong kind: logged as an error, the bad entry and every later one unchanged,
// earlier ones applied, nothing else touched.
TEST_F(RemoteValues, BadValuesStopTheApplicationAndLoseNothing) {
  struct Case {
    Type type;
    std::string text;
  };
  // Some of these are numbers in other respects: 1e12 does not fit an int, 12,5 is readable only
  // up to the comma, and 2 is neither of the switch values. The very long texts also test the
  // length of the message.
  const std::vector<Case> cases = {
      {Type::NUMBER, "abc"},
      {Type::NUMBER, ""},
      {Type::NUMBER, "1e12"},
      {Type::NUMBER, "-1e300"},
      {Type::NUMBER, "nan"},
      {Type::NUMBER, "inf"},
      {Type::NUMBER, "0x10"},
      {Type::NUMBER, "12,5"},
      {Type::NUMBER, std::string(100000, '9')},
      {Type::NUMBER, "{\"a\":1}"},
      {Type::BOOLEAN, "maybe"},
      {Type::BOOLEAN, "2"},
      {Type::BOOLEAN, std::string(100000, 't')},
  };
  for (const Case& c : cases) {
    table.Clear();
    // None of the three names is part of another, so each key reaches one entry.
    FirebaseRemoteData& before = add("a_first", Type::NUMBER);
    FirebaseRemoteData& bad = add("b_bad", c.type);
    // Values other than 0 and false, so that a failed conversion that still wrote something would
    // show.
    bad.DefaultValue_Number = 77;
    bad.DefaultValue_Boolean = true;
    FirebaseRemoteData& after = add("c_after", Type::STRING);
    const plugin::RemoteApplyResult r =
        plugin::applyRemoteValues(table, serverValues({{"a_first", "1"}, {"b_bad", c.text}, {"c_after", "late"}}));
    EXPECT_FALSE(r.ok) << c.text.substr(0, 20);
    EXPECT_LT(r.error.size(), 200u) << "the message quotes a short part of a long value";
    EXPECT_NE(r.error.find("b_bad"), std::string::npos) << r.error;
    EXPECT_EQ(before.DefaultValue_Number, 1);
    EXPECT_EQ(bad.DefaultValue_Number, 77);
    EXPECT_TRUE(bad.DefaultValue_Boolean);
    EXPECT_EQ(after.DefaultValue_String, "");
  }
}

TEST_F(RemoteValues, AnEntryWithoutANameIsAnErrorAndAnEmptyKeyIsIgnored) {
  FirebaseRemoteData& named = add("level_threshold", Type::NUMBER);
  add("", Type::NUMBER);
  // The key writes position 0 first, then the walk meets the nameless entry at position 1 and
  // stops. A failed result therefore does not undo earlier writes.
  plugin::RemoteApplyResult r = plugin::applyRemoteValues(table, serverValues({{"level_threshold", "3"}}));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("position 1 has no name"), std::string::npos) << r.error;
  EXPECT_EQ(named.DefaultValue_Number, 3) << "written before the fault";

  table.Clear();
  FirebaseRemoteData& e = add("x", Type::STRING);
  engine::LogCapture log;
  // An empty string is found in every name, so such a key would overwrite the whole table if it
  // were not skipped.
  r = plugin::applyRemoteValues(table, serverValues({{"", "everything"}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(e.DefaultValue_String, "");
  EXPECT_TRUE(log.contains("Remote value with an empty key ignored"));
}

TEST_F(RemoteValues, ACodeMadeEntryWithoutAnEventIsWrittenSilently) {
  // Made without entry(), so it has no event to raise. Its type is not set either, and the 8 lands
  // in the number field: an entry starts as NUMBER.
  FirebaseRemoteData bare;
  bare.name = "cooldown";
  FirebaseRemoteData& e = table.Add(bare);
  ASSERT_FALSE(e.onFetched);
  EXPECT_TRUE(plugin::applyRemoteValues(table, serverValues({{"cooldown", "8"}})).ok);
  EXPECT_EQ(e.DefaultValue_Number, 8);
}

TEST_F(RemoteValues, ReadingPastTheEndIsLoggedAndYieldsDefaults) {
  // Set to true so that falling back to this entry for position 7 would be noticed.
  add("only", Type::BOOLEAN).DefaultValue_Boolean = true;
  engine::LogCapture log;
  EXPECT_FALSE(table[7].DefaultValue_Boolean);
  EXPECT_EQ(table[7].DefaultValue_Number, 0);
  EXPECT_TRUE(log.containsSubstring("position 7 was read; configure at least eight entries"));
}
