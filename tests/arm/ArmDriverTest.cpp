// The frame driver: the press-release-hold-retract cycle and its timings, interrupted punches, taps
// and the preview cycle.
#include <cmath>

#include "ArmScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

using arm_test::kFrame;
using arm_test::kScreenCentre;

namespace {

const glm::vec3 kShoulder{0.5f, 1.0f, -10.0f};
// Straight ahead, nothing to hit: the aim plane 10 units in front of the camera.
const glm::vec3 kPlanePoint{0.0f, 2.0f, -4.0f};

class ArmDriver : public arm_test::ArmScene {
 protected:
  ArmDriver() : arm(makeArm(kShoulder)) {
    arm.shakeIntensity = 0.0f;
    frames(1);  // set-up
  }
  engine::Object& crosshair() { return *arm.crosshair; }
  float scaleZ() const { return arm.transform().localScale().z; }
  // Aims at the centre for a few frames and lets go; returns after the release frame.
  void aimAndRelease() {
    press();
    frames(5);
    release();
    frames(1);
  }
  game::ArmController& arm;
};

// Extending closes 1/12 of the remaining gap per frame at 60 fps; the number of frames until the gap
// drops below 0.1, worked out the same way by hand.
int extendingFramesFor(float from, float to) {
  int n = 0;
  for (float z = from; std::fabs(to - z) >= 0.1f; ++n) z += (to - z) * (5.0f * kFrame);
  return n;
}

}  // namespace

TEST_F(ArmDriver, PunchCycleAt60FramesPerSecond) {
  press();
  frames(1);
  EXPECT_TRUE(arm.isFollowingMouse);
  EXPECT_TRUE(crosshair().activeSelf());
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, kPlanePoint));
  frames(4);
  release();
  frames(1);

  // Release: Extending, toward the frozen aim point, one twelfth of the gap in the first frame.
  ASSERT_TRUE(arm.isExtending);
  EXPECT_FALSE(arm.isFollowingMouse);
  const float reachZ = glm::length(kPlanePoint - kShoulder) / 1.0f * arm.lengthVar;
  EXPECT_NEAR(scaleZ(), 1.0f + (reachZ - 1.0f) / 12.0f, 1e-4f);
  EXPECT_FLOAT_EQ(arm.transform().localScale().x, 1.0f);
  const int extending = framesUntil([&] { return !arm.isExtending; });
  EXPECT_EQ(extending + 1, extendingFramesFor(1.0f, reachZ));
  EXPECT_LT(std::fabs(scaleZ() - reachZ), 0.1f);
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, kPlanePoint)) << "the aim point is frozen";

  // Holding: the crosshair goes, the stay routine runs stayTime of scaled time.
  EXPECT_FALSE(crosshair().activeSelf());
  EXPECT_TRUE(arm.stayCoroutine);
  EXPECT_FALSE(arm.isRetracting);
  const float holdStart = eng.time().time();
  ASSERT_GT(framesUntil([&] { return arm.isRetracting; }), 0);
  EXPECT_NEAR(eng.time().time() - holdStart, arm.stayTime, kFrame);
  EXPECT_FALSE(arm.stayCoroutine) << "a routine that ran to its end clears its handle";

  // Retracting: the rotation waits rotationResetDelay of retraction, the scale returns at once.
  const glm::quat punchRotation = arm.transform().rotation();
  int untouched = 0;
  while (arm.isRetracting && arm.transform().rotation() == punchRotation) {
    ++untouched;
    frames(1);
  }
  EXPECT_NEAR(untouched * kFrame, arm.rotationResetDelay, 1.5f * kFrame);
  ASSERT_GT(framesUntil([&] { return glm::distance(arm.transform().localScale(), arm.initialScale) < 0.1f; }), 0);
  EXPECT_GE(engine::math::angle(arm.transform().rotation(), arm.initialRotation), 0.1f);
  EXPECT_TRUE(arm.isRetracting) << "the scale is back before the rotation: rest needs both";

  ASSERT_GT(framesUntil([&] { return !arm.isRetracting; }), 0);
  EXPECT_LT(engine::math::angle(arm.transform().rotation(), arm.initialRotation), 0.1f);
  EXPECT_LT(glm::distance(arm.transform().localScale(), arm.initialScale), 0.1f);
  EXPECT_FALSE(arm.isExtending || arm.isFollowingMouse || arm.stayCoroutine);
}

struct HoldCase {
  float timeScale;
  float realSeconds;  // of holding with the default stayTime 0.2
};

class ArmHolding : public ArmDriver, public testing::WithParamInterface<HoldCase> {};

TEST_P(ArmHolding, HoldsStayTimeOfScaledTime) {
  aimAndRelease();
  ASSERT_GT(framesUntil([&] { return !arm.isExtending; }), 0);
  eng.time().setTimeScale(GetParam().timeScale);
  const float realStart = eng.time().unscaledTime();
  ASSERT_GT(framesUntil([&] { return arm.isRetracting; }), 0);
  EXPECT_NEAR(eng.time().unscaledTime() - realStart, GetParam().realSeconds, 1.5f * kFrame);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ArmHolding, testing::Values(HoldCase{1.0f, 0.2f}, HoldCase{0.2f, 1.0f}));

TEST_F(ArmDriver, PressWhileHoldingStopsTheStayRoutine) {
  engine::LogCapture log;
  aimAndRelease();
  ASSERT_GT(framesUntil([&] { return !arm.isExtending; }), 0);
  ASSERT_GT(scaleZ(), 2.0f);

  press();
  frames(1);
  EXPECT_EQ(log.count("StoppingCorotine"), 1u);
  EXPECT_EQ(arm.transform().localScale(), arm.initialScale) << "a press snaps back to the rest scale";
  EXPECT_TRUE(arm.isFollowingMouse);
  frames(60);
  EXPECT_FALSE(arm.isRetracting) << "the stopped routine never starts the retraction";

  // The handle still names the stopped routine: a press during the next extension reports again.
  release();
  frames(1);
  ASSERT_TRUE(arm.isExtending);
  press();
  frames(1);
  EXPECT_EQ(log.count("StoppingCorotine"), 2u);

  // A punch that runs to rest clears the handle: the next press is silent.
  release();
  ASSERT_GT(framesUntil([&] { return arm.isRetracting; }), 0);
  ASSERT_GT(framesUntil([&] { return !arm.isRetracting; }), 0);
  press();
  frames(1);
  EXPECT_EQ(log.count("StoppingCorotine"), 2u);
}

TEST_F(ArmDriver, PressWhileRetractingAimsAgainFromNoAimPoint) {
  aimAndRelease();
  ASSERT_GT(framesUntil([&] { return arm.isRetracting; }), 0);
  frames(40);  // past the rotation-reset delay: the arm is turning back
  ASSERT_TRUE(arm.isRetracting);
  press(glm::vec2(100.0f, 100.0f));
  frames(1);
  EXPECT_FALSE(arm.isRetracting);
  EXPECT_EQ(arm.transform().localScale(), arm.initialScale) << "the scale snaps back at once";
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, planePoint({100.0f, 100.0f})))
      << "the new aim point is taken at once, not glided to";
}

TEST_F(ArmDriver, TapShorterThanAFrameGoesStraightToExtending) {
  press();
  release();
  frames(1);
  EXPECT_TRUE(arm.isExtending);
  EXPECT_FALSE(arm.isFollowingMouse);
  EXPECT_EQ(arm.targetPosition, glm::vec3(0.0f)) << "no aiming frame ran: no aim point";
  EXPECT_TRUE(engine::math::approxEqual(arm.transform().forward(), glm::normalize(-kShoulder)))
      << "so the arm punches toward the world origin";
}

TEST_F(ArmDriver, ReleaseWhileEatingDoesNothing) {
  press();
  frames(2);
  arm.eatPerson = true;
  release();
  frames(1);
  EXPECT_TRUE(arm.isFollowingMouse);
  EXPECT_FALSE(arm.isExtending);
  press();
  frames(1);
  EXPECT_FALSE(arm.eatPerson) << "the next press clears it";
}

class ArmPreview : public arm_test::ArmScene {
 protected:
  ArmPreview() : arm(makeArm(kShoulder)) {
    arm.previewMode = true;
    marker.transform().setPosition({900.0f, 500.0f, 0.0f});
  }
  game::ArmController& arm;
};

TEST_F(ArmPreview, PunchesByItselfEveryThreeSecondsIgnoringTouches) {
  frames(1);
  ASSERT_TRUE(arm.isFollowingMouse) << "a preview arm presses in its first frame";
  EXPECT_TRUE(arm.followTarget);
  const glm::vec3 markerAim = arm.targetPosition;
  EXPECT_TRUE(engine::math::approxEqual(markerAim, planePoint({900.0f, 500.0f})))
      << "it aims at the marker's position read as pixels";

  const float pressedAt = eng.time().time();
  release();  // real touches change nothing in preview
  frames(10);
  EXPECT_TRUE(arm.isFollowingMouse);

  ASSERT_GT(framesUntil([&] { return arm.isExtending; }), 0);
  const float releasedAt = eng.time().time();
  EXPECT_NEAR(releasedAt - pressedAt, 1.0f, 1.5f * kFrame);
  EXPECT_FALSE(arm.followTarget);

  press();
  frames(1);
  EXPECT_FALSE(arm.isFollowingMouse) << "a real press is ignored";
  ASSERT_GT(framesUntil([&] { return arm.isFollowingMouse; }), 0);
  EXPECT_NEAR(eng.time().time() - releasedAt, 2.0f, 1.5f * kFrame);
  ASSERT_GT(framesUntil([&] { return arm.isExtending; }), 0);
  EXPECT_NEAR(eng.time().time() - pressedAt, 4.0f, 3.5f * kFrame) << "3 s period plus a frame per flag";
}

using ArmReach = arm_test::ArmScene;

TEST_F(ArmReach, AnAimPointBeyondReachStretchesOnlyToReach) {
  game::ArmController& arm = makeArm({0.0f, 2.0f, -20.0f});  // 6 units behind the camera
  frames(1);
  press();
  frames(1);
  ASSERT_GT(glm::distance(arm.targetPosition, arm.transform().position()), arm._maxArmLength);
  release();
  ASSERT_GT(framesUntil([&] { return !arm.isExtending; }), 0);
  EXPECT_NEAR(arm.transform().localScale().z, arm._maxArmLength / 1.0f * arm.lengthVar, 0.1f);
  EXPECT_TRUE(engine::math::approxEqual(arm.transform().forward(), glm::vec3(0, 0, 1)))
      << "it still points at the aim point";
}

struct ShootSoundCase {
  bool onDown, onUp;
  int atPress, atRelease;  // sounds played in the press frame and in the release frame
};

class ArmShootSound : public ArmDriver, public testing::WithParamInterface<ShootSoundCase> {};

TEST_P(ArmShootSound, PlaysOnTheChosenEdgesOfTheTouch) {
  engine::Object& speaker = eng.world().createObject("Shoot sound");
  auto& source = speaker.addComponent<engine::AudioSource>();
  source.playOnAwake = false;
  arm.ShootAudioSource = &source;
  arm.shootSound = engine::AssetRef<engine::AudioClip>(engine::synthesizeClip("punch whoosh"));
  arm.playOnMouseDown = GetParam().onDown;
  arm.playOnMouseUp = GetParam().onUp;
  int sounds = 0;
  eng.trace().addSink([&](const nlohmann::ordered_json& r) {
    if (r["kind"] == "sound" && r["clip"] == "punch whoosh") ++sounds;
  });
  press();
  frames(1);
  EXPECT_EQ(sounds, GetParam().atPress);
  frames(3);
  release();
  frames(1);
  EXPECT_EQ(sounds, GetParam().atPress + GetParam().atRelease);
}

INSTANTIATE_TEST_SUITE_P(Flags, ArmShootSound,
                         testing::Values(ShootSoundCase{false, true, 0, 1}, ShootSoundCase{true, false, 1, 0},
                                         ShootSoundCase{true, true, 1, 1}));
