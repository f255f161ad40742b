// Every pose a stickman is drawn in, its stances and its reactions, sampled on the shared rig
// through the animator: the limbs stay joined at every joint, and no arm ever swings out sideways
// toward a T-pose. The stances also keep every joint within the ragdoll's limits, so that the
// bodies can be given them as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <glm/gtx/vector_angle.hpp>
#include <map>

#include "OpponentFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/render/Animator.h"

namespace {

using opponents_test::OpponentFixture;

// The drawn poses, by asset name ("enemies/stances/idle", "enemies/reactions/flinch").
std::vector<std::string> shippedEnemyClips() {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(opponents_test::kContent) / "animations";
  std::vector<std::string> names;
  for (const char* folder : {"enemies/stances", "enemies/reactions"})
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".json") continue;
      names.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
    }
  std::sort(names.begin(), names.end());
  return names;
}

class EnemyPoses : public OpponentFixture {
 protected:
  struct Joint {
    const engine::CharacterJoint* joint;
    engine::Object* child;
    engine::Object* parent;
    glm::vec3 inParent;  // the joint's point in the parent's frame, at rest
  };

  void SetUp() override {
    quietLevel();
    enemyObject = &enemy({0, 0, 0}).object();
    frames(1);  // set-up
    animator = enemyObject->getComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
  }

  // The rig as the template builds it, before any clip moved it.
  std::vector<Joint> restJoints() {
    engine::Object& fresh = piece("enemies/stickman", {5, 0, 0}, 180.0f);
    std::map<std::string, engine::Object*> freshBones;
    std::function<void(engine::Object&)> gather = [&](engine::Object& o) {
      freshBones[o.name()] = &o;
      for (const auto& child : o.children()) gather(*child);
    };
    gather(fresh);
    std::vector<Joint> joints;
    for (engine::CharacterJoint* joint : enemyObject->getComponentsInChildren<engine::CharacterJoint>()) {
      engine::Object& child = joint->object();
      engine::Object* parent = child.parent();
      const engine::Transform& c = freshBones.at(child.name())->transform();
      const engine::Transform& p = freshBones.at(parent->name())->transform();
      const glm::vec3 world = c.localToWorldMatrix() * glm::vec4(joint->anchor(), 1.0f);
      joints.push_back(
          {joint, &child, parent, glm::vec3(glm::inverse(p.localToWorldMatrix()) * glm::vec4(world, 1.0f))});
    }
    engine::destroy(fresh);
    return joints;
  }

  // How far past its limits a joint is bent: 1 at the swing cone's edge (an ellipse of the two
  // swing limits) or at a twist limit.
  static float limitUse(const Joint& j) {
    const glm::quat relative =
        glm::inverse(j.parent->transform().rotation()) * j.child->transform().rotation();  // identity at rest
    const glm::vec3 a = glm::normalize(j.joint->axis()), s = glm::normalize(j.joint->swingAxis());
    const glm::vec3 b = relative * a;
    const float swing = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    glm::quat swingRotation(1, 0, 0, 0);
    float s1 = 0.0f, s2 = 0.0f;
    if (swing > 1e-3f) {
      const glm::vec3 k = glm::normalize(glm::cross(a, b));
      s1 = swing * glm::dot(k, s);
      s2 = swing * glm::dot(k, glm::cross(a, s));
      swingRotation = glm::angleAxis(glm::radians(swing), k);
    }
    const glm::vec3 twisted = (glm::inverse(swingRotation) * relative) * s;
    const float twist = glm::degrees(std::atan2(glm::dot(a, glm::cross(s, twisted)), glm::dot(s, twisted)));
    const float twistLimit = std::max(std::abs(j.joint->lowTwistLimit()), std::abs(j.joint->highTwistLimit()));
    const float cone = std::sqrt(s1 * s1 / (j.joint->swing1Limit() * j.joint->swing1Limit()) +
                                 s2 * s2 / (j.joint->swing2Limit() * j.joint->swing2Limit()));
    return std::max(cone, twistLimit > 0.0f ? std::abs(twist) / twistLimit : 0.0f);
  }

  static glm::vec3 jointPoint(const Joint& j) {
    return j.child->transform().localToWorldMatrix() * glm::vec4(j.joint->anchor(), 1.0f);
  }

  engine::Object* enemyObject = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(EnemyPoses, EveryShippedClipKeepsTheLimbsJoinedAndTheArmsOffATPose) {
  const std::vector<Joint> joints = restJoints();
  ASSERT_EQ(joints.size(), 10u) << "the shared ragdoll's ten joints";
  auto joint = [&](const std::string& child) {
    for (const Joint& j : joints)
      if (j.child->name() == child) return j;
    ADD_FAILURE() << "no joint on " << child;
    return joints.front();
  };
  const std::vector<std::string> clips = shippedEnemyClips();
  ASSERT_GE(clips.size(), 9u) << "four stances and five reactions";
  for (const std::string& name : clips) {
    auto clip = eng.assets().find<engine::AnimationClip>(name);
    ASSERT_TRUE(clip) << name << " did not load";
    animator->setClipOverride("Action", clip);
    ASSERT_TRUE(animator->play("Idle"));
    const bool standsInIt = name.find("/reactions/") == std::string::npos;
    float worstGap = 0.0f, closestToT = 180.0f, worstLimit = 0.0f;
    std::string worstJoint, mostBent;
    const int samples = static_cast<int>(clip->length * 60.0f) + 1;
    for (int frame = 0; frame < samples; ++frame) {
      frames(1);
      for (const Joint& j : joints) {
        const glm::vec3 onParent = j.parent->transform().localToWorldMatrix() * glm::vec4(j.inParent, 1.0f);
        const float gap = glm::distance(jointPoint(j), onParent);
        if (gap > worstGap) worstGap = gap, worstJoint = j.child->name();
        if (const float use = limitUse(j); use > worstLimit) worstLimit = use, mostBent = j.child->name();
      }
      // An arm's angle from the sideways line out of its shoulder (90 hangs or points ahead, 0 is a T).
      const engine::Transform& spine = joint("upperArm.L").parent->transform();
      for (auto [upper, lower, outward] : {std::tuple{"upperArm.L", "lowerArm.L", glm::vec3(-1, 0, 0)},
                                           std::tuple{"upperArm.R", "lowerArm.R", glm::vec3(1, 0, 0)}}) {
        const glm::vec3 arm = glm::normalize(jointPoint(joint(lower)) - jointPoint(joint(upper)));
        const glm::vec3 side = glm::normalize(spine.rotation() * outward);
        closestToT = std::min(closestToT, glm::degrees(glm::angle(arm, side)));
      }
    }
    EXPECT_LT(worstGap, 0.01f) << name << " pulls " << worstJoint << " off its joint by " << worstGap << " m";
    EXPECT_GT(closestToT, 35.0f) << name << " swings an arm to " << closestToT << "° from straight out sideways";
    if (standsInIt) {
      EXPECT_LT(worstLimit, 1.02f) << name << " bends " << mostBent << " to " << worstLimit << " of its joint's limit";
    }
  }
}

}  // namespace
