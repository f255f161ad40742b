#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The remote table configured in the start scene: the types the code reads at positions 0 to 7, and
// names that are not part of one another (a key published under one would also reach the other).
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
  ASSERT_GE(table->size(), 8u);
  const char* types[] = {"BOOLEAN", "BOOLEAN", "BOOLEAN", "NUMBER", nullptr, "NUMBER", "BOOLEAN", "NUMBER"};
  for (int i = 0; i < 8; ++i) {
    if (types[i]) {
      EXPECT_EQ((*table)[i].value("type", "NUMBER"), types[i]) << "position " << i;
    }
  }
  std::vector<std::string> names{"Device_Settings", "LowEndDevices"};
  for (const auto& entry : *table) names.push_back(entry.at("name").get<std::string>());
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      if (&a != &b) {
        EXPECT_EQ(b.find(a), std::string::npos) << "\"" << a << "\" is part of \"" << b << "\"";
      }
    }
  }
}
