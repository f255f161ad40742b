#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "plugin/constants/RemoteEntries.h"

// The remote table configured in the start scene: the names and types the code reads at positions 0
// to 7 (plugin::RemoteEntry), and names that are not part of one another (a key published under one
// would also reach the other).
TEST(ShippedTable, StartSceneTableHasTheReadTypesAndNoNameInsideAnother) {
  std::ifstream file(std::string(LONGARM_SOURCE_DIR) + "/content/scenes/Start.json");
  ASSERT_TRUE(file) << "content/scenes/Start.json";
  const nlohmann::json scene = nlohmann::json::parse(file);
  const nlohmann::json* table = nullptr;
  for (const auto& object : scene.at("objects")) {
    if (!object.contains("components")) continue;
    for (const auto& component : object.at("components"))
      if (component.at("type") == "VantleAnalysisManager") table = &component.at("fields").at("remote_Data");
  }
  ASSERT_TRUE(table) << "no VantleAnalysisManager in the start scene";
  const std::size_t appended = plugin::position(plugin::RemoteEntry::DeviceSettings);
  ASSERT_EQ(table->size(), appended);
  for (std::size_t i = 0; i < appended; ++i) {
    EXPECT_EQ((*table)[i].at("name"), plugin::kRemoteEntries[i].name) << "position " << i;
    EXPECT_EQ((*table)[i].value("type", "NUMBER"), plugin::kRemoteEntries[i].type) << "position " << i;
  }
  std::vector<std::string> names{info(plugin::RemoteEntry::DeviceSettings).name,
                                 info(plugin::RemoteEntry::LowEndDevices).name};
  for (const auto& entry : *table) names.push_back(entry.at("name").get<std::string>());
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      if (&a != &b) {
        EXPECT_EQ(b.find(a), std::string::npos) << "\"" << a << "\" is part of \"" << b << "\"";
      }
    }
  }
}
