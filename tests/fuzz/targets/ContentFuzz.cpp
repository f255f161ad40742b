// Fuzz target: one content file of any kind (template, scene, animation clip, animator controller,
// material, sprite), as a modder or a broken download might leave it. It either loads, and its
// objects wake and run a frame, or it is refused with a line saying why; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzGame.h"
#include "engine/core/Content.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/shell/AssetLoaders.h"
#include "engine/ui/Sprite.h"

namespace {

// Asset files go to a folder of their own, each input under a new name (assets are kept by name).
const std::filesystem::path& assetFolder() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("longarm-content-fuzz-" + std::to_string(getpid()));
    for (const char* sub : {"animations", "animators", "materials", "sprites"})
      std::filesystem::create_directories(d / sub);
    engine::installAssetLoaders(fuzz::game(false).engine(), d.string());
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int serial = 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::Engine& eng = fuzz::game(false).engine();
  const std::filesystem::path& assets = assetFolder();
  const std::string name = "fuzz" + std::to_string(++serial);

  std::string error;
  if (std::optional<nlohmann::json> doc = engine::parseJsonInput(text, error)) {
    engine::ContentLoader loader(eng);
    const engine::ContentReport report = loader.loadTemplates({{name, *doc}});
    if (report.templatesLoaded == 0 && report.errors.empty()) std::abort();  // a refusal says why
    if (engine::Object* t = eng.templates().find(name)) {
      engine::Object& copy = eng.templates().instantiate(*t);
      eng.frame();
      engine::destroy(copy);
      eng.frame();
      eng.templates().remove(name);
    }
    std::string sceneError;
    if (loader.buildScene(*doc, name, &sceneError)) {
      eng.frame();
      eng.world().unloadSceneObjects();
      eng.frame();
    } else if (sceneError.empty()) {
      std::abort();
    }
  }
  for (const char* folder : {"animations", "animators", "materials", "sprites"})
    std::ofstream(assets / folder / (name + ".json"), std::ios::binary) << text;
  eng.assets().find<engine::AnimationClip>(name);
  eng.assets().find<engine::AnimatorController>(name);
  eng.assets().find<engine::Material>(name);
  eng.assets().find<engine::Sprite>(name);
  for (const char* folder : {"animations", "animators", "materials", "sprites"})
    std::filesystem::remove(assets / folder / (name + ".json"));
  return 0;
}
