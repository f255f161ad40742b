// Aiming: where the aim point lands, how it glides, the tremble and the visual-only arms.
#include "ArmScene.h"
#include "engine/physics/BoxCollider.h"

using arm_test::kCameraPosition;
using arm_test::kFrame;
using arm_test::kScreenCentre;

namespace {

// Where the arm under test is placed; the tremble test also uses it as the origin of the exact
// aiming direction.
const glm::vec3 kShoulder{0.5f, 1.0f, -10.0f};

class ArmAiming : public arm_test::ArmScene {
 protected:
  // Tremble is off so that tests see an undisturbed arm; ArmTremble sets its own intensity.
  ArmAiming() : arm(makeArm(kShoulder)) { arm.shakeIntensity = 0.0f; }
  // A 4 x 4 x 1 wall straight ahead of the camera, its near face `distance` away.
  void wallAt(float distance, int layer = 0) {
    engine::Object& wall = eng.world().createObject("Wall");
    wall.setLayer(layer);
    // The box is 1 deep and placed by its centre, so half of that is added: a distance of 5.5 puts
    // the centre at 6 and the near face at 5.5.
    wall.transform().setPosition(kCameraPosition + glm::vec3(0.0f, 0.0f, distance + 0.5f));
    wall.addComponent<engine::BoxCollider>().setSize({4.0f, 4.0f, 1.0f});
  }
  game::ArmController& arm;
};

// Aiming looks for a surface first and falls back to a plane 10 units ahead, so a wall that is
// missing, too far away or on an excluded layer gives 10.
struct AimCase {
  const char* name;
  float wallDistance;  // 0: no wall
  int wallLayer;
  float expectedDistance;  // from the camera, straight ahead
};

class ArmAimPoint : public ArmAiming, public testing::WithParamInterface<AimCase> {};

}  // namespace

TEST_P(ArmAimPoint, FirstSurfaceWithinReachElseTheAimPlane) {
  const AimCase& c = GetParam();
  if (c.wallDistance > 0) wallAt(c.wallDistance, c.wallLayer);
  // Accepts every layer except 3, the one used by the "wall off the mask" case.
  arm.targetLayerMask = ~(1 << 3);
  frames(1);
  press();
  frames(1);
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, kCameraPosition + glm::vec3(0, 0, c.expectedDistance)))
      << c.name << ": " << arm.targetPosition.z;
}

INSTANTIATE_TEST_SUITE_P(Cases, ArmAimPoint,
                         testing::Values(AimCase{"sky", 0.0f, 0, 10.0f}, AimCase{"wall within reach", 5.5f, 0, 5.5f},
                                         AimCase{"wall beyond reach", 11.5f, 0, 10.0f},
                                         AimCase{"wall off the mask", 5.5f, 3, 10.0f}),
                         [](const auto& info) {
                           // GoogleTest doesn't accept spaces in the name of a parameterised test,
                           // so "wall within reach" becomes "wall_within_reach".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(ArmAiming, FirstFrameSnapsLaterFramesGlide) {
  frames(1);
  press();
  frames(1);
  const glm::vec3 first = arm.targetPosition;
  EXPECT_TRUE(engine::math::approxEqual(first, planePoint(kScreenCentre)));

  const glm::vec2 elsewhere{1000.0f, 600.0f};
  moveTo(elsewhere);
  frames(1);
  const float t = arm.followSpeed * kFrame;  // 1/30 of the gap with the defaults
  const glm::vec3 second = first + (planePoint(elsewhere) - first) * t;
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, second));
  // Each frame closes a share of the gap that is left, not of the original one. At 1/30 a frame,
  // two frames leave (29/30)², about 0.934 of it.
  frames(1);
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, second + (planePoint(elsewhere) - second) * t));
}

TEST_F(ArmAiming, AnAimPointOnTheWorldOriginCountsAsNone) {
  camera.transform().setPosition({0.0f, 0.0f, -10.0f});  // the aim plane's centre is the origin
  frames(1);
  press();
  frames(1);
  // The comparison is exact because only a true zero vector is taken to mean that there is no aim
  // point yet. The next frame then jumps to its target as a first frame would.
  ASSERT_EQ(arm.targetPosition, glm::vec3(0.0f));
  const glm::vec2 elsewhere{900.0f, 200.0f};
  moveTo(elsewhere);
  frames(1);
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, planePoint(elsewhere))) << "taken at once, no glide";
}

TEST_F(ArmAiming, CarriedBodyKeepsItsDistanceFromTheCamera) {
  arm.grabAttack = true;
  arm._grabbing = true;  // as after a grab: a press does not clear it
  // Half the plane's distance of 10, so the two possible aim points can't be confused.
  arm.grabDistance = 5.0f;
  frames(1);
  press();
  frames(1);
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, kCameraPosition + glm::vec3(0, 0, 5)));

  arm.pullTowards = true;  // reeling bodies aim on the plane
  // Releasing and pressing again starts a new aim that snaps into place; otherwise the point would
  // still be gliding from the carried distance.
  release();
  frames(1);
  press();
  frames(1);
  EXPECT_TRUE(engine::math::approxEqual(arm.targetPosition, planePoint(kScreenCentre)));
}

// Turns of up to 2 degrees about three axes combine to at most 2 × √3, about 3.46 degrees, and the
// limit adds 0.01 for rounding.
struct TrembleCase {
  float intensity;
  float maxDegrees;
};

class ArmTremble : public ArmAiming, public testing::WithParamInterface<TrembleCase> {};

TEST_P(ArmTremble, TheArmPointsAtTheAimPointWithinItsTremble) {
  arm.shakeIntensity = GetParam().intensity;
  frames(1);
  press();
  float largest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    // The exact direction is taken from the current aim point on every frame, so the measured
    // angle holds the tremble alone.
    const glm::quat exact = engine::math::lookRotation(arm.targetPosition - kShoulder);
    largest = std::max(largest, engine::math::angle(arm.transform().rotation(), exact));
  }
  if (GetParam().intensity == 0.0f)
    EXPECT_EQ(largest, 0.0f);
  else
    EXPECT_GT(largest, 0.5f);
  EXPECT_LE(largest, GetParam().maxDegrees);
}

// Up to `intensity` degrees about each of three axes.
INSTANTIATE_TEST_SUITE_P(Intensities, ArmTremble,
                         testing::Values(TrembleCase{0.0f, 0.0f}, TrembleCase{2.0f, 2.0f * std::sqrt(3.0f) + 0.01f}));

TEST_F(ArmAiming, VisualOnlyArmCopiesItsWorkingArmFromItsSecondFrame) {
  game::ArmController& tentacle = makeArm({-1.0f, 0.5f, -10.0f}, "Tentacle");
  tentacle.onlyVisuals = true;
  tentacle.orignalArm = &arm;
  tentacle.maxArmLength = 8.0f;  // its own plane point differs from the working arm's
  frames(1);
  press();
  frames(1);
  // On its first aiming frame the visual arm uses its own plane at 8 units, not the working arm's
  // at 10.
  EXPECT_TRUE(engine::math::approxEqual(tentacle.targetPosition, planePoint(kScreenCentre, 8.0f)));
  moveTo({300.0f, 500.0f});
  frames(1);
  // The working arm is still gliding here, so exact equality means that the copy is made after
  // that arm has moved in the same frame.
  EXPECT_EQ(tentacle.targetPosition, arm.targetPosition);
  frames(3);
  EXPECT_EQ(tentacle.targetPosition, arm.targetPosition);
}
