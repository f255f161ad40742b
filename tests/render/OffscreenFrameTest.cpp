/*
 * Renders small scenes into a 320x240 offscreen frame and judges them by single pixels and by
 * counts of pixels that pass a colour test. The fixture adds a camera at z = -6 and a sky to the
 * engine its base starts, and its helpers add boxes and stickmen; a test then edits the scene and
 * calls renderNow() for each picture it needs. An edit shows only in a frame rendered after it, so
 * the order matters. The sky fails the colour tests used for counting, which lets a count stand
 * for one object.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/FloorCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollObjects.h"
#include "engine/render/Camera.h"
#include "engine/render/CrosshairMarker.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Bitmap;
using engine::Object;
using rendertest::countPixels;

namespace {

// Compares each channel by itself and leaves alpha out. The subtraction is done in int, so a
// channel below the expected value gives a negative difference and does not wrap around.
bool near(glm::u8vec4 p, glm::ivec3 expected, int tolerance) {
  return std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
         std::abs(p.b - expected.b) <= tolerance;
}

}  // namespace

class OffscreenFrame : public rendertest::OffscreenEngine {
 protected:
  void SetUp() override {
    OffscreenEngine::SetUp();
    // GTEST_SKIP in the base only leaves the base's SetUp, so this one has to stop by itself.
    if (IsSkipped()) return;
    Object& cam = eng.world().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -6});
    cam.addComponent<engine::Camera>();
    auto sky = std::make_shared<engine::Material>();
    // As bytes this is 51, 102, 230 (0.9 * 255 = 229.5), the colour the tests look for near the
    // top of the frame.
    sky->setColor("_SkyColor", {0.2f, 0.4f, 0.9f, 1.0f});
    eng.world().createObject("Lighting").addComponent<engine::RenderSettings>().skybox =
        engine::AssetRef<engine::Material>(sky);
  }

  // The colour goes into the box's own material instance, so boxes do not affect each other.
  // Callers use the returned renderer to change mesh, scale or blending before the first render.
  engine::MeshRenderer& box(glm::vec3 position, glm::vec3 euler, engine::Color color) {
    Object& o = eng.world().createObject("Box");
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    o.transform().setLocalScale({2, 2, 2});
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = engine::PrimitiveType::Box;
    r.material().setColor("_Color", color);
    return r;
  }

  // A stickman standing at x, 1.8 units tall, feet at y = -1.
  engine::SkinnedMeshRenderer& stickman(float x) {
    Object& root = eng.world().createObject("Enemy");
    root.transform().setPosition({x, 0, 0});
    // Positions relative to the root, in the order of boneNames(). The loop below indexes this
    // array without a check, so the table needs an entry for every name.
    const glm::vec3 at[] = {{0, 0, 0},          {0, 0.35f, 0},      {0, 0.6f, 0},     {-0.2f, 0.55f, 0},
                            {-0.45f, 0.3f, 0},  {0.2f, 0.55f, 0},   {0.45f, 0.3f, 0}, {-0.12f, -0.05f, 0},
                            {-0.14f, -0.5f, 0}, {0.12f, -0.05f, 0}, {0.14f, -0.5f, 0}};
    int i = 0;
    for (const char* name : engine::SkinnedMeshRenderer::boneNames()) {
      // Every bone hangs directly on the root, not on another bone, so moving one leaves the
      // others where they are.
      Object& bone = eng.world().createObject(name, &root);
      bone.transform().setLocalPosition(at[i++]);
    }
    Object& body = eng.world().createObject("Stickman_base", &root);
    auto& r = body.addComponent<engine::SkinnedMeshRenderer>();
    r.material().setColor("_Color", {0.95f, 0.95f, 0.95f, 1});
    r.material().setFloat("_DissolveAmount", 0.0f);
    return r;
  }
};

TEST_F(OffscreenFrame, SkyColourAtTheTopAndALitRedBoxAtTheCentre) {
  // Turned about two axes so that several faces show, each at its own angle to the light.
  box({0, 0, 0}, {25, 35, 0}, {1, 0, 0, 1});
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "red_box");
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 240);
  EXPECT_TRUE(near(frame.pixel(160, 2), {51, 102, 230}, 3)) << "top pixel is the sky colour";
  EXPECT_TRUE(near(frame.pixel(5, 5), {51, 102, 230}, 3));
  const glm::u8vec4 centre = frame.pixel(160, 120);
  EXPECT_GT(centre.r, 90);
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  // Lit, not flat: the box's faces show different shades of red.
  int darkest = 255, brightest = 0;
  // Looks only at a 120x120 window around the centre. The sky's green of 102 or more fails the red
  // test, so only box pixels set the range.
  for (int y = 60; y < 180; ++y)
    for (int x = 100; x < 220; ++x) {
      const auto p = frame.pixel(x, y);
      if (p.r > 60 && p.g < 40 && p.b < 40) {
        darkest = std::min<int>(darkest, p.r);
        brightest = std::max<int>(brightest, p.r);
      }
    }
  // With no red pixel at all the difference would be 0 - 255, so an absent box fails here too.
  EXPECT_GT(brightest - darkest, 30);
}

TEST_F(OffscreenFrame, LevelLabelRendersChineseGlyphs) {
  Object& canvas = eng.world().createObject("Canvas");
  // The same size as the frame, so one canvas unit is one pixel.
  canvas.addComponent<engine::Canvas>().referenceResolution = {320, 240};
  Object& label = eng.world().createObject("levelNo", &canvas);
  auto& rect = label.addComponent<engine::RectTransform>();
  rect.sizeDelta = {300, 80};
  auto& text = label.addComponent<engine::Text>();
  text.text = "关卡:1";
  text.fontSize = 48;
  text.color = {1, 1, 1, 1};
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "level_label");
  auto white = [](glm::u8vec4 p) { return p.r > 220 && p.g > 220 && p.b > 220; };
  // The 300x80 label sits in the middle of the canvas, which gives x from 10 to 310 and y from 80
  // to 160.
  EXPECT_GT(countPixels(frame, white, 10, 80, 310, 160), 150) << "glyph pixels inside the label";
  EXPECT_EQ(countPixels(frame, white, 0, 0, 320, 60), 0) << "nothing outside it";
}

TEST_F(OffscreenFrame, SkinnedBodyFollowsItsBonesThinsAndDissolves) {
  auto& body = stickman(0.0f);
  // The sky's red and green differ by far more than 12, so it never counts as grey. Blue gets a
  // wider limit, and the lower bound on red drops very dark pixels.
  auto grey = [](glm::u8vec4 p) { return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 20 && p.r > 70; };
  int shot = 0;
  // Renders a new frame on each call, so it sees whatever the test changed since the last one, and
  // numbers the kept pictures in call order.
  auto countBody = [&](int x0, int x1) {
    const Bitmap frame = render->renderNow();
    rendertest::keepShot(frame, "stickman_" + std::to_string(shot++));
    return countPixels(frame, grey, x0, 0, x1, 240);
  };
  const int rest = countBody(0, 320);
  ASSERT_GT(rest, 400) << "the body shows";
  EXPECT_GT(countBody(100, 220), rest * 9 / 10) << "standing at the centre";

  // Move every bone 1.5 to the right: the body goes with them.
  for (const auto& bone : body.bones)
    bone->transform().setPosition(bone->transform().position() + glm::vec3(1.5f, 0, 0));
  EXPECT_LT(countBody(0, 160), rest / 10);
  EXPECT_GT(countBody(160, 320), rest * 9 / 10);

  body.setBlendShapeWeight(0, -80.0f);
  const int thin = countBody(0, 320);
  EXPECT_LT(thin, rest * 7 / 10) << "weight -80 is plainly thinner";
  // The lower bound catches a body that vanished instead of thinning.
  EXPECT_GT(thin, rest / 5);

  // Back to the normal thickness, so that the next counts differ from rest through the dissolve
  // alone. The bones stay shifted, which does not matter as the full width is counted.
  body.setBlendShapeWeight(0, 0.0f);
  body.material().setFloat("_DissolveAmount", 0.5f);
  const int half = countBody(0, 320);
  EXPECT_LT(half, rest * 9 / 10);
  EXPECT_GT(half, rest / 10);
  body.material().setFloat("_DissolveAmount", 1.0f);
  EXPECT_EQ(countBody(0, 320), 0) << "dissolve 1 removes the body";
}

TEST_F(OffscreenFrame, CrosshairFacesTheCameraAndIsNeverHidden) {
  box({0, 0, 0}, {0, 0, 0}, {1, 0, 0, 1});
  Object& marker = eng.world().createObject("Crosshair");
  marker.transform().setPosition({0, 0, 3});      // behind the box
  marker.transform().setEulerAngles({0, 70, 0});  // its own turn does not matter
  auto& crosshair = marker.addComponent<engine::CrosshairMarker>();
  crosshair.size = 1.5f;
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "crosshair");
  // Neither the red box nor the blue sky comes near 200 in all three channels, so white pixels can
  // only be the marker's.
  auto white = [](glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  EXPECT_GT(countPixels(frame, white, 100, 60, 220, 180), 200) << "the ring shows over the box";
  EXPECT_FALSE(white(frame.pixel(160, 160))) << "between ring and centre the box shows through";
}

// The 3D passes are built for the first frame with meshes, which may come after frames of UI alone.
TEST_F(OffscreenFrame, MeshesAfterFramesOfUiAloneShow) {
  Object& canvas = eng.world().createObject("Canvas");
  canvas.addComponent<engine::Canvas>().referenceResolution = {320, 240};
  auto& rect = eng.world().createObject("Panel", &canvas).addComponent<engine::RectTransform>();
  rect.sizeDelta = {100, 40};
  rect.object().addComponent<engine::Image>().color = {1, 1, 0, 1};
  auto yellow = [](glm::u8vec4 p) { return p.r > 240 && p.g > 240 && p.b < 20; };
  // This render has to come before the box is made, or the first frame would already contain a
  // mesh. The panel covers 100 * 40 = 4000 pixels; 3000 leaves room for its edges.
  EXPECT_GT(countPixels(render->renderNow(), yellow), 3000) << "the panel, with no mesh in the scene";
  // Two units up at depth 6 puts the box's centre about 69 pixels above the middle, clear of the
  // panel, which reaches only 20 up.
  box({0, 2, 0}, {0, 0, 0}, {1, 0, 0, 1});
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "meshes_after_ui");
  EXPECT_GT(countPixels(frame, [](glm::u8vec4 p) { return p.r > 90 && p.g < 40 && p.b < 40; }), 500) << "the box";
  EXPECT_GT(countPixels(frame, yellow), 3000) << "the panel over it";
}

// A full-screen panel hides the scene when it is opaque (the scene is then not drawn at all) and
// lets it through when it is not; what lies over the panel shows either way.
TEST_F(OffscreenFrame, AFullScreenPanelHidesTheSceneOnlyWhenOpaque) {
  box({0, 0, 0}, {25, 35, 0}, {1, 0, 0, 1});
  Object& canvas = eng.world().createObject("Canvas");
  canvas.addComponent<engine::Canvas>().referenceResolution = {320, 240};
  auto& backdrop = eng.world().createObject("Backdrop", &canvas).addComponent<engine::RectTransform>();
  // Anchors at opposite corners with no extra size stretch the panel over the whole canvas.
  backdrop.anchorMin = {0, 0};
  backdrop.anchorMax = {1, 1};
  backdrop.sizeDelta = {0, 0};
  auto& panel = backdrop.object().addComponent<engine::Image>();
  // Created after the backdrop under the same canvas, and expected on top of it. It covers 40 * 40
  // = 1600 pixels, of which 1400 must show.
  auto& badge = eng.world().createObject("Badge", &canvas).addComponent<engine::RectTransform>();
  badge.sizeDelta = {40, 40};
  badge.object().addComponent<engine::Image>().color = {1, 1, 0, 1};
  auto red = [](glm::u8vec4 p) { return p.r > 60 && p.g < 40 && p.b < 40; };
  auto yellow = [](glm::u8vec4 p) { return p.r > 240 && p.g > 240 && p.b < 20; };

  // 0.1 * 255 = 25.5 and 0.2 * 255 = 51, hence the 26, 26, 51 checked below.
  panel.color = {0.1f, 0.1f, 0.2f, 1.0f};
  Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "panel_opaque");
  EXPECT_TRUE(near(frame.pixel(2, 2), {26, 26, 51}, 2)) << "the panel's colour, corner to corner";
  EXPECT_TRUE(near(frame.pixel(317, 237), {26, 26, 51}, 2));
  EXPECT_EQ(countPixels(frame, red), 0) << "no box through an opaque panel";
  EXPECT_GT(countPixels(frame, yellow), 1400) << "the badge over the panel";

  panel.color = {0.1f, 0.1f, 0.2f, 0.5f};
  frame = render->renderNow();
  rendertest::keepShot(frame, "panel_see_through");
  // The panel halves what is behind it, so the earlier red test no longer fits. Plain sky turns
  // into about 38, 64, 140 and fails on red; the yellow badge fails because its red is not twice
  // its green.
  EXPECT_GT(countPixels(frame, [](glm::u8vec4 p) { return p.r > 40 && p.r > 2 * p.g && p.r > p.b; }), 500)
      << "the box through a half see-through panel";
  EXPECT_GT(countPixels(frame, yellow), 1400);
}

// Unlit items (effects, markers, glowing props) show their colour plus emission, blended as their
// material says and fogged with distance, whichever shader draws them.
TEST_F(OffscreenFrame, UnlitItemsShowTheirColourBlendedAndFogged) {
  // Taken before any item exists: the blended cases need to know what lies behind them at their
  // own pixel.
  const Bitmap background = render->renderNow();
  struct Case {
    const char* name;
    glm::vec3 at;
    float size;
    engine::BlendMode blend;
    engine::Color color, emission;
  };
  // The first three stand side by side at depth 6, and the far one projects to row 60, well above
  // them, so no item covers another's sample point.
  const Case cases[] = {
      {"opaque with emission", {-3, 0, 0}, 1, engine::BlendMode::Opaque, {0.2f, 0.6f, 0.1f, 1}, {0.3f, 0, 0, 1}},
      {"alpha, half see-through", {-1, 0, 0}, 1, engine::BlendMode::Alpha, {1, 0, 0, 0.5f}, {0, 0, 0, 1}},
      {"additive", {1, 0, 0}, 1, engine::BlendMode::Additive, {0, 0.5f, 0, 0.5f}, {0, 0, 0, 1}},
      {"beyond the fog", {0, 60, 200}, 20, engine::BlendMode::Opaque, {1, 0, 0, 1}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    engine::MeshRenderer& r = box(c.at, {0, 0, 0}, c.color);
    r.mesh = engine::PrimitiveType::Quad;  // one layer, facing the camera
    // Replaces the scale of 2 that box() set.
    r.transform().setLocalScale(glm::vec3(c.size));
    r.material().lit = false;
    r.material().blend = c.blend;
    r.material().setColor("_EmissionColor", c.emission);
  }
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "unlit_items");
  auto pixelOf = [](glm::vec3 at) {  // the camera at z = -6 looks along +z, 60 degrees high, 4:3
    // t is half the view's height at depth 1. For x = -3 at depth 6 this gives -3 / 6 / 0.77 *
    // 160, cut to -103, so column 57; y is subtracted because rows count from the top.
    const float depth = at.z + 6.0f, t = std::tan(glm::radians(30.0f));
    return glm::ivec2(160 + static_cast<int>(at.x / depth / (t * 4.0f / 3.0f) * 160),
                      120 - static_cast<int>(at.y / depth / t * 120));
  };
  auto channels = [](glm::u8vec4 p) { return glm::vec3(p.r, p.g, p.b) / 255.0f; };
  // 45 percent of the way from the sky colour to white, about 143, 171, 241 as bytes.
  const glm::vec3 horizon = glm::mix(glm::vec3(0.2f, 0.4f, 0.9f), glm::vec3(1.0f), 0.45f);
  for (const Case& c : cases) {
    const glm::ivec2 p = pixelOf(c.at);
    const glm::vec3 behind = channels(background.pixel(p.x, p.y));
    // For the first case 0.2 + 0.3 gives red 0.5, so about 128, 153, 26 is expected.
    const glm::vec3 colour = glm::clamp(glm::vec3(c.color) + glm::vec3(c.emission), 0.0f, 1.0f);
    glm::vec3 expected = colour;
    if (c.blend == engine::BlendMode::Alpha) expected = glm::mix(behind, colour, c.color.a);
    // Alpha scales what is added: 0.5 * 0.5 puts 0.25 of green, about 64, on top of the
    // background.
    if (c.blend == engine::BlendMode::Additive) expected = glm::min(behind + colour * c.color.a, 1.0f);
    // Comes last because full fog replaces whatever the blending gave. Only the item at z = 200
    // passes the limit.
    if (c.at.z > 150) expected = horizon;
    const glm::ivec3 want(glm::round(expected * 255.0f));
    const glm::u8vec4 got = frame.pixel(p.x, p.y);
    // The int casts matter: a channel is an 8-bit type that a stream would print as a character.
    EXPECT_TRUE(near(got, want, 3)) << c.name << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " at "
                                    << p.x << "," << p.y << ", expected " << want.r << "," << want.g << "," << want.b;
  }
}

TEST_F(OffscreenFrame, BodyOverTheSharedRagdollFallsWithIt) {
  eng.addSystem<engine::PhysicsSystem>(eng);
  eng.world().createObject("Ground").addComponent<engine::FloorCollider>();
  Object& enemy = eng.world().createObject("Enemy");
  enemy.transform().setPosition({0, -1.0f, 0});
  engine::addRagdoll(enemy, engine::humanoidRagdoll(), false);
  auto& body = eng.world().createObject("Stickman_base", &enemy).addComponent<engine::SkinnedMeshRenderer>();
  body.material().setColor("_Color", {0.95f, 0.95f, 0.95f, 1});
  auto grey = [](glm::u8vec4 p) { return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 20 && p.r > 70; };
  const Bitmap standing = render->renderNow();
  rendertest::keepShot(standing, "ragdoll_standing");
  // Rows 0 to 109 lie above the middle row, so this count drops when the body sinks.
  const int upper = countPixels(standing, grey, 0, 0, 320, 110);
  // Stops here if too little shows, since the comparison with a quarter of this count would then
  // mean nothing.
  ASSERT_GT(upper, 150) << "the standing body reaches above the middle";
  eng.runFrames(150);  // the limp body drops onto the floor
  const Bitmap fallen = render->renderNow();
  rendertest::keepShot(fallen, "ragdoll_fallen");
  EXPECT_LT(countPixels(fallen, grey, 0, 0, 320, 110), upper / 4);
  // Makes sure the upper rows emptied because the body fell, not because it stopped being drawn.
  EXPECT_GT(countPixels(fallen, grey, 0, 110, 320, 240), 100) << "it lies on the floor, still drawn";
}
