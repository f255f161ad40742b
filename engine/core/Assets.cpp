/*
 * Looks assets up by kind and name, and stores what a kind's loader makes so that later calls
 * share it; a null result is not stored, so the loader is asked again.
 */
#include "engine/core/Assets.h"

namespace engine {

void Assets::add(const std::string& kind, const std::string& name, std::shared_ptr<Asset> asset) {
  if (asset && asset->name.empty()) asset->name = name;
  assets_[{kind, name}] = std::move(asset);
}

std::shared_ptr<Asset> Assets::find(const std::string& kind, const std::string& name) {
  auto it = assets_.find({kind, name});
  if (it != assets_.end()) return it->second;
  auto l = loaders_.find(kind);
  if (l == loaders_.end()) return nullptr;
  std::shared_ptr<Asset> made = l->second(name);
  if (made) add(kind, name, made);
  return made;
}

}  // namespace engine
