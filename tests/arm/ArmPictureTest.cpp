// The punch as the player sees it, drawn offscreen: the glove stays by the shoulder while aiming
// and is drawn over the aim point when the punch is out. Set LONGARM_ARM_SHOTS to a folder to keep
// the three pictures (aiming, extended, retracting).
#include <cstdlib>
#include <memory>

#include "ArmScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/WeaponData.h"
#include "tests/render/OffscreenPlatform.h"

namespace {

// The thresholds hold for the crates too: their tint is about 184, 133, 77 in 8-bit values, and
// darkening it evenly until green falls below 70 brings red down to about 97, under the 120 needed
// here.
bool isGlove(glm::u8vec4 p) { return p.r > 120 && p.g < 70 && p.b < 70; }

class ArmPicture : public arm_test::ArmScene {
 protected:
  // The set-up sits here and not in a constructor because GTEST_SKIP and ASSERT_TRUE return from
  // the function they stand in. After a skip or a fatal failure here googletest does not run the
  // test body, so the pointers below are never used while null.
  void SetUp() override {
    std::string why;
    engine::Platform* platform = rendertest::offscreenPlatform({540, 960}, &why);
    if (!platform) GTEST_SKIP() << "offscreen GL is not available here: " << why;
    eng.addSystem<engine::Screen>(platform->drawableSize());
    render = &eng.addSystem<engine::RenderSystem>(eng, *platform);
    if (!render->active()) GTEST_SKIP() << "the renderer did not start on this GL context";

    // Replaces the pose the base fixture gave the camera. The weapon goes to z = -10, so it stands
    // 2.2 units in front of this camera.
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, 1.9f, -12.2f});
    camera.transform().setEulerAngles({8.0f, 0.0f, 0.0f});
    auto sky = std::make_shared<engine::Material>();
    sky->setColor("_SkyColor", {0.55f, 0.75f, 0.95f, 1.0f});
    eng.world().createObject("Lighting").addComponent<engine::RenderSettings>().skybox =
        engine::AssetRef<engine::Material>(sky);
    solid("Ground", engine::PrimitiveType::Plane, {0, 0, 0}, {4, 1, 4}, {0.78f, 0.8f, 0.76f, 1});
    // The crates stand at x = -2.2, 0 and 2.2, the middle one 1.5 units further back. Each is 1.2
    // on a side and centred at y = 0.6, so it rests on the ground, and the outer two have their
    // front faces at z = -1 - 0.6 = -1.6, the depth the test expects of the aim point.
    for (int i = 0; i < 3; ++i)
      solid("Crate", engine::PrimitiveType::Box, {-2.2f + 2.2f * i, 0.6f, -1.0f + 1.5f * (i % 2)}, {1.2f, 1.2f, 1.2f},
            {0.72f, 0.52f, 0.3f, 1});

    const auto report = arm_test::loadWeaponTemplates(eng);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    weapon = &eng.templates().instantiate(*eng.templates().find("weapons/punch"), {0.0f, 1.21f, -10.0f},
                                          glm::quat(1, 0, 0, 0));
    arm = weapon->getComponent<game::WeaponData>()->controller.get();
  }
  void solid(const char* name, engine::PrimitiveType mesh, glm::vec3 at, glm::vec3 scale, engine::Color color) {
    engine::Object& o = eng.world().createObject(name);
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.material().setColor("_Color", color);
    // Only the boxes get a collider, so the aim ray can meet a crate but passes through the
    // ground.
    if (mesh == engine::PrimitiveType::Box) o.addComponent<engine::BoxCollider>();
  }
  // Glove pixels within `radius` pixels of where a world point lands on screen.
  int glovePixelsAround(const engine::Bitmap& picture, glm::vec3 world, int radius = 30) {
    const glm::vec3 s = camera.getComponent<engine::Camera>()->worldToScreenPoint(world);
    // Screen y counts up from the bottom and bitmap rows count down from the top, hence the flip:
    // in a picture 960 high, y = 700 is row 260.
    const int cx = static_cast<int>(s.x), cy = picture.height - static_cast<int>(s.y);
    int n = 0;
    // The area is a square of 2 * radius pixels a side, 60 by default, cut off at the picture's
    // edges. A point far outside the picture gives 0, the same as a point with no glove near it.
    for (int y = std::max(0, cy - radius); y < std::min(picture.height, cy + radius); ++y)
      for (int x = std::max(0, cx - radius); x < std::min(picture.width, cx + radius); ++x)
        if (isGlove(picture.pixel(x, y))) ++n;
    return n;
  }
  engine::Bitmap shot(const char* name) {
    engine::Bitmap picture = render->renderNow();
    if (const char* dir = std::getenv("LONGARM_ARM_SHOTS")) picture.writePng(std::string(dir) + "/" + name + ".png");
    return picture;
  }

  engine::RenderSystem* render = nullptr;
  engine::Object* weapon = nullptr;
  game::ArmController* arm = nullptr;
};

}  // namespace

TEST_F(ArmPicture, TheGloveShootsOutToTheAimPointAndComesBack) {
  frames(2);
  const glm::vec2 crate(camera.getComponent<engine::Camera>()->worldToScreenPoint({-2.2f, 0.8f, -1.6f}));
  // The position is passed explicitly because the default, kScreenCentre, is the middle of a 1280
  // x 720 screen and not of this drawable.
  press(crate);
  frames(20);
  // Kept for all three pictures, so the glove is counted around the same world point each time.
  const glm::vec3 aim = arm->targetPosition;
  ASSERT_NEAR(aim.z, -1.6f, 1e-3f) << "the aim ray meets the left crate";
  const engine::Bitmap aiming = shot("arm-aiming");
  EXPECT_EQ(glovePixelsAround(aiming, aim), 0) << "while aiming the glove stays by the shoulder";

  release(crate);
  // isExtending is still false when the release is injected, so at least one frame has to run
  // before this wait means anything.
  ASSERT_GT(framesUntil([&] { return !arm->isExtending; }), 0);
  // Punch followers copy their target in physics steps, so the glove gets two frames to catch up
  // with the stretched arm.
  frames(2);
  const engine::Bitmap extended = shot("arm-extended");
  EXPECT_GT(glovePixelsAround(extended, aim), 40) << "the glove is drawn over the aim point";

  ASSERT_GT(framesUntil([&] { return arm->isRetracting; }), 0);
  frames(12);
  const engine::Bitmap retracting = shot("arm-retracting");
  // Compared with the extended picture and not with zero, because twelve frames into the
  // retraction part of the glove may still overlap the square.
  EXPECT_LT(glovePixelsAround(retracting, aim), glovePixelsAround(extended, aim));
  ASSERT_GT(framesUntil([&] { return !arm->isRetracting; }), 0);
}
