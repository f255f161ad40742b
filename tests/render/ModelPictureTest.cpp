// Models painted on the CPU for menu tiles: the model fills the picture on a clear background, lit
// from the upper left; what a template's renderers draw is what is painted; a locked copy is grey.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelPicture.h"
#include "tests/render/RenderFixture.h"

namespace {

engine::MeshDraw shape(engine::PrimitiveType type, glm::vec3 scale, glm::vec4 color) {
  engine::MeshDraw item;
  item.mesh = engine::Mesh::primitive(type);
  item.model = glm::scale(glm::mat4(1.0f), scale);
  item.color = color;
  return item;
}

// How many columns of a row the picture covers, and the same for a column.
int coveredAcross(const engine::Bitmap& b, int row) {
  return rendertest::countPixels(
      b, [](glm::u8vec4 p) { return p.a > 127; }, 0, row, b.width, row + 1);
}

TEST(ModelPicture, TheModelFillsThePictureOnClearLitFromTheUpperLeft) {
  const engine::MeshDraw ball = shape(engine::PrimitiveType::Sphere, glm::vec3(2.0f), {0.9f, 0.1f, 0.1f, 1.0f});
  engine::ModelPictureView view;
  view.width = view.height = 64;
  view.margin = 0.1f;
  const engine::Bitmap picture = engine::paintModel({&ball, 1}, view);
  ASSERT_EQ(picture.width, 64);
  ASSERT_EQ(picture.height, 64);
  EXPECT_EQ(picture.pixel(0, 0).a, 0);
  EXPECT_EQ(picture.pixel(63, 63).a, 0);
  EXPECT_EQ(picture.pixel(32, 32).a, 255);
  // 80 % of the side: the margin left clear either way, whatever the model's own size.
  EXPECT_NEAR(coveredAcross(picture, 32), 51, 2);
  const glm::u8vec4 middle = picture.pixel(32, 32);
  EXPECT_GT(middle.r, 2 * middle.g) << "the material's red";
  EXPECT_GT(picture.pixel(22, 22).r, picture.pixel(42, 42).r) << "lit from the upper left";
  // Edges are smoothed: some pixels are partly covered.
  EXPECT_GT(rendertest::countPixels(picture, [](glm::u8vec4 p) { return p.a > 0 && p.a < 255; }), 20);
}

TEST(ModelPicture, AWideModelFillsAWidePictureAndNothingPaintsNothing) {
  // A rod twice as long as the picture is wide for its height fills the width, not the height.
  const engine::MeshDraw rod = shape(engine::PrimitiveType::Box, {4.0f, 1.0f, 1.0f}, glm::vec4(1.0f));
  engine::ModelPictureView view;
  view.width = 80;
  view.height = 40;
  view.margin = 0.0f;
  const engine::Bitmap picture = engine::paintModel({&rod, 1}, view);
  EXPECT_EQ(coveredAcross(picture, 20), 80);
  EXPECT_EQ(rendertest::countPixels(
                picture, [](glm::u8vec4 p) { return p.a > 127; }, 40, 0, 41, 40),
            20);
  EXPECT_TRUE(engine::paintModel({}, view).empty());
}

TEST(ModelPicture, ATemplatesRenderersArePaintedWhereverItStands) {
  engine::Engine eng;
  engine::Object& root = eng.templates().create("models/two balls");
  auto ball = [&](const char* name, glm::vec3 at) -> engine::Object& {
    engine::Object& o = root.adoptChildForContent(std::make_unique<engine::Object>(eng, name));
    o.transform().setLocalPosition(at);
    o.addComponent<engine::MeshRenderer>().mesh = engine::PrimitiveType::Sphere;
    return o;
  };
  ball("Left", {-1.0f, 0.0f, 0.0f});
  ball("Right", {1.0f, 0.0f, 0.0f});
  ball("Hidden", {0.0f, 5.0f, 0.0f}).setActiveFlagForContent(false);
  EXPECT_EQ(engine::modelDraws(root).size(), 2u) << "an inactive child draws nothing";

  engine::ModelPictureView view;
  view.width = 64;
  view.height = 32;
  const engine::Bitmap here = engine::paintModel(engine::modelDraws(root), view);
  root.transform().setLocalPosition({30.0f, -4.0f, 12.0f});
  const engine::Bitmap there = engine::paintModel(engine::modelDraws(root), view);
  EXPECT_EQ(here.rgba, there.rgba);
  // Two balls side by side: clear between them, covered at each one's middle.
  EXPECT_EQ(here.pixel(32, 16).a, 0);
  EXPECT_EQ(here.pixel(18, 16).a, 255);
  EXPECT_EQ(here.pixel(46, 16).a, 255);

  const engine::Bitmap grey = engine::greyedOut(here);
  for (int x : {18, 46}) {
    const glm::u8vec4 p = grey.pixel(x, 16);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    EXPECT_EQ(p.a, here.pixel(x, 16).a);
  }
}

}  // namespace
