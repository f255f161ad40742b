// The weapon templates as shipped: they load, their lengthVar matches their arm models, and every
// arm's fist reaches the aim point when the punch is fully out.
#include "ArmScene.h"
#include "engine/physics/BoxCollider.h"
#include "game/arm/PunchFollowBeam.h"
#include "game/arm/PunchFollowScript.h"
#include "game/flow/WeaponData.h"

namespace {

// Each parameter is a template name, and each case builds its weapon in a fresh engine and world.
// The constructor only stores the load report; the test asserts on it first, before it looks up a
// template.
class WeaponTemplates : public arm_test::ArmScene, public testing::WithParamInterface<const char*> {
 protected:
  WeaponTemplates() {
    report = arm_test::loadWeaponTemplates(eng);
    // Something to punch: a wall 8 units ahead of the camera.
    engine::Object& wall = eng.world().createObject("Wall");
    // The wall is 1 unit deep, so a centre 8.5 units ahead puts its near face at 8, z = -6, where
    // the test expects the aim point.
    wall.transform().setPosition(arm_test::kCameraPosition + glm::vec3(0.0f, 0.0f, 8.5f));
    wall.addComponent<engine::BoxCollider>().setSize({20.0f, 20.0f, 1.0f});
  }
  engine::Object& build(const char* name) {
    const engine::Object* weapon = eng.templates().find(name);
    EXPECT_NE(weapon, nullptr) << name;
    return eng.templates().instantiate(*weapon, {0.0f, 1.21f, -10.0f}, glm::quat(1, 0, 0, 0));
  }
  engine::ContentReport report;
};

// The object that follows an arm's tip (a fist, or a beam's spark, which follows while holding).
engine::Object* fistOf(engine::Object& weapon, const game::ArmController& arm) {
  const engine::Object* tip = arm.object().findChild("Tip");
  // Matches on the identity of the followed object, not on names. Fists are searched first, so a
  // beam follower is returned only when no PunchFollowScript targets this tip.
  for (auto* follower : weapon.getComponentsInChildren<game::PunchFollowScript>())
    if (follower->target.get() == tip) return &follower->object();
  for (auto* follower : weapon.getComponentsInChildren<game::PunchFollowBeam>())
    if (follower->target.get() == tip) return &follower->object();
  return nullptr;
}

}  // namespace

TEST_P(WeaponTemplates, TheFistReachesTheAimPoint) {
  ASSERT_TRUE(report.ok()) << report.errors.front();
  engine::Object& weapon = build(GetParam());
  auto* data = weapon.getComponent<game::WeaponData>();
  ASSERT_TRUE(data && data->controller) << "the catalogue needs the weapon's arm";
  const auto arms = weapon.getComponentsInChildren<game::ArmController>();
  for (const auto* arm : arms) {
    const engine::Object* tip = arm->object().findChild("Tip");
    ASSERT_NE(tip, nullptr) << arm->object().name();
    // The ratio makes the stretch land on the aim point. With a rest scale of 1 and the tip at
    // local z = 0.5, lengthVar is 2; an aim point 6 units away gives a z scale of 12, and the tip
    // then lies 12 * 0.5 = 6 units out.
    EXPECT_NEAR(arm->lengthVar, arm->transform().localScale().z / tip->transform().localPosition().z, 1e-4f)
        << arm->object().name() << ": lengthVar is the rest z scale over the model's length";
    // The mask holds one bit per layer: an arm on layer 8 needs bit 256 clear.
    EXPECT_EQ(arm->targetLayerMask & (1 << arm->object().layer()), 0) << "the aim ray must not hit the arm itself";
    EXPECT_TRUE(arm->crosshair) << arm->object().name();
  }

  frames(1);
  // Off the screen centre, so an arm that merely punched straight ahead would miss.
  const glm::vec2 aim{760.0f, 300.0f};
  press(aim);
  frames(10);
  // A weapon may hold several arms. The one named by WeaponData supplies the aim point that every
  // fist is measured against below.
  const game::ArmController& working = *data->controller;
  EXPECT_TRUE(working.crosshair->activeSelf());
  EXPECT_EQ(working.crosshair->transform().position(), working.targetPosition);
  EXPECT_NEAR(working.targetPosition.z, arm_test::kCameraPosition.z + 8.0f, 1e-3f) << "on the wall";
  release(aim);
  ASSERT_GT(framesUntil([&] {
              // Waits for the slowest arm, since one that is still extending keeps the condition
              // false.
              for (const auto* arm : arms)
                if (arm->isExtending) return false;
              return true;
            }),
            0);
  frames(2);  // the fists follow in the next physics step
  for (const auto* arm : arms) {
    engine::Object* fist = fistOf(weapon, *arm);
    ASSERT_NE(fist, nullptr) << arm->object().name();
    // The tolerance leaves room for the end of the extension, which stops once the scale is within
    // 0.1 of its goal: with a tip at local z = 0.5 that is up to 0.05 units short.
    EXPECT_LT(glm::distance(fist->transform().position(), working.targetPosition), 0.1f) << arm->object().name();
  }
}

// The name generator drops the 8 characters of "weapons/", because a test name may not contain a
// slash; "weapons/punch" becomes "punch".
INSTANTIATE_TEST_SUITE_P(Weapons, WeaponTemplates, testing::Values("weapons/punch", "weapons/beam", "weapons/tentacle"),
                         [](const auto& info) { return std::string(info.param).substr(8); });

// A hit's shake stays readable: between any two frames of a shake (each draws its jitter afresh, up
// to the magnitude on the first two rotation components) no point near the middle of the view moves
// by more than about 2 % of the screen's height, upright or turned, with every weapon's arms.
TEST(WeaponShake, NoFrameToFrameJumpPassesTwoPercentOfTheScreenHeight) {
  engine::Engine eng;
  const engine::ContentReport report = arm_test::loadWeaponTemplates(eng);
  ASSERT_TRUE(report.ok()) << report.errors.front();
  const engine::Quat base = engine::math::euler({9.0f, 0.0f, 0.0f});  // the play camera's tilt
  int arms = 0;
  for (const std::string& name : eng.templates().names()) {
    const engine::Object* weapon = eng.templates().find(name);
    if (!weapon || !weapon->getComponent<game::WeaponData>()) continue;
    for (const auto* arm : weapon->getComponentsInChildren<game::ArmController>(true)) {
      ++arms;
      const float m = arm->camShakeMagnitude;
      std::vector<engine::Quat> extremes;
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
          extremes.push_back(glm::normalize(engine::Quat(base.w, base.x + sx * m, base.y + sy * m, base.z)));
      for (const glm::ivec2 screen : {glm::ivec2{720, 1280}, glm::ivec2{1280, 720}}) {
        const float aspect = static_cast<float>(screen.x) / screen.y;
        // Portrait screens narrower than the camera's least aspect widen the vertical view (Camera.h).
        const float tanY = std::tan(glm::radians(30.0f)) * std::max(1.0f, 0.5625f / aspect);
        const float tanX = tanY * aspect;
        auto pixels = [&](const engine::Quat& q, glm::vec3 world) {
          const glm::vec3 l = glm::inverse(q) * world;
          return glm::vec2(l.x / (l.z * tanX), l.y / (l.z * tanY)) * 0.5f * glm::vec2(screen);
        };
        float worst = 0.0f;
        for (const glm::vec2 ndc : {glm::vec2{0.0f, 0.0f}, glm::vec2{0.5f, 0.5f}, glm::vec2{-0.5f, -0.5f}}) {
          const glm::vec3 world = base * glm::vec3(ndc.x * tanX, ndc.y * tanY, 1.0f) * 10.0f;
          for (const engine::Quat& a : extremes)
            for (const engine::Quat& b : extremes)
              worst = std::max(worst, glm::distance(pixels(a, world), pixels(b, world)));
        }
        EXPECT_LE(worst, 0.021f * screen.y) << name << " / " << arm->object().name() << ": a jump of " << worst
                                            << " px on a " << screen.x << " x " << screen.y << " screen";
      }
    }
  }
  EXPECT_GE(arms, 9);
}
