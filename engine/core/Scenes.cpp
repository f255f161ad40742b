/*
 * Keeps a table of scenes, each built from a JSON file or by a function, and swaps the open one
 * for another. A load call only checks the name and stores the request; applyPendingLoad later
 * takes it, and loadNow unloads the old scene, builds the new one and checks its roles. Scenes
 * must be registered before they are requested.
 */
#include "engine/core/Scenes.h"

#include <fmt/format.h>

#include <cassert>
#include <fstream>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Roles.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

void Scenes::registerSceneFile(const std::string& name, const std::string& file) { files_[name] = file; }
void Scenes::registerScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
bool Scenes::has(const std::string& name) const { return files_.count(name) || builders_.count(name); }

bool Scenes::load(const std::string& name) {
  if (!has(name)) {
    log::error(fmt::format("Scene '{}' cannot be loaded: it is not in the build", name));
    return false;
  }
  // A later request made before this one is applied overwrites it, so the last one wins.
  requested_ = name;
  return true;
}

bool Scenes::load(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
    log::error(fmt::format("Scene {} cannot be loaded: the build has {} scenes", buildIndex, buildOrder_.size()));
    return false;
  }
  return load(buildOrder_[static_cast<std::size_t>(buildIndex)]);
}

int Scenes::activeBuildIndex() const {
  // The first match counts if a name is listed twice; -1 means the active scene is outside the
  // build order.
  for (std::size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i] == active_) return static_cast<int>(i);
  return -1;
}

void Scenes::applyPendingLoad() {
  if (requested_.empty()) return;
  // Emptied before loading, so a load requested while the new scene is being built stays pending
  // for the next call.
  const std::string name = std::exchange(requested_, std::string());
  loadNow(name);
}

void Scenes::checkRoles() {
  missingRoles_ = engine::missingRoles(engine_);
  assert((missingRoles_.empty() || !assertRoles_) && "a component's role is missing (see the error lines above)");
}

void Scenes::loadNow(const std::string& name) {
  engine_.world().unloadSceneObjects();
  missingRoles_.clear();
  active_ = name;
  engine_.trace().record("scene", {{"name", name}});
  // A builder wins over a file registered under the same name.
  if (auto b = builders_.find(name); b != builders_.end()) {
    b->second(engine_);
    checkRoles();
    return;
  }
  const std::string& file = files_.at(name);
  std::string error;
  const std::optional<std::string> text = readInputFile(file, error);
  if (!text) {
    log::error(fmt::format("{}: {}", file, error));
    return;
  }
  std::optional<nlohmann::json> doc = parseJsonInput(*text, error);
  if (!doc) {
    log::error(fmt::format("{}: not valid JSON: {}", file, error));
    return;
  }
  if (ContentLoader(engine_).buildScene(*doc, file)) checkRoles();
}

}  // namespace engine
