#pragma once
// The stickman body drawn over a ragdoll's bone objects: each limb follows its bone, so the body
// falls with the physics. Blend shape 0 sucks the body in (weight 0 is the rest shape, -80 plainly
// thinner); "_DissolveAmount" on the material dissolves it (0 intact, 1 gone) with a glowing edge.
//
// Bones, in this order (found by these names, or by the shared ragdoll's part names, below the
// renderer's parent when the list is empty):
//   0 Hips, 1 Spine, 2 Head, 3 LeftArm, 4 LeftForeArm, 5 RightArm, 6 RightForeArm,
//   7 LeftUpLeg, 8 LeftLeg, 9 RightUpLeg, 10 RightLeg
// The body is shaped from where the bones stand the first time it is drawn (the rest pose): a
// bone with a capsule collider gives its limb the capsule's place and length; other bones are
// joints, each limb reaching to the next bone down the chain.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  static constexpr int kBoneCount = 11;
  static const std::array<const char*, kBoneCount>& boneNames();
  static const std::array<const char*, kBoneCount>& ragdollPartNames();

  std::vector<Ref<Object>> bones;
  std::vector<float> blendShapeWeights{0.0f};

  int blendShapeCount() const { return 1; }
  float getBlendShapeWeight(int index) const;
  void setBlendShapeWeight(int index, float weight);  // out-of-range indices are ignored

  void fields(Fields& f) override {
    Renderer::fields(f);
    f("bones", bones);
    f("blendShapeWeights", blendShapeWeights);
  }
  void collect(DrawContext& context) override;

 private:
  bool resolveBones();
  void buildMesh();

  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<const Mesh> shadowMesh_;  // coarser, for the light's depth map
  std::array<glm::mat4, kBoneCount> lastPose_{};
};

}  // namespace engine
