/*
 * Checks how materials and sprites load from JSON or by built-in name, how renderers share or own
 * a material, and how text becomes pixels. The loaders take parsed JSON and return something that
 * tests false on failure, with the reason in an error string. A bare engine holds the mesh
 * renderers; no platform or render system is created.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextRasterizer.h"

using engine::Material;

TEST(Materials, NamedPropertiesAndOwnInstances) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  std::string error;
  auto shared = Material::fromJson("Enemy", nlohmann::json::parse(R"({"colors": {"_Color": [1, 0.5, 0]},
      "floats": {"_DissolveAmount": 0}, "blend": "Opaque"})"),
                                   &error);
  ASSERT_TRUE(shared) << error;
  EXPECT_TRUE(shared->hasFloat("_DissolveAmount"));
  EXPECT_FALSE(shared->hasProperty("_SkyColor"));
  EXPECT_EQ(shared->getColor("_Color"), engine::Color(1, 0.5f, 0, 1));

  auto& a = eng.world().createObject("a").addComponent<engine::MeshRenderer>();
  auto& b = eng.world().createObject("b").addComponent<engine::MeshRenderer>();
  a.setSharedMaterial(engine::AssetRef<Material>(shared));
  b.setSharedMaterial(engine::AssetRef<Material>(shared));
  // The first material() call gives a its own instance, so this write must not reach the shared
  // one. b is read through sharedMaterial() to see that the shared value stayed at 0.
  a.material().setFloat("_DissolveAmount", 0.7f);
  EXPECT_FLOAT_EQ(a.material().getFloat("_DissolveAmount"), 0.7f);
  EXPECT_FLOAT_EQ(b.sharedMaterial()->getFloat("_DissolveAmount"), 0.0f) << "the instance is a's own";
  EXPECT_EQ(&a.material(), &a.material()) << "made once";
  EXPECT_EQ(a.material().name, "Enemy (Instance)");
}

TEST(Materials, MalformedFilesAreRefusedWithTheirName) {
  // Each entry breaks one rule: a root that is no object, too few components, text where a number
  // belongs, an unknown blend, a number for lit.
  const char* bad[] = {R"([1, 2])",
                       R"({"colors": {"_Color": [1, 2]}})",
                       R"({"colors": {"_Color": ["red", 0, 0]}})",
                       R"({"floats": {"_DissolveAmount": "half"}})",
                       R"({"blend": "Glow"})",
                       R"({"lit": 1})"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(Material::fromJson("Floor", nlohmann::json::parse(text), &error)) << text;
    // rfind from position 0 can match only at the very start, so 0 means the message begins with
    // this prefix.
    EXPECT_EQ(error.rfind("material Floor: ", 0), 0u) << error;
  }
  std::string error;
  EXPECT_FALSE(engine::Sprite::fromJson("star", nlohmann::json::parse(R"({"shape": "Heart"})"), &error));
  EXPECT_NE(error.find("shape"), std::string::npos);
  EXPECT_TRUE(engine::Sprite::builtIn("Lock"));
  EXPECT_FALSE(engine::Sprite::builtIn("../Lock"));
}

TEST(TextPictures, ChineseGlyphsAreRealGlyphsNotPlaceholderBoxes) {
  engine::TextRasterizer text;
  std::string error;
  auto guan = text.render("关", 40, 0, &error);
  auto ka = text.render("卡", 40, 0, &error);
  ASSERT_TRUE(guan && ka) << error;
  ASSERT_FALSE(guan->empty());
  // A font without these glyphs draws the same empty box for both.
  EXPECT_NE(guan->rgba, ka->rgba);
  auto label = text.render("关卡:1", 40, 0, &error);
  ASSERT_TRUE(label);
  EXPECT_GT(label->width, guan->width * 2);
  // Empty text still gives a picture, just an empty one, so the result can be dereferenced.
  EXPECT_TRUE(text.render("", 40, 0, &error)->empty());
}
