/*
 * Checks that the shipped remote table loads through the content loader, and that altered copies
 * of it are refused with the path of the mismatch. The fixture reads the table from the scene
 * file; the test changes one thing in a copy, wraps it in a one-object scene, builds that and
 * looks at the returned flag and the error text. The assertions at the end run at compile time.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "AnalyticsScene.h"
#include "engine/core/Content.h"

using namespace analytics_test;

namespace {

// The start scene's plugin object, reduced to its remote table without the calls bound to it (their
// component is the game's), built inactive so nothing starts.
class RemoteDeclaration : public AnalyticsScene {
 protected:
  static nlohmann::json shippedTable() {
    std::ifstream file(std::string(LONGARM_SOURCE_DIR) + "/content/scenes/Start.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const auto& object : scene.at("objects"))
      for (const auto& component : object.value("components", nlohmann::json::array()))
        if (component.at("type") == "VantleAnalysisManager") {
          nlohmann::json table = component.at("fields").at("remote_Data");
          for (auto& entry : table) entry.erase("onFetched");
          return table;
        }
    // Converts to a JSON null, so the test's is_array() check reports the absent table in words.
    return nullptr;
  }
  bool load(const nlohmann::json& table, std::string* error) {
    // A braced list of pairs that each start with a string becomes a JSON object; the extra braces
    // around the plugin object and around its component make each a one-element array.
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Plugin"},
           {"id", "plugin"},
           {"active", false},
           {"components", {{{"type", "VantleAnalysisManager"}, {"fields", {{"remote_Data", table}}}}}}}}}};
    return engine::ContentLoader(eng).buildScene(scene, "scenes/Start.json", error);
  }
};

}  // namespace

TEST_F(RemoteDeclaration, TheShippedTableLoadsAndATableOutOfStepIsRefusedWithItsPath) {
  const nlohmann::json shipped = shippedTable();
  ASSERT_TRUE(shipped.is_array()) << "no remote table in the start scene";
  std::string error;
  // The unchanged table has to load first, or the refusals below would prove nothing about the
  // changes.
  ASSERT_TRUE(load(shipped, &error)) << error;

  struct Case {
    const char* change;
    std::function<void(nlohmann::json&)> apply;
    const char* message;
  };
  // Positions in the messages count from 0. After swapping 3 and 4, entry 3 holds loop_no, and the
  // message names that first mismatch.
  const Case cases[] = {
      {"a switch typed as a number", [](nlohmann::json& t) { t[1]["type"] = "NUMBER"; },
       "field 'remote_Data[1].type': \"banner_enabled\" is BOOLEAN, not NUMBER"},
      {"a number typed as a switch", [](nlohmann::json& t) { t[7]["type"] = "BOOLEAN"; },
       "field 'remote_Data[7].type': \"interstitial_cooldown\" is NUMBER, not BOOLEAN"},
      {"two entries swapped", [](nlohmann::json& t) { std::swap(t[3], t[4]); },
       "field 'remote_Data[3].name': position 3 is \"interstitial_level\", not \"loop_no\""},
      {"a default that is not the declared one", [](nlohmann::json& t) { t[7]["DefaultValue_Number"] = 0; },
       "field 'remote_Data[7].DefaultValue_Number': \"interstitial_cooldown\" defaults to 30, not 0"},
      {"an entry left out", [](nlohmann::json& t) { t.erase(t.size() - 1); },
       "field 'remote_Data': 7 entries, not the 8 declared ones"},
  };
  for (const Case& c : cases) {
    nlohmann::json table = shipped;
    c.apply(table);
    // Cleared so that an earlier case's message cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(load(table, &error)) << c.change;
    EXPECT_THAT(error, testing::HasSubstr("scenes/Start.json: object 'Plugin': component 'VantleAnalysisManager': " +
                                          std::string(c.message)))
        << c.change;
  }
}

// A reader asks for a declared value and gets it in the declared type.
static_assert(
    std::is_same_v<decltype(std::declval<const plugin::RemoteDataList&>().value(plugin::remote::Banner)), bool>);
static_assert(
    std::is_same_v<decltype(std::declval<const plugin::RemoteDataList&>().value(plugin::remote::BannerLoop)), int>);
// Text is read by const reference, switches and numbers by value.
static_assert(
    std::is_same_v<decltype(std::declval<const plugin::RemoteDataList&>().value(plugin::remote::LowEndDevices)),
                   const std::string&>);
