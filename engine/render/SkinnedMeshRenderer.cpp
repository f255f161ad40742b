#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"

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
  static const std::array<const char*, kBoneCount> names{"Hips",        "Spine",      "Head",         "LeftArm",
                                                         "LeftForeArm", "RightArm",   "RightForeArm", "LeftUpLeg",
                                                         "LeftLeg",     "RightUpLeg", "RightLeg"};
  return names;
}

const std::array<const char*, SkinnedMeshRenderer::kBoneCount>& SkinnedMeshRenderer::ragdollPartNames() {
  static const std::array<const char*, kBoneCount> names{"pelvis",     "spine",      "head",       "upperArm.L",
                                                         "lowerArm.L", "upperArm.R", "lowerArm.R", "upperLeg.L",
                                                         "lowerLeg.L", "upperLeg.R", "lowerLeg.R"};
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
  for (int i = 0; i < kBoneCount; ++i) {
    Object* bone = findDescendant(searchRoot, boneNames()[i]);
    if (!bone) bone = findDescendant(searchRoot, ragdollPartNames()[i]);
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
  // Each limb runs from `a` (the end toward the body) to `b`, in world space at the rest pose. A
  // bone with a capsule collider (the shared ragdoll) gives its limb exactly; otherwise the limb
  // joins the bone to the next one down the chain.
  struct Limb {
    glm::vec3 a, b;
    float radius;
  };
  const float height = glm::length(p[Head] - p[Hips]) * 2.2f + 1e-3f;
  const float torso = 0.075f * height, arm = 0.035f * height, leg = 0.042f * height;
  auto extend = [&](int parent, int bone) { return p[bone] + (p[bone] - p[parent]) * 0.9f; };
  std::array<Limb, kBoneCount> limbs{{
      {p[Hips], p[Spine], torso},
      {p[Spine], p[Head], torso},
      {p[Head], p[Head], 0.1f * height},
      {p[LeftArm], p[LeftForeArm], arm},
      {p[LeftForeArm], extend(LeftArm, LeftForeArm), arm * 0.9f},
      {p[RightArm], p[RightForeArm], arm},
      {p[RightForeArm], extend(RightArm, RightForeArm), arm * 0.9f},
      {p[LeftUpLeg], p[LeftLeg], leg},
      {p[LeftLeg], extend(LeftUpLeg, LeftLeg), leg * 0.9f},
      {p[RightUpLeg], p[RightLeg], leg},
      {p[RightLeg], extend(RightUpLeg, RightLeg), leg * 0.9f},
  }};
  const int towardBody[kBoneCount] = {Spine,    Hips, Spine,     Spine, LeftArm,   Spine,
                                      RightArm, Hips, LeftUpLeg, Hips,  RightUpLeg};
  // Over the shared ragdoll each limb runs from its joint with the body to the joint of the next
  // part down the chain (or to its collider's far end), so that neighbours share the joint's point
  // and their rounded ends meet there however the joint bends.
  const int nextDown[kBoneCount] = {-1, Head, -1, LeftForeArm, -1, RightForeArm, -1, LeftLeg, -1, RightLeg, -1};
  std::array<std::optional<glm::vec3>, kBoneCount> joint{};
  for (int i = 0; i < kBoneCount; ++i) {
    if (const auto* j = bones[i]->getComponent<CharacterJoint>()) {
      joint[i] = glm::vec3(bind[i] * glm::vec4(j->anchor() * bones[i]->transform().lossyScale(), 1.0f));
    }
  }
  for (int i = 0; i < kBoneCount; ++i) {
    const auto* capsule = bones[i]->getComponent<CapsuleCollider>();
    if (!capsule) continue;
    const glm::vec3 scale = bones[i]->transform().lossyScale();
    glm::vec3 axis(0.0f);
    axis[std::clamp(capsule->direction(), 0, 2)] = 1.0f;
    const float colliderRadius =
        capsule->radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float half = std::max(0.0f, capsule->height() * 0.5f - capsule->radius());
    glm::vec3 a = glm::vec3(bind[i] * glm::vec4((capsule->center() - axis * half) * scale, 1.0f));
    glm::vec3 b = glm::vec3(bind[i] * glm::vec4((capsule->center() + axis * half) * scale, 1.0f));
    const glm::vec3 body = p[towardBody[i]];
    if (glm::length(b - body) < glm::length(a - body)) std::swap(a, b);
    // Slimmer than the collider: a stickman, not a mannequin.
    const float radius = i == Head ? colliderRadius * 1.15f : colliderRadius * (i == Hips || i == Spine ? 0.8f : 0.85f);
    if (i != Head && i != Hips && joint[i]) {
      const glm::vec3 tip = b + glm::normalize(b - a + glm::vec3(1e-6f)) * (colliderRadius - radius);
      const int down = nextDown[i];
      a = *joint[i];
      b = down >= 0 && joint[down] ? *joint[down] : tip;
    }
    limbs[i] = {a, b, radius};
  }
  const glm::vec3 neck = limbs[Spine].b;
  const glm::vec3 facing = glm::normalize(glm::vec3(bind[Hips] * glm::vec4(0, 0, 1, 0)) + glm::vec3(0, 1e-6f, 0));
  const bool headFromCollider = bones[Head]->getComponent<CapsuleCollider>() != nullptr;
  const float headRadius = limbs[Head].radius;
  const glm::vec3 up = glm::normalize(p[Head] - p[Spine]);
  const glm::vec3 headCentre =
      headFromCollider ? (limbs[Head].a + limbs[Head].b) * 0.5f : p[Head] + up * headRadius * 0.9f;
  // The same figure twice: as it is seen, and coarser for the light's depth map, where the
  // shadow's soft edge hides the difference and each triangle costs a software rasteriser as much
  // as it does on screen. The coarse limbs lie inside the fine ones, so a body never shadows itself
  // where it is lit.
  auto build = [&](bool coarse) {
    auto mesh = std::make_shared<Mesh>();
    mesh->closed = true;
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
    // Few sides per limb: a stickman is small on screen, and fifteen of them must stay cheap to
    // draw. Odd counts in the coarse body keep a limb's shadow about as wide whichever way it turns.
    const int limbSides = coarse ? 5 : 6, trunkSides = coarse ? 7 : 10;
    auto capsule = [&](int bone, glm::vec3 a, glm::vec3 b, float radius, int sides) {
      emit(bone, [&](MeshBuilder& m) { m.capsule(a, b, radius, bone, 0.75f, sides); });
    };
    for (int i = 0; i < kBoneCount; ++i) {
      if (i == Head) continue;
      capsule(i, limbs[i].a, limbs[i].b, limbs[i].radius, i == Hips || i == Spine ? trunkSides : limbSides);
    }
    // Collar bones and hips join the limbs to the trunk.
    auto onSpine = [&](glm::vec3 q) {
      const glm::vec3 d = limbs[Spine].b - limbs[Spine].a;
      const float t = glm::clamp(glm::dot(q - limbs[Spine].a, d) / std::max(glm::dot(d, d), 1e-8f), 0.0f, 1.0f);
      return limbs[Spine].a + d * t;
    };
    capsule(Spine, onSpine(limbs[LeftArm].a), limbs[LeftArm].a, limbs[LeftArm].radius, limbSides);
    capsule(Spine, onSpine(limbs[RightArm].a), limbs[RightArm].a, limbs[RightArm].radius, limbSides);
    capsule(Hips, limbs[Hips].a, limbs[LeftUpLeg].a, limbs[LeftUpLeg].radius, limbSides);
    capsule(Hips, limbs[Hips].a, limbs[RightUpLeg].a, limbs[RightUpLeg].radius, limbSides);
    // Hands and feet: a ball at each wrist, a short foot pointing the way the body faces.
    for (int hand : {LeftForeArm, RightForeArm}) {
      emit(hand,
           [&](MeshBuilder& m) { m.sphere(limbs[hand].b, limbs[hand].radius * 1.35f, hand, 0.75f, coarse ? 6 : 8); });
    }
    for (int foot : {LeftLeg, RightLeg}) {
      const float r = limbs[foot].radius * 0.95f;
      const glm::vec3 heel = limbs[foot].b;
      capsule(foot, heel, heel + facing * r * 2.2f, r, limbSides);
    }
    // The neck joins the trunk's top to the head's own centre, so a nodding head stays on it.
    capsule(Head, neck, headCentre, limbs[Spine].radius * 0.45f, limbSides);
    emit(Head, [&](MeshBuilder& m) { m.sphere(headCentre, headRadius, Head, 0.35f, coarse ? 10 : 14); });
    return std::shared_ptr<const Mesh>(std::move(mesh));
  };
  mesh_ = build(false);
  shadowMesh_ = build(true);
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
  item.shadowMesh = shadowMesh_;
  item.firstBone = static_cast<int>(context.list.bones.size());
  item.boneCount = kBoneCount;
  item.model = lastPose_[Hips];
  item.thinWeight = getBlendShapeWeight(0);
  context.list.bones.insert(context.list.bones.end(), lastPose_.begin(), lastPose_.end());
  context.list.meshes.push_back(std::move(item));
}

}  // namespace engine
