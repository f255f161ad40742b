// The camera shake: slow motion, jitter on the first two rotation components, overlapping runs and
// runs that end with the object that launched them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ArmScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/arm/CameraShake.h"

namespace {

using arm_test::kFrame;

// Stands in for the arm: shake runs belong to the component that launches them.
class Launcher : public engine::Component {};

class CameraShaking : public testing::Test {
 protected:
  CameraShaking() {
    engine::log::setConsoleEnabled(false);
    camera.transform().setLocalRotation(engine::math::euler({10.0f, 30.0f, 5.0f}));
    eng.time().onTimeScaleChanged = [this](float from, float to) { scaleChanges.emplace_back(from, to); };
    frames(1);  // the shake records its start values
  }
  void frames(int n) { eng.runFrames(n); }
  void launch(Launcher& by, float duration, float magnitude = 0.3f) {
    by.startRoutine(shake.Shake(duration, magnitude));
  }
  Launcher& newLauncher() { return eng.world().createObject("Arm").addComponent<Launcher>(); }
  glm::quat rotation() const { return camera.transform().localRotation(); }
  float timeScale() { return eng.time().timeScale(); }

  engine::Engine eng{arm_test::headlessAt60()};
  engine::Object& camera = eng.world().createObject("Main Camera");
  game::CameraShake& shake = camera.addComponent<game::CameraShake>();
  Launcher& arm = newLauncher();
  std::vector<std::pair<float, float>> scaleChanges;
};

}  // namespace

TEST_F(CameraShaking, ZeroDurationRestoresInTheSameStep) {
  const glm::quat start = rotation();
  launch(arm, 0.0f);
  EXPECT_EQ(scaleChanges, (std::vector<std::pair<float, float>>{{1.0f, 0.2f}, {0.2f, 1.0f}}));
  EXPECT_EQ(rotation(), start);
  EXPECT_EQ(shake.runningShakes(), 0);
}

TEST_F(CameraShaking, OneRunJittersTheFirstTwoComponentsInSlowMotion) {
  const glm::quat base = rotation();
  const float realStart = eng.time().unscaledTime();
  launch(arm, 0.2f);
  int jittered = 0;
  while (shake.runningShakes() > 0) {
    ASSERT_FLOAT_EQ(timeScale(), 0.2f);
    const glm::quat q = rotation();
    // Normalising scales all four components alike: undo it through w, which is never offset.
    const float back = base.w / q.w;
    EXPECT_NEAR(q.z * back, base.z, 1e-5f);
    EXPECT_LE(std::fabs(q.x * back - base.x), 0.3f + 1e-5f);
    EXPECT_LE(std::fabs(q.y * back - base.y), 0.3f + 1e-5f);
    if (!engine::math::approxEqual(q, base)) ++jittered;
    frames(1);
  }
  EXPECT_GT(jittered, 50);
  EXPECT_NEAR(eng.time().unscaledTime() - realStart, 1.0f, 2.0f * kFrame) << "0.2 s at scale 0.2";
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(rotation(), shake.startRotation);
}

TEST_F(CameraShaking, OverlappingRunsKeepSlowMotionUntilTheLastEnds) {
  launch(arm, 0.2f);
  frames(30);  // 0.1 s of scaled time into the first run
  launch(arm, 0.2f);
  ASSERT_EQ(shake.runningShakes(), 2);
  while (shake.runningShakes() == 2) frames(1);

  // The first run has ended: the second keeps the slow motion and the jitter.
  EXPECT_FLOAT_EQ(timeScale(), 0.2f);
  frames(1);
  EXPECT_FALSE(engine::math::approxEqual(rotation(), shake.startRotation));
  while (shake.runningShakes() == 1) {
    EXPECT_FLOAT_EQ(timeScale(), 0.2f);
    frames(1);
  }
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(rotation(), shake.startRotation);
  EXPECT_EQ(scaleChanges.back(), std::make_pair(0.2f, 1.0f));
}

TEST_F(CameraShaking, ARunCutShortWithItsLauncherPutsTheCameraAndTimeScaleBack) {
  launch(arm, 0.2f);
  frames(5);
  ASSERT_FALSE(engine::math::approxEqual(rotation(), shake.startRotation));
  engine::destroy(arm.object());  // the weapon changed mid-hit
  frames(1);
  EXPECT_EQ(shake.runningShakes(), 0);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(rotation(), shake.startRotation);
  const auto changes = scaleChanges.size();
  frames(120);
  EXPECT_EQ(rotation(), shake.startRotation) << "nothing jitters on";
  EXPECT_EQ(scaleChanges.size(), changes);
}

TEST_F(CameraShaking, ACutShortRunLeavesTheSlowMotionToARunStillGoing) {
  Launcher& other = newLauncher();
  launch(arm, 0.2f);
  launch(other, 0.2f);
  frames(5);
  engine::destroy(arm.object());
  frames(1);
  ASSERT_EQ(shake.runningShakes(), 1);
  EXPECT_FLOAT_EQ(timeScale(), 0.2f) << "the other run still shakes";
  while (shake.runningShakes() > 0) frames(1);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(rotation(), shake.startRotation);
}
