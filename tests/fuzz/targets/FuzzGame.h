#pragma once
// The game the fuzz targets feed: built once per process, headless, with the shipped content, its log
// kept off the console. `launched` also opens the start scene (the game manager and its catalogue).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fuzz {

inline const std::string kContent = std::string(LONGARM_SOURCE_DIR) + "/content";

// Never destroyed: the process ends with the game still running, as a killed game would.
inline app::App& game(bool launched) {
  static app::App* app = [launched] {
    engine::log::setConsoleEnabled(false);
    app::AppOptions options;
    options.mode = app::RunMode::Headless;
    options.contentDir = kContent;
    static const std::string store =
        (std::filesystem::temp_directory_path() / ("longarm-fuzz-store-" + std::to_string(getpid()))).string();
    options.storeDir = store;
    std::atexit([] { std::filesystem::remove_all(store); });
    std::string error;
    std::unique_ptr<app::App> built = app::App::create(options, error);
    if (!built || (launched && !built->launch())) std::abort();
    return built.release();
  }();
  return *app;
}

}  // namespace fuzz
