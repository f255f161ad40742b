// Level themes: which theme a level gets (its own, else by catalogue position in groups, the
// catalogue repeating), dressing a level copy, what a theme sets on the scene, and the shadow choice.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/flow/BackdropVariant.h"
#include "game/flow/GameManager.h"
#include "game/flow/GraphicsQuality.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelTheme.h"
#include "game/flow/LevelThemes.h"

namespace {

// Gives each test its own engine and a catalogue of three themes, a, b and c in that order. The
// position arithmetic in the tests rests on that count and order, so a fourth theme here would
// change the expected names.
class LevelLooks : public testing::Test {
 protected:
  LevelLooks() {
    engine::log::setConsoleEnabled(false);
    for (const char* name : {"a", "b", "c"}) themes.push_back(&makeTheme(name));
    catalogue.themes = {themes[0], themes[1], themes[2]};
  }
  // The destructor body runs before the members are destroyed, so the shared manager pointer is
  // cleared while eng, whose world owns that manager, still exists.
  ~LevelLooks() override { game::GameManager::shared(eng).instance = nullptr; }

  // Makes a template rather than a plain scene object, since dressing works on a copy. The tests
  // compare the display name, and the prop child is there to show that children are copied too.
  engine::Object& makeTheme(const std::string& name) {
    engine::Object& theme = eng.templates().create("themes/" + name);
    theme.setName("Theme " + name);
    theme.addComponent<game::LevelTheme>().groundPattern = "tiles";
    eng.world().createObject("Backdrop prop", &theme);
    return theme;
  }
  // A null theme leaves the choice to the level's position; a theme passed here counts as the
  // level's own.
  engine::Object& level(const engine::Object* theme = nullptr) {
    engine::Object& o = eng.world().createObject("Level");
    o.addComponent<game::LevelManager>().theme = theme;
    return o;
  }
  // Searches direct children only and returns an empty string when none carries a theme, which is
  // how the tests recognise an undressed level.
  static std::string themeOf(engine::Object& level) {
    for (const auto& child : level.children()) {
      if (child->getComponent<game::LevelTheme>()) return child->name();
    }
    return "";
  }

  // Declaration order matters: catalogue's initialiser creates an object in eng's world, so eng
  // must come first. All three members exist by the time the constructor body fills them.
  engine::Engine eng;
  std::vector<engine::Object*> themes;
  game::LevelThemes& catalogue = eng.world().createObject("Level Themes").addComponent<game::LevelThemes>();
};

}  // namespace

TEST_F(LevelLooks, ALevelsOwnThemeWinsElseItsPositionPicksInGroupsAndTheCatalogueRepeats) {
  struct Case {
    int levelsPerTheme, index;
    const engine::Object* named;
    const char* expected;
  };
  // The position is index / levelsPerTheme, then the remainder by the three themes. Index 14 at
  // one level per theme gives 14 % 3 = 2, theme c; index 7 at two gives 7 / 2 = 3 and 3 % 3 = 0,
  // theme a. Zero levels per theme behaves like one, a negative index falls back to the first
  // theme, and a named theme ignores the index.
  const Case cases[] = {
      {1, 0, nullptr, "Theme a"},  {1, 2, nullptr, "Theme c"},   {1, 3, nullptr, "Theme a"},
      {1, 14, nullptr, "Theme c"}, {2, 1, nullptr, "Theme a"},   {2, 2, nullptr, "Theme b"},
      {2, 5, nullptr, "Theme c"},  {2, 7, nullptr, "Theme a"},   {0, 1, nullptr, "Theme b"},
      {1, -4, nullptr, "Theme a"}, {1, 2, themes[0], "Theme a"},
  };
  for (const Case& c : cases) {
    catalogue.levelsPerTheme = c.levelsPerTheme;
    const engine::Object* picked = catalogue.pick(c.named, c.index);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->name(), c.expected) << "index " << c.index << ", " << c.levelsPerTheme << " per theme";
  }
  // With no themes there is nothing to pick by position, so the result is null, yet a level's own
  // theme is still returned because it needs no catalogue.
  catalogue.themes.clear();
  EXPECT_EQ(catalogue.pick(nullptr, 3), nullptr);
  EXPECT_EQ(catalogue.pick(themes[1], 3), themes[1]);
}

TEST_F(LevelLooks, DressingPutsACopyOfTheThemeWithItsPropsUnderTheLevel) {
  engine::Object& plain = level();
  // levelsPerTheme keeps its default here, so index 4 gives 4 % 3 = 1, theme b.
  game::LevelThemes::dress(eng, plain, 4);
  EXPECT_EQ(themeOf(plain), "Theme b");
  engine::Object& own = level(themes[2]);
  game::LevelThemes::dress(eng, own, 0);
  EXPECT_EQ(themeOf(own), "Theme c");
  for (const auto& child : own.children()) {
    if (child->getComponent<game::LevelTheme>()) {
      EXPECT_EQ(child->children().size(), 1u) << "the backdrop comes along";
    }
  }

  // Switching the object off is enough to hide the catalogue from dress, so the level without a
  // theme stays bare while the one naming its own is still dressed.
  catalogue.object().setActive(false);  // a scene without a catalogue
  engine::Object& bare = level();
  game::LevelThemes::dress(eng, bare, 1);
  EXPECT_EQ(themeOf(bare), "");
  engine::Object& named = level(themes[0]);
  game::LevelThemes::dress(eng, named, 1);
  EXPECT_EQ(themeOf(named), "Theme a");
}

TEST_F(LevelLooks, AThemeSetsTheHorizonTheLightAndTheGroundPatternButNotTheGroundColour) {
  engine::Object& ground = eng.world().createObject("Ground");
  auto& floor = ground.addComponent<engine::MeshRenderer>();
  // A known colour is set before dressing so that the last check can tell an untouched floor from
  // one the theme repainted.
  floor.material().setColor("_Color", {0.3f, 0.3f, 0.4f, 1});
  auto& settings = eng.world().createObject("Environment").addComponent<engine::RenderSettings>();
  game::GameManager& manager = eng.world().createObject("GameManager").addComponent<game::GameManager>();
  manager.ground = &ground;
  // dress receives just the engine, the level and an index, so the ground has to be reachable
  // through the shared manager before it is called.
  game::GameManager::shared(eng).instance = &manager;

  auto& look = *themes[1]->getComponent<game::LevelTheme>();
  look.horizonColor = {1, 0.8f, 0.6f, 1};
  look.lightDirection = {0.6f, -0.6f, 0.2f};
  look.patternScale = 1.5f;
  look.patternColorB = {0.5f, 0.5f, 0.6f, 1};
  // The look must be edited before this call, because dressing copies the template. Index 1
  // selects theme b, the one edited above.
  game::LevelThemes::dress(eng, level(), 1);

  EXPECT_EQ(engine::RenderSettings::skyboxMaterial(eng).getColor("_HorizonColor"), look.horizonColor);
  EXPECT_EQ(settings.lightDirection, look.lightDirection);
  // The fixture gave the theme the pattern name "tiles", which patternNumber turns into 3; the
  // material holds it as a float.
  EXPECT_FLOAT_EQ(floor.material().getFloat("_Pattern"), 3.0f);
  EXPECT_FLOAT_EQ(floor.material().getFloat("_PatternScale"), 1.5f);
  EXPECT_EQ(floor.material().getColor("_PatternColorB"), look.patternColorB);
  EXPECT_EQ(floor.material().getColor("_Color"), engine::Color(0.3f, 0.3f, 0.4f, 1)) << "the weapon's colour stays";
}

TEST_F(LevelLooks, EachRoundOfTheCatalogueShowsTheNextBackdropVariantOfATheme) {
  // Theme b gets three variants, switched off as authored; the second brings a look of its own.
  std::vector<engine::Object*> variants;
  // The variants become children of the template, so every dressed copy carries all three,
  // switched off until dressing turns one on.
  for (const char* name : {"Noon", "Dusk", "Rain"}) {
    engine::Object& variant = eng.world().createObject(name, themes[1]);
    variant.addComponent<game::BackdropVariant>();
    variant.setActive(false);
    variants.push_back(&variant);
  }
  variants[1]->addComponent<game::LevelTheme>().horizonColor = {1, 0.5f, 0.4f, 1};
  themes[1]->getComponent<game::LevelTheme>()->horizonColor = {0.8f, 0.9f, 1, 1};

  struct Case {
    int levelsPerTheme, index, round;
    const char* shown;  // the variant switched on under theme b's copy
  };
  // A round is one pass through the catalogue, levelsPerTheme * 3 levels long, and the variant is
  // the round modulo the three variants. Index 8 at two per theme gives 8 / 2 = 4 and 4 % 3 = 1,
  // theme b, in round 8 / 6 = 1, so Dusk. Index 10 at one per theme is round 3, and 3 % 3 = 0
  // brings Noon back.
  const Case cases[] = {{1, 1, 0, "Noon"}, {1, 4, 1, "Dusk"}, {1, 7, 2, "Rain"}, {1, 10, 3, "Noon"},
                        {2, 3, 0, "Noon"}, {2, 8, 1, "Dusk"}, {3, 5, 0, "Noon"}};
  for (const Case& c : cases) {
    catalogue.levelsPerTheme = c.levelsPerTheme;
    EXPECT_EQ(catalogue.round(c.index), c.round) << "index " << c.index;
    engine::Object& lvl = level();
    game::LevelThemes::dress(eng, lvl, c.index);
    ASSERT_EQ(themeOf(lvl), "Theme b") << "index " << c.index;
    std::vector<std::string> shown;
    for (const auto& child : lvl.children()) {
      // Variants sit two levels down, under the theme's copy. The ordinary backdrop prop there has
      // no variant component and is passed over; collecting names in a list also catches two
      // variants being on at once.
      for (const auto& part : child->children())
        if (part->getComponent<game::BackdropVariant>() && part->activeSelf()) shown.push_back(part->name());
    }
    EXPECT_EQ(shown, std::vector<std::string>{c.shown}) << "index " << c.index;
    const engine::Color horizon = engine::RenderSettings::skyboxMaterial(eng).getColor("_HorizonColor");
    EXPECT_EQ(horizon,
              std::string(c.shown) == "Dusk" ? engine::Color(1, 0.5f, 0.4f, 1) : engine::Color(0.8f, 0.9f, 1, 1))
        << "index " << c.index << ": a variant's own look wins, else the theme's";
  }
  // Round follows the same fallbacks as picking: a negative index is round 0, and so is any index
  // in an empty catalogue.
  EXPECT_EQ(catalogue.round(-4), 0);
  catalogue.themes.clear();
  EXPECT_EQ(catalogue.round(9), 0);
}

// Matching is case-sensitive, so "Checks" is not "checks". Unknown and empty names give 0, the
// same number as "none".
TEST(GroundPatterns, NamesAndTheirNumbers) {
  engine::log::setConsoleEnabled(false);
  const std::pair<const char*, int> cases[] = {{"none", 0},     {"checks", 1}, {"stripes", 2}, {"tiles", 3},
                                               {"speckles", 4}, {"Checks", 0}, {"", 0},        {"waves", 0}};
  for (const auto& [name, number] : cases) EXPECT_EQ(game::LevelTheme::patternNumber(name), number) << name;
}

TEST(ShadowChoice, TheSettingWinsOverTheGradingExceptOnAuto) {
  using game::ShadowSetting;
  struct Case {
    ShadowSetting setting;
    bool lowEnd, shadows;
  };
  const Case cases[] = {{ShadowSetting::Auto, false, true}, {ShadowSetting::Auto, true, false},
                        {ShadowSetting::On, true, true},    {ShadowSetting::On, false, true},
                        {ShadowSetting::Off, false, false}, {ShadowSetting::Off, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(game::shadowsWanted(c.setting, c.lowEnd), c.shadows);
    // Anti-aliasing follows the same rule under its own setting; dear samples count as a
    // weak device for it.
    EXPECT_EQ(game::antialiasSamplesWanted(c.setting, c.lowEnd, false), c.shadows ? game::kAntialiasSamples : 0);
    // The two flags trade places here, so on Auto either one alone is enough to turn the samples
    // off, while On and Off ignore both.
    EXPECT_EQ(game::antialiasSamplesWanted(c.setting, false, c.lowEnd), c.shadows ? game::kAntialiasSamples : 0);
  }
}
