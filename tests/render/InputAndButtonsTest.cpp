/*
 * Sends made-up pointer and key events through whole engine frames, then checks what the game
 * reads and which buttons are clicked. Events are injected first and take effect at the next
 * frame, so a check made before that frame sees the old state. In the button tests the UI is set
 * as the input's pointer handler, and a press it takes never shows up in the game's own pointer
 * state. Positions are in pixels with y growing upwards, on a 1280 by 720 canvas.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Object;

namespace rendertest {

// Records what buttons call on it. The names given to ops.add are the strings a ButtonCall carries
// in its operation, so renaming one means changing the tests that bind it.
class ClickTarget : public engine::Component {
 public:
  int hits = 0;
  std::string lastLevel;
  void Hit() { ++hits; }
  void SetLevel(std::string level) { lastLevel = std::move(level); }
  static void operations(engine::Operations<ClickTarget>& ops) {
    ops.add("Hit", &ClickTarget::Hit);
    ops.add("SetLevel", &ClickTarget::SetLevel);
  }
};
ENGINE_COMPONENT(ClickTarget)

}  // namespace rendertest

using rendertest::ClickTarget;

class PointerInput : public rendertest::HeadlessEngine {
 protected:
  struct Seen {
    bool down, held, up;
    bool operator==(const Seen&) const = default;
  };
  // Runs one frame and then reads the primary button. The down and up flags last a single frame,
  // so each call uses them up and an extra call changes what the next one sees.
  Seen frame() {
    eng.frame();
    return {input.getMouseButtonDown(0), input.getMouseButton(0), input.getMouseButtonUp(0)};
  }
};

TEST_F(PointerInput, WentDownHeldWentUpOneFrameEach) {
  EXPECT_EQ(frame(), (Seen{false, false, false}));
  input.injectPointerDown({100, 200});
  EXPECT_EQ(frame(), (Seen{true, true, false}));
  EXPECT_EQ(input.mousePosition(), glm::vec2(100, 200));
  input.injectPointerMove({130, 190});
  EXPECT_EQ(frame(), (Seen{false, true, false}));
  // The axes give a tenth of the pixels moved: 130 - 100 = 30 gives 3, and 190 - 200 = -10 gives
  // -1.
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -1.0f);
  input.injectPointerUp({130, 190});
  EXPECT_EQ(frame(), (Seen{false, false, true}));
  EXPECT_EQ(frame(), (Seen{false, false, false}));
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);

  // A tap inside one frame is seen going down and up.
  input.injectPointerDown({5, 5});
  input.injectPointerUp({5, 5});
  // Held is false because the pointer is already up when the frame is read, yet both edges are
  // still reported.
  EXPECT_EQ(frame(), (Seen{true, false, true}));
}

TEST_F(PointerInput, SecondaryButtonKeysAndAxes) {
  input.injectPointerDown({1, 1}, 1);
  input.injectKey(engine::Key::LeftShift, true);
  input.injectKey(engine::Key::W, true);
  input.injectKey(engine::Key::Left, true);
  eng.frame();
  EXPECT_TRUE(input.getMouseButton(1));
  EXPECT_FALSE(input.getMouseButton(0)) << "the secondary button is not the pointer";
  EXPECT_TRUE(input.getKey(engine::Key::LeftShift));
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1.0f);
  input.injectKey(engine::Key::LeftShift, false);
  eng.frame();
  EXPECT_FALSE(input.getKey(engine::Key::LeftShift));
  EXPECT_TRUE(input.getKeyUp(engine::Key::LeftShift));
  // An axis name that is not known reads as zero.
  EXPECT_FLOAT_EQ(input.getAxis("Nope"), 0.0f);
}

class Buttons : public PointerInput {
 protected:
  void SetUp() override {
    PointerInput::SetUp();
    // Gives the UI first claim on a press; the all-false results of frame() in the tests below
    // depend on it.
    input.setPointerHandler(&ui);
    Object& canvasObject = eng.world().createObject("Canvas");
    auto& canvas = canvasObject.addComponent<engine::Canvas>();
    canvas.referenceResolution = {1280, 720};  // one canvas unit per pixel
    target = &eng.world().createObject("GameManager").addComponent<ClickTarget>();
    buttonObject = &eng.world().createObject("RestartLevel", &canvasObject);
    auto& rect = buttonObject->addComponent<engine::RectTransform>();
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {200, 100};  // centred: x 540..740, y 310..410
    buttonObject->addComponent<engine::Image>().shape = engine::ImageShape::RoundedRect;
    button = &buttonObject->addComponent<engine::Button>();
    // No component is named here, so the operation is found by its name on the target object
    // alone. BoundArgumentsAndCodeListenersRun names the component as well.
    engine::ButtonCall call;
    call.target = &target->object();
    call.operation = "Hit";
    button->onClick.push_back(call);
    // The label covers the whole button, so a press at the centre lands on the text and still has
    // to reach the button beneath it.
    Object& label = eng.world().createObject("Label", buttonObject);
    label.addComponent<engine::RectTransform>().sizeDelta = {200, 100};
    label.addComponent<engine::Text>().text = "Restart";
  }
  ClickTarget* target = nullptr;
  Object* buttonObject = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(Buttons, AClickCallsTheBoundOperationAndStartsNoPress) {
  input.injectPointerDown({640, 360});  // on the label, inside the button
  EXPECT_EQ(frame(), (Seen{false, false, false})) << "the press belongs to the button";
  EXPECT_EQ(target->hits, 0) << "a click needs the release";
  // The pointer has moved by 10 pixels each way but is still inside the button, so the click
  // counts.
  input.injectPointerUp({650, 370});
  EXPECT_EQ(frame(), (Seen{false, false, false}));
  EXPECT_EQ(target->hits, 1);

  input.injectPointerDown({100, 100});  // beside the button: the game's press
  EXPECT_EQ(frame(), (Seen{true, true, false}));
  input.injectPointerUp({640, 360});
  EXPECT_EQ(frame(), (Seen{false, false, true}));
  EXPECT_EQ(target->hits, 1) << "releasing over a button that was not pressed clicks nothing";
}

TEST_F(Buttons, ReleasingOffTheButtonOrNotInteractableOrHiddenClicksNothing) {
  input.injectPointerDown({640, 360});
  // Press and release fall in the same frame. The button took the press, so the release outside it
  // is kept from the game as well.
  input.injectPointerUp({1000, 600});
  EXPECT_EQ(frame(), (Seen{false, false, false}));
  EXPECT_EQ(target->hits, 0);

  button->interactable = false;
  input.injectPointerDown({640, 360});
  input.injectPointerUp({640, 360});
  EXPECT_EQ(frame(), (Seen{false, false, false})) << "a disabled button still takes the press";
  EXPECT_EQ(target->hits, 0);

  // Made interactable again so that being hidden is the only reason left for no click.
  button->interactable = true;
  buttonObject->setActive(false);
  input.injectPointerDown({640, 360});
  EXPECT_EQ(frame(), (Seen{true, true, false})) << "a hidden button takes nothing";
  input.injectPointerUp({640, 360});
  frame();
  EXPECT_EQ(target->hits, 0);
}

TEST_F(Buttons, BoundArgumentsAndCodeListenersRun) {
  engine::ButtonCall call;
  call.target = &target->object();
  call.component = "ClickTarget";
  call.operation = "SetLevel";
  call.argument = "7";
  button->onClick.push_back(call);
  int listened = 0;
  button->addListener([&] { ++listened; });
  // Calls the button directly, with no pointer event or frame. The Hit call bound in SetUp is
  // still in the list, so both operations and the listener run.
  EXPECT_TRUE(button->click());
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(target->lastLevel, "7");
  EXPECT_EQ(listened, 1);
}

TEST_F(Buttons, TopMostButtonWins) {
  // Created after the button under the same parent, so it lies on top. It spans x 590..690 and y
  // 310..410, and the press at the centre falls inside both.
  Object& cover = eng.world().createObject("Cover", buttonObject->parent());
  cover.addComponent<engine::RectTransform>().sizeDelta = {100, 100};
  cover.addComponent<engine::Image>();
  auto& top = cover.addComponent<engine::Button>();
  int topClicks = 0;
  top.addListener([&] { ++topClicks; });
  input.injectPointerDown({640, 360});
  input.injectPointerUp({640, 360});
  frame();
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(target->hits, 0);
}

// A notch or the system's bars cover the screen's edges: a button in a corner moves inside the safe
// area, where a press finds it, and a full-screen panel stops at the insets.
TEST_F(Buttons, TheLayoutKeepsInsideTheSafeInsets) {
  auto& rect = *buttonObject->getComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {1.0f, 1.0f};  // the top-right corner: x 1080..1280, y 620..720
  // The order is left, right, top, bottom: the usable area becomes x 10..1240 and y 20..660.
  screen.setSafeInsets({10.0f, 40.0f, 60.0f, 20.0f});
  input.injectPointerDown({1260, 700});  // under the bar, where the button sat without insets
  input.injectPointerUp({1260, 700});
  frame();
  EXPECT_EQ(target->hits, 0) << "nothing of the button is left under the inset";
  input.injectPointerDown({1230, 650});  // x 1040..1240, y 560..660 inside the insets
  input.injectPointerUp({1230, 650});
  frame();
  EXPECT_EQ(target->hits, 1);

  // A full-screen panel's button stops at the insets on every side.
  Object& panel = eng.world().createObject("Panel", buttonObject->parent());
  auto& stretched = panel.addComponent<engine::RectTransform>();
  stretched.anchorMin = {0.0f, 0.0f};
  stretched.anchorMax = {1.0f, 1.0f};
  // With the anchors at opposite corners, a zero sizeDelta makes the panel exactly as large as the
  // area it is anchored to.
  stretched.sizeDelta = {0.0f, 0.0f};
  panel.addComponent<engine::Image>();
  auto& panelButton = panel.addComponent<engine::Button>();
  // Each point lies beyond just one edge, in the order left, right, bottom, top, so a failure
  // tells which inset was ignored.
  for (glm::vec2 outside : {glm::vec2(5, 360), glm::vec2(1250, 360), glm::vec2(640, 10), glm::vec2(640, 700)})
    EXPECT_EQ(ui.buttonAt(outside), nullptr) << outside.x << "," << outside.y << " is under an inset";
  for (glm::vec2 inside : {glm::vec2(15, 360), glm::vec2(1235, 360), glm::vec2(640, 25), glm::vec2(640, 655)})
    EXPECT_EQ(ui.buttonAt(inside), &panelButton) << inside.x << "," << inside.y << " is inside the safe area";

  // The panel has to go first: without insets it would fill the screen and cover the corner
  // button.
  panel.setActive(false);
  screen.setSafeInsets({});
  // No frame runs after the insets are cleared, so the lookup itself has to use the new layout.
  EXPECT_EQ(ui.buttonAt({1270, 715}), button) << "no insets: the corner button is back in the corner";
}
