// The look of a frame: the light's shadow (on and off), ground patterns, the soft horizon, the
// stickman's limbs meeting at the ragdoll's joints, the hand icon.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RagdollObjects.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Bitmap;
using engine::Object;
using rendertest::countPixels;

namespace {

// Adds the three colour channels as ints, so the result runs from 0 to 765 without wrapping at
// 255. Alpha is left out.
int brightness(glm::u8vec4 p) { return p.r + p.g + p.b; }

}  // namespace

// Gives each test a small world of its own: a tagged camera, a two-colour sky and a light pointing
// straight down. A test adds shapes, renders a frame, projects world points to pixels with
// onScreen and compares the colours there. The engine is new for each test, while the GL platform
// beneath it is shared by the whole program.
class Look : public rendertest::OffscreenEngine {
 protected:
  void SetUp() override {
    OffscreenEngine::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the scene
    // would be built for a test that is not going to run.
    if (IsSkipped()) return;
    Object& cam = eng.world().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 3, -6});
    // Tilted 25 degrees down from a height of 3, the middle of the view meets the floor 3 / tan
    // 25° ≈ 6.4 units ahead, near z = 0.4, which is where the tests place their shapes.
    cam.transform().setEulerAngles({25, 0, 0});
    camera = &cam.addComponent<engine::Camera>();
    sky = std::make_shared<engine::Material>();
    sky->setColor("_SkyColor", {0.2f, 0.4f, 0.9f, 1.0f});
    sky->setColor("_HorizonColor", {0.9f, 0.9f, 0.8f, 1.0f});
    settings = &eng.world().createObject("Lighting").addComponent<engine::RenderSettings>();
    settings->skybox = engine::AssetRef<engine::Material>(sky);
    // Straight down, so a shadow lies exactly below its caster and the floor points to sample can
    // be read off the caster's own x and z.
    settings->lightDirection = {0, -1, 0};
  }

  // Returns the renderer so that a test can go on to change the material, or reach the object and
  // its transform.
  engine::MeshRenderer& shape(engine::PrimitiveType mesh, glm::vec3 position, glm::vec3 scale, engine::Color color) {
    Object& o = eng.world().createObject("Shape");
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.material().setColor("_Color", color);
    return r;
  }
  // Uses the camera's pose at the time of the call, so a point must be projected while the camera
  // still stands where the frame was drawn.
  glm::ivec2 onScreen(glm::vec3 world) const {
    const glm::vec3 s = camera->worldToScreenPoint(world);
    // Screen y grows upwards while bitmap rows grow downwards: y = 0 becomes row 239 and y = 239
    // becomes row 0. The 240 must match the height the fixture asks of the platform.
    return {static_cast<int>(s.x), 240 - 1 - static_cast<int>(s.y)};  // pictures count rows from the top
  }

  // Points to a component that lives in the world, not owned here. It stays null when the test is
  // skipped.
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::Material> sky;
  engine::RenderSettings* settings = nullptr;
};

TEST_F(Look, ABoxCastsASoftShadowOnTheFloorThatTheSettingTurnsOff) {
  shape(engine::PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2}, {0.8f, 0.8f, 0.8f, 1});
  shape(engine::PrimitiveType::Box, {1.5f, 1.5f, 0}, {1, 0.2f, 1}, {0.9f, 0.2f, 0.2f, 1});
  const glm::ivec2 under = onScreen({1.5f, 0, 0.3f});
  // Mirrors the shadowed point across the camera's x = 0, so both are seen from the same distance
  // and angle and only the shadow sets them apart.
  const glm::ivec2 beside = onScreen({-1.5f, 0, 0.3f});
  // The box is one unit deep around z = 0, so z = 0.5 lies right below its rim, where a soft
  // shadow is neither full nor gone.
  const glm::ivec2 edge = onScreen({1.5f, 0, 0.5f});

  const Bitmap lit = render->renderNow();
  rendertest::keepShot(lit, "look_shadow");
  // The shadow must take away more than a quarter of the light: if the open floor sums to 600, the
  // shadowed point has to stay below 450.
  EXPECT_LT(brightness(lit.pixel(under.x, under.y)), brightness(lit.pixel(beside.x, beside.y)) * 3 / 4)
      << "the floor under the box is in its shadow";
  const int edgeLight = brightness(lit.pixel(edge.x, edge.y));
  EXPECT_GT(edgeLight, brightness(lit.pixel(under.x, under.y))) << "the edge is softer than the core";
  EXPECT_LT(edgeLight, brightness(lit.pixel(beside.x, beside.y)));

  render->setShadowsEnabled(false);
  const Bitmap flat = render->renderNow();
  rendertest::keepShot(flat, "look_no_shadow");
  EXPECT_NEAR(brightness(flat.pixel(under.x, under.y)), brightness(flat.pixel(beside.x, beside.y)), 6);
}

// The depth map a frame reads is the one the frame before drew (or, when nothing moved, the one
// drawn last): a still scene looks the same from its first frame on, a moved or vanished caster's
// shadow follows it by the next frame however long it stood, and a view that jumps elsewhere (a
// new level) is shadowed from the map of its own frame at once.
TEST_F(Look, ShadowsKeepUpWithTheirCastersAndWithAViewThatJumps) {
  auto& floor = shape(engine::PrimitiveType::Plane, {0, 0, 0}, {8, 1, 8}, {0.8f, 0.8f, 0.8f, 1});
  auto& caster = shape(engine::PrimitiveType::Box, {1.5f, 1.5f, 0}, {1, 0.2f, 1}, {0.9f, 0.2f, 0.2f, 1});
  // Judges a point against the floor three units to its left in the same picture, so no absolute
  // brightness is assumed. That reference must itself be lit: for x = 1.5 it is x = -1.5, just
  // outside the moved box's shadow, which spans -1 to 0.
  auto shaded = [&](const Bitmap& b, glm::vec3 at) {
    const glm::ivec2 p = onScreen(at), q = onScreen(at + glm::vec3(-3.0f, 0, 0));
    return brightness(b.pixel(p.x, p.y)) < brightness(b.pixel(q.x, q.y)) * 3 / 4;
  };
  const Bitmap first = render->renderNow();
  const Bitmap later = render->renderNow();
  EXPECT_EQ(first.rgba, later.rgba) << "a still scene reads last frame's map as it read its own";

  caster.transform().setPosition({-0.5f, 1.5f, 0});
  // This frame may still read the map drawn before the move, so its picture is dropped and the
  // next one is checked.
  render->renderNow();
  const Bitmap moved = render->renderNow();
  EXPECT_TRUE(shaded(moved, {-0.5f, 0, 0.3f})) << "the shadow is under the box a frame after it moved";
  EXPECT_FALSE(shaded(moved, {1.5f, 0, 0.3f})) << "and gone from where it was";

  // Lets the scene stand still for several frames, so that switching the caster off is tested
  // against a map that has been reused and not one just drawn.
  for (int still = 0; still < 3; ++still) render->renderNow();
  caster.object().setActive(false);
  render->renderNow();
  EXPECT_FALSE(shaded(render->renderNow(), {-0.5f, 0, 0.3f})) << "a caster switched off takes its shadow along";
  caster.object().setActive(true);
  render->renderNow();
  EXPECT_TRUE(shaded(render->renderNow(), {-0.5f, 0, 0.3f})) << "and brings it back";

  // Everything 40 m along: the view's map square is elsewhere, so last frame's map does not serve.
  for (Object* o : {&floor.object(), &caster.object(), &camera->object()})
    o->transform().setPosition(o->transform().position() + glm::vec3(40.0f, 0, 0));
  // No frame is dropped here, unlike after the earlier moves. Floor, box and camera shifted
  // together, so the box's -0.5 is now 39.5 and the view is framed as before.
  const Bitmap jumped = render->renderNow();
  EXPECT_TRUE(shaded(jumped, {39.5f, 0, 0.3f})) << "the shadow is under the box in the very frame of the jump";
}

TEST_F(Look, GroundPatternsShowTwoTonesOfTheGroundColour) {
  auto& ground = shape(engine::PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2}, {0.8f, 0.8f, 0.8f, 1});
  settings->lightDirection = {0, -1, 0.01f};
  // Left, top, right and bottom in pixels, with right and bottom excluded: a patch of floor in the
  // lower part of the picture.
  const int region[4] = {60, 150, 260, 235};
  auto tones = [&](const Bitmap& b) {
    // 999 is above the highest possible sum of 765, so the first pixel read replaces both starting
    // values.
    int lo = 999, hi = 0;
    for (int y = region[1]; y < region[3]; ++y)
      for (int x = region[0]; x < region[2]; ++x) {
        lo = std::min(lo, brightness(b.pixel(x, y)));
        hi = std::max(hi, brightness(b.pixel(x, y)));
      }
    return hi - lo;
  };
  // Measured before a pattern is set, this holds the spread that lighting alone gives the floor.
  // Each pattern must exceed it by 60.
  const int plain = tones(render->renderNow());
  ground.material().setColor("_PatternColorA", {1, 1, 1, 1});
  ground.material().setColor("_PatternColorB", {0.6f, 0.6f, 0.6f, 1});
  ground.material().setFloat("_PatternScale", 1.0f);
  for (float pattern : {1.0f, 2.0f, 3.0f, 4.0f}) {
    ground.material().setFloat("_Pattern", pattern);
    const Bitmap frame = render->renderNow();
    rendertest::keepShot(frame, "look_pattern_" + std::to_string(static_cast<int>(pattern)));
    EXPECT_GT(tones(frame), plain + 60) << "pattern " << pattern;
    const glm::u8vec4 p = frame.pixel(160, 200);
    // Ground and both pattern colours are neutral greys, so red and blue must stay close whichever
    // tone this pixel falls on.
    EXPECT_NEAR(p.r, p.b, 12) << "the pattern scales the ground's own colour, pattern " << pattern;
  }
}

TEST_F(Look, FarGroundFadesIntoTheHorizonColourAndTheTopIsTheSkyColour) {
  shape(engine::PrimitiveType::Plane, {0, 0, 400}, {100, 1, 100}, {0.2f, 0.6f, 0.2f, 1});
  // A level view puts the horizon on the middle row, between rows 119 and 120.
  camera->transform().setEulerAngles({0, 0, 0});
  camera->farClipPlane = 2000.0f;
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "look_horizon");
  const glm::u8vec4 top = frame.pixel(160, 1);
  // The sky colour in bytes: 0.2 * 255 = 51 for red and 0.9 * 255 ≈ 230 for blue. The horizon's
  // 0.9 and 0.8 give the 230 and 204 expected further down.
  EXPECT_NEAR(top.r, 51, 3);
  EXPECT_NEAR(top.b, 230, 3);
  // Just below the horizon (the middle row) the far floor is the horizon colour, not green.
  const glm::u8vec4 far = frame.pixel(160, 122);
  EXPECT_NEAR(far.r, 230, 12);
  EXPECT_NEAR(far.b, 204, 12);
  const glm::u8vec4 near = frame.pixel(160, 236);
  EXPECT_GT(near.g, near.r + 30) << "the near floor keeps its colour";
}

TEST_F(Look, LimbsOverTheSharedRagdollMeetAtEveryJoint) {
  camera->transform().setPosition({0, 1, -3.2f});
  camera->transform().setEulerAngles({0, 0, 0});
  settings->lightDirection = {0.2f, -0.3f, 1};  // onto the body's front, toward the camera's view
  Object& enemy = eng.world().createObject("Enemy");
  enemy.transform().setEulerAngles({0, 180, 0});
  const engine::RagdollObjects parts = engine::addRagdoll(enemy, engine::humanoidRagdoll(), true);
  auto& body = eng.world().createObject("Stickman_base", &enemy).addComponent<engine::SkinnedMeshRenderer>();
  body.material().setColor("_Color", {0.95f, 0.95f, 0.95f, 1});
  // Bend elbows, knees and the neck about their joints, as the ragdoll's joints do: gaps would open
  // where limbs only touched in the rest pose.
  render->renderNow();
  // Takes the joint's anchor from the part's local space to the world; the w of 1 lets the part's
  // position count. The part must have a CharacterJoint, as the pointer is used unchecked.
  auto anchorOf = [](Object& part) {
    return glm::vec3(part.transform().localToWorldMatrix() *
                     glm::vec4(part.getComponent<engine::CharacterJoint>()->anchor(), 1.0f));
  };
  for (const char* bent : {"lowerArm.L", "lowerArm.R", "lowerLeg.L", "lowerLeg.R", "head"}) {
    for (Object* part : parts.parts) {
      if (part->name() != bent) continue;
      // Has to be read before the part is turned, because turning it carries the anchor away.
      const glm::vec3 joint = anchorOf(*part);
      part->transform().setLocalEulerAngles({25, 0, 40});
      // Moves the part by however far the turn displaced its anchor. If the anchor went from x = 0
      // to x = 0.1, the part shifts by -0.1 and the joint is back in place.
      part->transform().setPosition(part->transform().position() + joint - anchorOf(*part));
    }
  }
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "look_joints");
  // Accepts near-grey pixels that are not too dark. The pure horizon colour (230, 230, 204) fails
  // because green and blue differ by 26, and the pure sky colour fails on its red of 51.
  auto bodyColour = [](glm::u8vec4 p) { return std::abs(p.r - p.g) < 14 && std::abs(p.g - p.b) < 22 && p.r > 90; };
  int joints = 0;
  for (Object* part : parts.parts) {
    const auto* joint = part->getComponent<engine::CharacterJoint>();
    if (!joint) continue;
    ++joints;
    const glm::ivec2 s = onScreen(anchorOf(*part));
    // The window is 3 by 3 pixels around the joint, since the upper bounds are excluded. Five of
    // the nine must show the body, which leaves room for an edge passing through.
    EXPECT_GE(countPixels(frame, bodyColour, s.x - 1, s.y - 1, s.x + 2, s.y + 2), 5) << "a gap at " << part->name();
  }
  // Parts without a joint are skipped above, so this count makes sure the gap check really ran and
  // did not pass on an empty set.
  EXPECT_EQ(joints, 10);
}

TEST_F(Look, TheHandIconDrawsAPointingFingerWithAnOutline) {
  Object& canvas = eng.world().createObject("Canvas");
  // Matches the size of the picture, so one canvas unit is one pixel and the windows below can be
  // given in pixels.
  canvas.addComponent<engine::Canvas>().referenceResolution = {320, 240};
  Object& hand = eng.world().createObject("Hand", &canvas);
  hand.addComponent<engine::RectTransform>().sizeDelta = {200, 200};
  auto& image = hand.addComponent<engine::Image>();
  image.shape = engine::ImageShape::Hand;
  image.color = {1, 1, 1, 1};
  // With the camera off the scene's sky is not behind the icon; the UI is an overlay and is still
  // drawn.
  camera->object().setActive(false);
  const Bitmap frame = render->renderNow();
  rendertest::keepShot(frame, "look_hand");
  auto white = [](glm::u8vec4 p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  auto dark = [](glm::u8vec4 p) { return brightness(p) < 200; };
  EXPECT_GT(countPixels(frame, white, 140, 40, 150, 60), 80) << "the raised finger (left of centre, top)";
  EXPECT_EQ(countPixels(frame, white, 185, 40, 200, 60), 0) << "nothing beside the finger's tip";
  // The window holds 50 * 40 = 2000 pixels, so more than half must be white.
  EXPECT_GT(countPixels(frame, white, 150, 150, 200, 190), 1000) << "the palm";
  EXPECT_GT(countPixels(frame, dark, 0, 0, 320, 240), 300) << "the outline";
}

TEST_F(Look, MultisamplingSmoothsTheEdgesOfTheSceneAndLeavesTheUiAsItIs) {
  // A red box turned on the sky: its slanted edges are where the stair steps show.
  shape(engine::PrimitiveType::Box, {0, 2.2f, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1})
      .transform()
      .setEulerAngles({0, 0, 30});
  Object& canvas = eng.world().createObject("Canvas");
  canvas.addComponent<engine::Canvas>().referenceResolution = {320, 240};
  Object& panel = eng.world().createObject("Panel", &canvas);
  auto& rect = panel.addComponent<engine::RectTransform>();
  // Anchors and pivot at the lower left put the 60 by 40 panel on columns 0 to 59 and rows 200 to
  // 239, around the pixels compared at the end.
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0, 0};
  rect.sizeDelta = {60, 40};
  panel.addComponent<engine::Image>().color = {0.1f, 0.9f, 0.1f, 1};

  // Pixels between the red of the box and the sky's blue: the blend an edge gets when smoothed.
  auto blended = [](glm::u8vec4 p) { return p.r > 60 && p.r < 190 && p.b > 40; };
  // The same scene is drawn twice with only the sample count changed, so any difference between
  // the pictures comes from multisampling.
  render->setMultisample(0);
  const Bitmap stepped = render->renderNow();
  render->setMultisample(4);
  const Bitmap smooth = render->renderNow();
  rendertest::keepShot(smooth, "look_multisample");
  const int before = countPixels(stepped, blended);
  const int after = countPixels(smooth, blended);
  // Compared with the stepped frame and not with zero, because parts of the sky's own gradient can
  // also match the blended range.
  EXPECT_GT(after, before + 40) << "smoothed edges blend the box into the sky (" << before << " -> " << after << ")";
  // The panel is drawn after the resolve, the same either way.
  for (int y = 205; y < 235; y += 10)
    for (int x = 5; x < 55; x += 10) EXPECT_EQ(smooth.pixel(x, y), stepped.pixel(x, y)) << x << "," << y;
}
