// Screens laid out for their shape and for notched phones: an element takes its landscape placement
// only on a screen wider than tall, a canvas's children stay inside the safe insets unless they are
// full-bleed backdrops, and presses find buttons where they are drawn.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Object;

class UiLayout : public rendertest::HeadlessEngine {
 protected:
  void SetUp() override {
    HeadlessEngine::SetUp();
    canvas = &eng.world().createObject("Canvas");
    // The reference matches the width only, so a canvas unit is one pixel on a 1080-wide screen.
    auto& c = canvas->addComponent<engine::Canvas>();
    c.referenceResolution = {1080, 1920};
    c.matchWidthOrHeight = 0.0f;
  }
  engine::RectTransform& element(const char* name, Object* parent, glm::vec2 position, glm::vec2 size) {
    Object& o = eng.world().createObject(name, parent);
    auto& r = o.addComponent<engine::RectTransform>();
    r.anchorMin = r.anchorMax = {0.0f, 0.0f};
    r.pivot = {0.0f, 0.0f};
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
  }
  static glm::vec4 corners(const engine::RectTransform& r) {
    const engine::UiRect u = r.canvasRect();
    return {u.min.x, u.min.y, u.max.x, u.max.y};
  }
  Object* canvas = nullptr;
};

TEST_F(UiLayout, TheLandscapePlacementHoldsOnlyOnAWideScreenAndOnlyWhereOneIsGiven) {
  engine::RectTransform& moved = element("Moved", canvas, {100, 200}, {300, 100});
  moved.hasLandscape = true;
  moved.landscape = {{1, 0}, {1, 0}, {1, 0}, {-20, 30}, {200, 50}};
  engine::RectTransform& kept = element("Kept", canvas, {100, 200}, {300, 100});

  struct Case {
    glm::ivec2 screen;
    glm::vec4 moved;
  };
  const Case cases[] = {
      {{1080, 1920}, {100, 200, 400, 300}},  // upright: the authored placement
      {{1080, 1080}, {100, 200, 400, 300}},  // square counts as upright
      {{1920, 1080}, {860, 30, 1060, 80}},   // wide: the landscape one, against the right edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    screen.setSize(c.screen);
    EXPECT_EQ(corners(moved), c.moved);
    EXPECT_EQ(corners(kept), glm::vec4(100, 200, 400, 300));
  }
}

TEST_F(UiLayout, ChildrenOfACanvasStayInsideTheSafeInsetsAndFullBleedOnesAreDrawnToTheEdges) {
  screen.setSize({1080, 1920});
  screen.setSafeInsets({.left = 40, .right = 20, .top = 120, .bottom = 60});
  // A dim over everything, then a bar along the top drawn under the notch, then a button inside it.
  engine::RectTransform& dim = element("Dim", canvas, {0, 0}, {0, 0});
  dim.anchorMax = {1, 1};
  dim.fullBleed = true;
  auto& dimButton = dim.object().addComponent<engine::Button>();
  dim.object().addComponent<engine::Image>();
  engine::RectTransform& bar = element("Bar", canvas, {0, 0}, {0, 100});
  bar.anchorMin = {0, 1};
  bar.anchorMax = {1, 1};
  bar.pivot = {0.5f, 1};
  bar.fullBleed = true;
  auto& barButton = bar.object().addComponent<engine::Button>();
  bar.object().addComponent<engine::Image>();
  engine::RectTransform& label = element("Label", &bar.object(), {10, 10}, {50, 50});
  auto& labelButton = label.object().addComponent<engine::Button>();
  label.object().addComponent<engine::Image>();

  EXPECT_EQ(corners(bar), glm::vec4(40, 1700, 1060, 1800)) << "laid out under the notch, inside the side insets";
  EXPECT_EQ(corners(label), glm::vec4(50, 1710, 100, 1760)) << "children follow their parent's laid-out place";

  // Presses find what is drawn: the bar reaches the top and side edges, not below its own bottom.
  EXPECT_EQ(ui.buttonAt({75, 1735}), &labelButton);
  EXPECT_EQ(ui.buttonAt({500, 1850}), &barButton) << "under the notch";
  EXPECT_EQ(ui.buttonAt({10, 1750}), &barButton) << "beside the side inset";
  EXPECT_EQ(ui.buttonAt({500, 1650}), &dimButton);
  EXPECT_EQ(ui.buttonAt({500, 20}), &dimButton) << "the dim reaches under the home bar";
  dim.fullBleed = false;
  EXPECT_EQ(ui.buttonAt({500, 20}), nullptr) << "without it an element keeps inside";

  // Insets wider than the screen leave an empty area, not a turned one.
  screen.setSafeInsets({.left = 700, .right = 700});
  const glm::vec4 squeezed = corners(label);
  EXPECT_EQ(squeezed.x + 50.0f, squeezed.z) << "children keep their own size";
  EXPECT_EQ(corners(bar).x, corners(bar).z);
}
