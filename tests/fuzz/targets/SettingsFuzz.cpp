// Fuzz target: a settings file laid over the shipped defaults, as --settings or LONGARM_SETTINGS
// would give it: the engine, the physics settings and every platform-service sandbox read it and run
// a few frames. Bad values are reported and keep their defaults; nothing may crash or hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "plugin/platform/ServiceHub.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = [] {
    engine::log::setConsoleEnabled(false);
    return (std::filesystem::temp_directory_path() / ("longarm-settings-fuzz-" + std::to_string(getpid()) + ".json"))
        .string();
  }();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::EngineOptions options;
  options.virtualClock = true;
  options.settingsDefaults = std::string(LONGARM_SOURCE_DIR) + "/content/settings";
  options.settingsOverride = file;
  engine::Engine eng(options);
  eng.addSystem<engine::PhysicsSystem>(eng);
  eng.addSystem<plugin::ServiceHub>(eng);
  eng.runFrames(3);
  return 0;
}
