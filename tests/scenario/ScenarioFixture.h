/*
 * Gives each test an empty folder and run settings that it may change. SetUp fills settings_, and
 * play writes the text and runs it with settings_ as they then stand, so changes have to come
 * before the call. TearDown deletes the folder with all files in it, so what a test wants to check
 * must be read before it ends.
 */
#pragma once
// Plays scenario texts from the tests: each is written to a fresh folder and run in-process against
// the probe content (data/content), with a fresh store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/scenario/ScenarioRunner.h"

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("longarm-scenario-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that never reached TearDown may have left under the same name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    settings_.contentDir = std::string(LONGARM_TEST_DATA) + "/data/content";
    settings_.outputDir = (dir_ / "out").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path) << text;
    return path.string();
  }
  app::scenario::ScenarioResult play(const std::string& name, const std::string& text) {
    return app::scenario::runScenarioFile(write(name, text), settings_);
  }
  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
  app::scenario::RunSettings settings_;
};
