#pragma once
// Gives an enemy a random look once, in Start (when `DoRandomize`): about one in five wears a full
// suit (a material from `fullSuitMat`, no hair, no glasses); the others get a body material from
// `Enemies_Material` (or `fullSuitMat` when `fullSuit` was set in the scene), one hairstyle from
// `hair` and one pair from `glasses` (variants authored inactive, one of each switched on).
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

class RandomMaterialScript : public engine::Component {
 public:
  bool DoRandomize = true;
  std::vector<engine::AssetRef<engine::Material>> Enemies_Material;
  bool fullSuit = false;
  std::vector<engine::AssetRef<engine::Material>> fullSuitMat;
  bool randomHair = false;
  std::vector<engine::Ref<engine::Object>> hair;
  bool randomGlasses = false;
  std::vector<engine::Ref<engine::Object>> glasses;
  engine::Ref<engine::SkinnedMeshRenderer> Stickman_base;

  void fields(engine::Fields& f) override;
  void Start() override;
};

}  // namespace game
