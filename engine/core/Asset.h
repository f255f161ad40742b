#pragma once
// Shared resources referenced by name from content: meshes, materials, sound clips, animation clips.
// Each asset kind names itself with a static kAssetType; the registry keys assets by (kind, name).
#include <memory>
#include <string>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

class AssetRefBase {
 public:
  const std::string& name() const { return name_; }
  const std::shared_ptr<Asset>& asset() const { return asset_; }
  void set(std::string name, std::shared_ptr<Asset> asset) {
    name_ = std::move(name);
    asset_ = std::move(asset);
  }
  explicit operator bool() const { return asset_ != nullptr; }

 private:
  std::string name_;
  std::shared_ptr<Asset> asset_;
};

template <class T>
class AssetRef : public AssetRefBase {
 public:
  AssetRef() = default;
  // The name is read before the pointer moves: argument evaluation order is unspecified.
  AssetRef(std::shared_ptr<T> a) {
    std::string name = a ? a->name : std::string();
    set(std::move(name), std::move(a));
  }
  T* get() const { return static_cast<T*>(asset().get()); }
  std::shared_ptr<T> shared() const { return std::static_pointer_cast<T>(asset()); }
  T* operator->() const { return get(); }
};

}  // namespace engine
