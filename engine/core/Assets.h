#pragma once
// Named shared resources by kind: meshes, materials, sound clips, animation clips. Modules register
// what they make (primitive meshes, synthesised clips) or a loader that makes an asset on first use.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Asset.h"

namespace engine {

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& name)>;

  void add(const std::string& kind, const std::string& name, std::shared_ptr<Asset> asset);
  template <class T>
  void add(const std::string& name, std::shared_ptr<T> asset) {
    add(T::kAssetType, name, std::move(asset));
  }
  // Called for a name that is not registered yet; returns null when it cannot make it.
  void setLoader(const std::string& kind, Loader loader) { loaders_[kind] = std::move(loader); }
  std::shared_ptr<Asset> find(const std::string& kind, const std::string& name);
  template <class T>
  std::shared_ptr<T> find(const std::string& name) {
    return std::static_pointer_cast<T>(find(T::kAssetType, name));
  }

 private:
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> assets_;
  std::map<std::string, Loader> loaders_;
};

}  // namespace engine
