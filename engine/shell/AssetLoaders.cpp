/*
 * Registers with the engine's asset store one loader for each media type, called with an asset's
 * name. Materials, animation clips, animator controllers and file sprites share one path: the name
 * is checked, the JSON file is read and parsed, and the type's own fromJson builds the asset. A
 * failure at any stage is logged and gives null instead of an exception for wrongly typed values.
 * Sound clips bypass the folder and come from a shared bank.
 */
#include "engine/shell/AssetLoaders.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipBank.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Asset names come from content files; they may name sub-folders but never leave the folder.
bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  // Whole path parts are compared, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : fs::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<nlohmann::json> readAssetFile(const std::string& dir, const char* folder, const std::string& name) {
  // No folder and no such file both return nothing without a log line, whereas a bad name, a
  // failed read or broken JSON is reported. The caller sees the same empty result either way.
  if (dir.empty()) return std::nullopt;
  if (!safeName(name)) {
    log::error(std::string(folder) + ": \"" + name + "\" is not a valid asset name");
    return std::nullopt;
  }
  const fs::path file = fs::path(dir) / folder / (name + ".json");
  std::error_code ec;
  // The error_code overload doesn't throw; a path that can't be examined counts as absent.
  if (!fs::exists(file, ec)) return std::nullopt;
  std::string error;
  const std::optional<std::string> text = readInputFile(file.string(), error);
  if (!text) {
    log::error(fmt::format("{}: {}", file.string(), error));
    return std::nullopt;
  }
  std::optional<nlohmann::json> doc = parseJsonInput(*text, error);
  if (!doc) log::error(file.string() + ": not valid JSON: " + error);
  return doc;
}

template <class T, class Parse>
std::shared_ptr<Asset> loadFrom(const std::string& dir, const char* folder, const std::string& name, Parse parse) {
  auto doc = readAssetFile(dir, folder, name);
  if (!doc) return nullptr;
  std::string error;
  std::shared_ptr<T> asset;
  try {
    // parse reports failure by returning null and filling error, which is logged below. A JSON
    // exception takes the same route, because asset is then still null.
    asset = parse(*doc, &error);
  } catch (const nlohmann::json::exception& e) {
    // A value of the wrong type deep in the file: the file is reported and left out like any other error.
    error = fmt::format("{}/{}: a value of the wrong type: {}", folder, name, e.what());
  }
  if (!asset) log::error(error);
  return asset;
}

// Without a thread to make the sound clips ahead of play, they are made one a frame after the
// first frames are drawn.
class ClipMaking : public System {
 public:
  void endOfFrame() override {
    // makeNext() returning false ends the work for good: done_ stays set and later frames skip the
    // call.
    if (!done_) done_ = !ClipBank::shared().makeNext();
  }

 private:
  bool done_ = false;
};

}  // namespace

void installAssetLoaders(Engine& engine, const std::string& contentDir) {
  Assets& assets = engine.assets();
  // The folder is captured by value because the loader is kept after this function returns. The
  // inner lambda may capture by reference, as it runs only during the loadFrom() call.
  assets.setLoader(Material::kAssetType, [contentDir](const std::string& name) {
    return loadFrom<Material>(contentDir, "materials", name, [&](const nlohmann::json& doc, std::string* error) {
      return Material::fromJson(name, doc, error);
    });
  });
  assets.setLoader(AnimationClip::kAssetType, [contentDir](const std::string& name) {
    return loadFrom<AnimationClip>(contentDir, "animations", name, [&](const nlohmann::json& doc, std::string* error) {
      return AnimationClip::fromJson(name, doc, error);
    });
  });
  // The store itself is captured by reference and handed to fromJson, so this loader must not be
  // called once the engine's assets are gone.
  assets.setLoader(AnimatorController::kAssetType, [contentDir, &assets](const std::string& name) {
    return loadFrom<AnimatorController>(contentDir, "animators", name,
                                        [&](const nlohmann::json& doc, std::string* error) {
                                          return AnimatorController::fromJson(name, doc, assets, error);
                                        });
  });
  assets.setLoader(Sprite::kAssetType, [contentDir](const std::string& name) -> std::shared_ptr<Asset> {
    // Built-in shapes win: a file of the same name in the sprites folder is not read.
    if (auto builtIn = Sprite::builtIn(name)) return builtIn;
    return loadFrom<Sprite>(contentDir, "sprites", name, [&](const nlohmann::json& doc, std::string* error) {
      return Sprite::fromJson(name, doc, error);
    });
  });
  ClipBank& clips = ClipBank::shared();
  assets.setLoader(AudioClip::kAssetType,
                   [&clips](const std::string& name) -> std::shared_ptr<Asset> { return clips.take(name); });
  // A bank without its own thread needs the engine's frames to make its clips, hence the extra
  // system.
  if (!clips.threaded()) engine.addSystem<ClipMaking>();
}

}  // namespace engine
