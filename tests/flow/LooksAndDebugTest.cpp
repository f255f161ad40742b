// Material colours and their tweens, and the hidden debug entry.
#include "engine/render/Material.h"
#include "tests/flow/FlowScene.h"

namespace flow_test {
namespace {

using DebugEntry = FlowScene;

// One call of DebugInput, followed by the time that passes before the next one.
struct Tap {
  int value;
  double pauseAfter;  // seconds
};
struct DebugCase {
  const char* what;
  std::vector<Tap> taps;
  bool opens;
};

// The sum must hit 11 exactly: 10 + 5 = 15 jumps past it and opens nothing. Once 6 + 5 has opened
// the menu, a further 1 does not close it again.
TEST_F(DebugEntry, TapsSummingToElevenWithinTheResetWindowOpenTheMenu) {
  const std::vector<DebugCase> cases{
      {"5, 5, 1 within 3 s", {{5, 0.5}, {5, 0.5}, {1, 0.1}}, true},
      {"5, 5, a pause of 3 s, 1", {{5, 0.1}, {5, 3.0}, {1, 0.1}}, false},
      {"6, 5 then 1 more", {{6, 0.2}, {5, 0.2}, {1, 0.1}}, true},
      {"10, 5 passes 11", {{10, 0.2}, {5, 0.2}}, false},
      {"10 then after its reset 11", {{10, 3.2}, {11, 0.1}}, true},
  };
  for (const DebugCase& c : cases) {
    // The scene starts anew for each case, since the first case opens the menu and the second
    // expects it closed.
    start();
    for (const Tap& tap : c.taps) {
      manager().DebugInput(tap.value);
      seconds(tap.pauseAfter);
    }
    EXPECT_EQ(active("DebugMenu"), c.opens) << c.what;
    EXPECT_EQ(manager().isDebug, c.opens) << c.what;
  }
}

TEST_F(DebugEntry, ClosingTheMenuLeavesDebugMode) {
  start();
  manager().DebugInput(11);
  EXPECT_TRUE(manager().isDebug);
  manager().CloseDebugMenu();
  EXPECT_FALSE(active("DebugMenu"));
  EXPECT_FALSE(manager().isDebug);
  // Just over the 3 s reset window, after which the running sum is back at 0.
  seconds(3.1);
  EXPECT_EQ(manager().DebugCondition(), 0);
}

using Looks = FlowScene;

TEST_F(Looks, ATweenTowardTheCurrentColourStillWritesForTwoSeconds) {
  start();
  seconds(2.5);  // the start-up tweens are over
  // Start and target are the same grey, so a running tween writes exactly that value and the
  // comparisons below can use ==.
  engine::Material& floor = *manager().floorMat;
  const engine::Color grey = floor.getColor("_Color");
  int writes = 0;
  // Watch the writes by spoiling the colour each frame: only a running tween puts it back.
  for (int frame = 0; frame < 150; ++frame) {
    // Requested before the first spoiling, while the floor still has its grey.
    if (frame == 0) manager().SetMatrialValueOvertime(&floor, "_Color", grey);
    floor.setColor("_Color", {9, 9, 9, 9});
    frames(1);
    if (floor.getColor("_Color") == grey) ++writes;
  }
  // Two seconds at 60 frames per second make 120 writes; one frame either way is allowed for where
  // the tween starts and ends. The loop's 150 frames leave 30 in which the spoiled colour must
  // stay.
  EXPECT_GE(writes, 119);
  EXPECT_LE(writes, 121);
}

TEST_F(Looks, MissingMaterialsAreLoggedAndReadAsWhite) {
  start();
  manager().SetMatrialValue(nullptr, "_Color", {0, 0, 0, 1});
  EXPECT_TRUE(logs.contains("NO Such Varible Found!"));
  EXPECT_EQ(manager().GetMatrialValue(nullptr, "_Color"), engine::Color(1.0f));
  // This material exists but lacks the property, which reads as white just like a null material.
  engine::Material bare;
  EXPECT_EQ(manager().GetMatrialValue(&bare, "_Nothing"), engine::Color(1.0f));
}

}  // namespace
}  // namespace flow_test
