/*
 * Runs coroutine waits and the game clock through a real engine on a virtual clock, where each
 * ordinary frame lasts 0.02 s. The routines of one component append a word and the current frame
 * number to its log, and the tests step frames and then query that log. Time scale, holds and
 * stalls are set on the engine's time object between frames. Each test runs at least one frame
 * before it measures, because the first has no elapsed time.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using engine::Object;

namespace {

class Waiter : public engine::Component {
 public:
  std::vector<std::pair<std::string, std::int64_t>> log;  // what resumed, in which frame
  engine::RoutineHandle handle;
  int fixedSteps = 0;

  void FixedUpdate() override { ++fixedSteps; }
  // The note before the wait shows whether startRoutine runs the body at once or leaves it to a
  // later frame.
  engine::Routine Scaled(float s) {
    note("start");
    co_await engine::WaitSeconds{s};
    note("scaled");
  }
  engine::Routine Real(float s) {
    co_await engine::WaitRealSeconds{s};
    note("real");
  }
  // Started in frame f0, this logs "zero" in f0+1, "frame" and "end" in f0+2, and "physics" in
  // f0+3, since the wait for a physics step begins only at the end of f0+2.
  engine::Routine ZeroThenFrame() {
    co_await engine::WaitSeconds{0};
    note("zero");
    co_await engine::NextFrame{};
    note("frame");
    co_await engine::EndOfFrame{};
    note("end");
    co_await engine::NextPhysicsStep{};
    note("physics");
  }
  // The parameter and the lambda's capture each hold a reference to the flag for as long as the
  // routine keeps them, so the flag's use_count shows whether a finished or stopped routine has
  // been destroyed.
  engine::Routine UntilFlag(std::shared_ptr<bool> flag) {
    engine::WaitUntil set{[flag] { return *flag; }};
    co_await set;
    note("until");
  }
  // Has no exit of its own: it ends only when stopped from outside, and until then adds one tick a
  // frame.
  engine::Routine Forever() {
    for (;;) {
      co_await engine::NextFrame{};
      note("tick");
    }
  }
  void note(const char* what) { log.emplace_back(what, engine().time().frameCount()); }
  int count(const std::string& what) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](auto& p) { return p.first == what; }));
  }
  // Gives the frame of the first matching entry, or -1 if the word was never logged.
  std::int64_t frameOf(const std::string& what) const {
    for (auto& p : log)
      if (p.first == what) return p.second;
    return -1;
  }
};
ENGINE_COMPONENT(Waiter)

struct Fixture : testing::Test {
  Fixture() { engine::log::setConsoleEnabled(false); }
  // Static, so that it can be called in the initializer of eng, before the fixture is fully built.
  static engine::EngineOptions fiftyFramesASecond() {
    engine::EngineOptions options;
    options.virtualClock = true;
    options.frameRate = 50.0;
    return options;
  }
  engine::Engine eng{fiftyFramesASecond()};
  // Must stay below eng: members are initialized in declaration order, and this one creates its
  // object in eng's world.
  Waiter& w = eng.world().createObject("w").addComponent<Waiter>();
};

}  // namespace

struct ScaleCase {
  float scale;
  bool scaledResumes;
};

class RoutinesAtScale : public Fixture, public testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutinesAtScale, ScaledAndRealWaits) {
  eng.frame();
  eng.time().setTimeScale(GetParam().scale);
  w.startRoutine(w.Scaled(1.0f));
  w.startRoutine(w.Real(1.0f));
  EXPECT_EQ(w.count("start"), 1) << "a routine runs at once up to its first wait";
  eng.runFrames(45);  // 0.9 s
  EXPECT_EQ(w.count("real"), 0);
  eng.runFrames(10);  // 1.1 s real
  EXPECT_EQ(w.count("real"), 1) << "real time ignores the time scale";
  eng.runFrames(300);  // 7.1 s real
  // 355 frames are 7.1 s real. At scale 0.2 that is 1.42 s of game time, past the 1 s wait; at
  // scale 0 game time stands still and the routine never resumes.
  EXPECT_EQ(w.count("scaled"), GetParam().scaledResumes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutinesAtScale,
                         testing::Values(ScaleCase{1.0f, true}, ScaleCase{0.2f, true}, ScaleCase{0.0f, false}));

TEST_F(Fixture, ScaledWaitAtFifthSpeedTakesFiveTimesLonger) {
  eng.frame();
  eng.time().setTimeScale(0.2f);
  w.startRoutine(w.Scaled(1.0f));
  eng.runFrames(240);  // 4.8 s real = 0.96 s game
  EXPECT_EQ(w.count("scaled"), 0);
  // 260 frames make 5.2 s real, or 1.04 s of game time, just past the wait.
  eng.runFrames(20);
  EXPECT_EQ(w.count("scaled"), 1);
}

TEST_F(Fixture, ZeroWaitResumesNextFrameThenEachWaitKindInOrder) {
  eng.frame();
  const auto f0 = eng.time().frameCount();
  w.startRoutine(w.ZeroThenFrame());
  EXPECT_EQ(w.count("zero"), 0);
  eng.frame();
  EXPECT_EQ(w.frameOf("zero"), f0 + 1);
  EXPECT_EQ(w.count("frame"), 0);
  eng.frame();
  EXPECT_EQ(w.frameOf("frame"), f0 + 2);
  EXPECT_EQ(w.frameOf("end"), f0 + 2) << "end of frame comes in the same frame";
  eng.frame();
  EXPECT_EQ(w.frameOf("physics"), f0 + 3);
}

TEST_F(Fixture, StoppingAndDeactivationEndRoutinesButDisablingDoesNot) {
  eng.frame();
  engine::RoutineHandle h = w.startRoutine(w.Forever());
  eng.runFrames(3);
  EXPECT_EQ(w.count("tick"), 3);
  w.setEnabled(false);
  eng.runFrames(2);
  EXPECT_EQ(w.count("tick"), 5) << "disabling a component keeps its routines";
  w.stopRoutine(h);
  w.stopRoutine(h);  // harmless twice
  eng.runFrames(2);
  EXPECT_EQ(w.count("tick"), 5);
  // This routine reaches its first wait and is cut off before the next frame, so it adds no tick
  // and the count stays at 5.
  w.startRoutine(w.Forever());
  w.object().setActive(false);
  eng.runFrames(2);
  EXPECT_EQ(w.count("tick"), 5) << "deactivation stops routines";
  EXPECT_EQ(eng.scheduler().routineCount(), 0u);
}

TEST_F(Fixture, FixedStepsComeFromScaledTimeAndAStallIsCapped) {
  // 50 fps and a 0.02 s step: one step a frame at scale 1, none at scale 0, one every 5 frames at 0.2.
  eng.frame();  // the first frame has no elapsed time
  EXPECT_EQ(w.fixedSteps, 0);
  eng.runFrames(10);
  EXPECT_EQ(w.fixedSteps, 10);
  eng.time().setTimeScale(0.0f);
  eng.runFrames(10);
  EXPECT_EQ(w.fixedSteps, 10);
  eng.time().setTimeScale(0.2f);
  // 50 frames of 0.02 s at scale 0.2 are 0.2 s of game time, which is ten steps of 0.02 s.
  eng.runFrames(50);
  EXPECT_EQ(w.fixedSteps, 20);
  eng.time().setTimeScale(1.0f);
  // Moves the clock without running a frame, so the next frame finds all 30 s as elapsed time.
  eng.virtualClock()->advance(30.0);  // a stall
  eng.frame();
  EXPECT_LE(w.fixedSteps, 20 + eng.time().maxStepsPerFrame());
  EXPECT_FLOAT_EQ(eng.time().deltaTime(), eng.time().maximumDeltaTime()) << "frame time is capped";
}

TEST_F(Fixture, AHoldStopsGameTimeForItsRealSecondsThenGivesItBack) {
  // 50 fps: a hold of 0.07 s freezes three frames whole and the fourth for half of it; the game
  // time they would have run (0.07 s) comes back over the next frames, a quarter faster each.
  eng.runFrames(2);
  const int steps = w.fixedSteps;
  const float game = eng.time().time();
  eng.time().holdFor(0.07);
  eng.time().holdFor(0.03);  // a shorter hold inside a longer one changes nothing
  eng.runFrames(3);
  EXPECT_EQ(eng.time().time(), game);
  EXPECT_EQ(eng.time().deltaTime(), 0.0f);
  EXPECT_EQ(w.fixedSteps, steps) << "no physics steps while held";
  eng.frame();
  // The hold's last 0.01 s takes half of this frame; the other half runs at 1.25 speed, giving
  // 0.0125 s and leaving 0.0675 s owed.
  EXPECT_NEAR(eng.time().deltaTime(), 0.01f * 1.25f, 1e-6f);
  eng.time().setTimeScale(0.0f);  // a pause owes nothing and pays nothing back
  eng.runFrames(5);
  EXPECT_EQ(eng.time().deltaTime(), 0.0f);
  eng.time().setTimeScale(1.0f);
  eng.frame();
  EXPECT_NEAR(eng.time().deltaTime(), 0.025f, 1e-6f);
  // Each full frame pays back 0.005 s, so the 0.0675 s owed needs 14 frames; these 20 and the one
  // before are enough. The 25 frames checked below are the 30 since the hold began less the five
  // paused ones.
  eng.runFrames(20);
  EXPECT_EQ(eng.time().owedGameTime(), 0.0);
  EXPECT_NEAR(eng.time().time(), game + 25 * 0.02f, 1e-5f) << "25 frames run: the clock where it would have been";
  eng.frame();
  EXPECT_NEAR(eng.time().deltaTime(), 0.02f, 1e-6f) << "frames run plain again";
  EXPECT_EQ(eng.time().timeScale(), 1.0f) << "the hold never touches the time scale";
}

TEST_F(Fixture, WaitUntilResumesWhenTrueAndAStoppedWaitReleasesItsCondition) {
  eng.frame();
  auto flag = std::make_shared<bool>(false);
  w.startRoutine(w.UntilFlag(flag));
  eng.runFrames(3);
  EXPECT_EQ(w.count("until"), 0);
  *flag = true;
  eng.frame();
  EXPECT_EQ(w.count("until"), 1);
  EXPECT_EQ(flag.use_count(), 1) << "the finished routine let go of its condition";

  w.startRoutine(w.UntilFlag(std::make_shared<bool>(false)));
  auto held = std::make_shared<bool>(false);
  w.startRoutine(w.UntilFlag(held));
  // More than one owner proves that the waiting routine holds the flag, without which the check
  // for 1 after the stop would show nothing.
  EXPECT_GT(held.use_count(), 1);
  w.object().setActive(false);  // stops both while they wait
  EXPECT_EQ(held.use_count(), 1);
}
