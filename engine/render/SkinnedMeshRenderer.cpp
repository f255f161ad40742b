#include "engine/render/SkinnedMeshRenderer.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_COMPONENT(SkinnedMeshRenderer)

namespace {

enum Bone { Hips, Spine, Head, LeftArm, LeftForeArm, RightArm, RightForeArm, LeftUpLeg, LeftLeg, RightUpLeg, RightLeg };

// Position and rotation only: a bone's scale must not stretch the limb drawn over it.
glm::mat4 poseOf(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

Object* findDescendant(Object& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (const auto& child : root.children()) {
    if (Object* found = findDescendant(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

const std::array<const char*, SkinnedMeshRenderer::kBoneCount>& SkinnedMeshRenderer::boneNames() {
  static const std::array<const char*, kBoneCount> names{"Hips",      "Spine",       "Head",      "LeftArm",
                                                         "LeftForeArm", "RightArm",  "RightForeArm", "LeftUpLeg",
                                                         "LeftLeg",   "RightUpLeg",  "RightLeg"};
  return names;
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
  if (index < 0 || index >= static_cast<int>(blendShapeWeights.size())) return 0.0f;
  return blendShapeWeights[index];
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) return;
  if (static_cast<int>(blendShapeWeights.size()) <= index) blendShapeWeights.resize(index + 1, 0.0f);
  blendShapeWeights[index] = weight;
}

bool SkinnedMeshRenderer::resolveBones() {
  if (bones.size() >= static_cast<std::size_t>(kBoneCount)) return true;
  Object& searchRoot = object().parent() ? *object().parent() : object();
  std::vector<Ref<Object>> found;
  for (const char* name : boneNames()) {
    Object* bone = findDescendant(searchRoot, name);
    if (!bone) return false;
    found.emplace_back(bone);
  }
  bones = std::move(found);
  return true;
}

void SkinnedMeshRenderer::buildMesh() {
  std::array<glm::mat4, kBoneCount> bind{};
  std::array<glm::vec3, kBoneCount> p{};
  for (int i = 0; i < kBoneCount; ++i) {
    bind[i] = poseOf(bones[i]->transform());
    p[i] = glm::vec3(bind[i][3]);
  }
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder builder(*mesh);
  // Shapes are laid out in world space at the rest pose, then moved into the space of their bone.
  auto emit = [&](int bone, const std::function<void(MeshBuilder&)>& shape) {
    const std::size_t first = mesh->vertices.size();
    shape(builder);
    const glm::mat4 toBone = glm::inverse(bind[bone]);
    for (std::size_t v = first; v < mesh->vertices.size(); ++v) {
      MeshVertex& vertex = mesh->vertices[v];
      vertex.position = glm::vec3(toBone * glm::vec4(vertex.position, 1.0f));
      vertex.normal = glm::vec3(toBone * glm::vec4(vertex.normal, 0.0f));
    }
  };
  // Few sides per limb: a stickman is small on screen, and fifteen of them must stay cheap to draw.
  auto limb = [&](int bone, glm::vec3 a, glm::vec3 b, float radius, int sides = 6) {
    emit(bone, [&](MeshBuilder& m) { m.capsule(a, b, radius, bone, 0.75f, sides); });
  };
  auto extend = [&](int parent, int bone) {
    // A last limb segment continues its parent's direction for as long again.
    return p[bone] + (p[bone] - p[parent]) * 0.9f;
  };
  const float height = glm::length(p[Head] - p[Hips]) * 2.2f + 1e-3f;
  const float torso = 0.075f * height, arm = 0.035f * height, leg = 0.042f * height;
  limb(Hips, p[Hips], p[Spine], torso, 10);
  limb(Spine, p[Spine], p[Head], torso, 10);
  limb(Spine, p[Head], p[LeftArm], arm);
  limb(Spine, p[Head], p[RightArm], arm);
  limb(Hips, p[Hips], p[LeftUpLeg], leg);
  limb(Hips, p[Hips], p[RightUpLeg], leg);
  limb(LeftArm, p[LeftArm], p[LeftForeArm], arm);
  limb(LeftForeArm, p[LeftForeArm], extend(LeftArm, LeftForeArm), arm * 0.9f);
  limb(RightArm, p[RightArm], p[RightForeArm], arm);
  limb(RightForeArm, p[RightForeArm], extend(RightArm, RightForeArm), arm * 0.9f);
  limb(LeftUpLeg, p[LeftUpLeg], p[LeftLeg], leg);
  limb(LeftLeg, p[LeftLeg], extend(LeftUpLeg, LeftLeg), leg * 0.9f);
  limb(RightUpLeg, p[RightUpLeg], p[RightLeg], leg);
  limb(RightLeg, p[RightLeg], extend(RightUpLeg, RightLeg), leg * 0.9f);
  const float headRadius = 0.1f * height;
  const glm::vec3 up = glm::normalize(p[Head] - p[Spine]);
  emit(Head, [&](MeshBuilder& m) { m.sphere(p[Head] + up * headRadius * 0.9f, headRadius, Head, 0.35f, 14); });
  mesh_ = std::move(mesh);
  lastPose_ = bind;
}

void SkinnedMeshRenderer::collect(DrawContext& context) {
  MeshDraw item = itemFromMaterial();
  if (item.dissolve >= 1.0f) return;
  if (!mesh_) {
    if (!resolveBones()) return;
    for (int i = 0; i < kBoneCount; ++i) {
      if (!bones[i]) return;
    }
    buildMesh();
  }
  // A destroyed bone leaves its limb where it was last seen.
  for (int i = 0; i < kBoneCount; ++i) {
    if (i < static_cast<int>(bones.size()) && bones[i]) lastPose_[i] = poseOf(bones[i]->transform());
  }
  item.mesh = mesh_;
  item.firstBone = static_cast<int>(context.list.bones.size());
  item.boneCount = kBoneCount;
  item.model = lastPose_[Hips];
  item.thinWeight = getBlendShapeWeight(0);
  context.list.bones.insert(context.list.bones.end(), lastPose_.begin(), lastPose_.end());
  context.list.meshes.push_back(std::move(item));
}

}  // namespace engine
