/*
 * Checks when an engine calls a component's moments, and what survives copying, switching off and
 * destroying. Recorder components append entries such as "root.Awake" to the fixture's list
 * through a static pointer; a test changes the world, runs frames and compares the list as a
 * whole, so a missing, extra or misplaced call fails. Clearing the list between steps limits the
 * next comparison to what happened since. The later tests look at calls by name, objects that end
 * themselves while waking, and the structure count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"

using namespace enginetest;
using engine::Object;
using testing::ElementsAre;

class Lifecycle : public testing::Test {
 protected:
  void SetUp() override {
    engine::log::setConsoleEnabled(false);
    Recorder::events = &ev;
  }
  // Runs before the fixture's members are destroyed, so a Recorder that speaks while eng goes down
  // finds a null pointer and writes nothing.
  void TearDown() override { Recorder::events = nullptr; }
  Events ev;
  engine::Engine eng;
};

TEST_F(Lifecycle, CopiedHierarchyWakesAtOnceAndStartsBeforeFirstUpdate) {
  Object& tpl = eng.templates().create("t");
  tpl.addComponent<Recorder>().label = "root";
  Object& c = tpl.adoptChildForContent(std::make_unique<Object>(eng, "child"));
  c.addComponent<Recorder>().label = "child";
  EXPECT_TRUE(ev.list.empty()) << "template components never run";

  // Awake and OnEnable come during this call, paired per object and parent first. The frame
  // afterwards goes phase by phase instead: both Starts, then both Updates, then both LateUpdates.
  eng.templates().instantiate(tpl);
  EXPECT_THAT(ev.list, ElementsAre("root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"));
  ev.list.clear();
  eng.frame();
  EXPECT_THAT(ev.list, ElementsAre("root.Start", "child.Start", "root.Update", "child.Update", "root.LateUpdate",
                                   "child.LateUpdate"));
}

class Spawner : public engine::Component {
 public:
  engine::Ref<Object> tpl;
  bool spawned = false;
  void Update() override {
    if (!spawned) engine().templates().instantiate(*tpl);
    spawned = true;
  }
};
ENGINE_COMPONENT(Spawner)

TEST_F(Lifecycle, ObjectCopiedDuringUpdateStartsNextFrame) {
  Object& tpl = eng.templates().create("t");
  tpl.addComponent<Recorder>().label = "new";
  eng.world().createObject("s").addComponent<Spawner>().tpl = &tpl;
  eng.frame();
  // The copy wakes inside the spawner's Update, yet gets not even the LateUpdate of that frame;
  // its Start waits for the next one.
  EXPECT_THAT(ev.list, ElementsAre("new.Awake", "new.OnEnable"));
  ev.list.clear();
  eng.frame();
  EXPECT_THAT(ev.list, ElementsAre("new.Start", "new.Update", "new.LateUpdate"));
}

TEST_F(Lifecycle, DeactivationAndDisabling) {
  Object& o = eng.world().createObject("o");
  Recorder& r = o.addComponent<Recorder>();
  eng.frame();
  ev.list.clear();
  r.setEnabled(false);
  r.setEnabled(true);
  o.setActive(false);
  eng.frame();  // no Update while inactive
  o.setActive(true);
  EXPECT_THAT(ev.list, ElementsAre("r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnEnable"));

  Object& inactive = eng.world().createObject("i");
  inactive.setActive(false);
  // Adding to an inactive object does not wake the component. Were Awake to run here, it would
  // carry the label "r" and be cleared below, and the list would lack "late.Awake".
  Recorder& late = inactive.addComponent<Recorder>();
  late.label = "late";
  ev.list.clear();
  inactive.setActive(true);
  EXPECT_THAT(ev.list, ElementsAre("late.Awake", "late.OnEnable"));
}

TEST_F(Lifecycle, DestructionIsDeferredAndReferencesReadAsNone) {
  Object& o = eng.world().createObject("o");
  Object& kid = eng.world().createObject("kid", &o);
  o.addComponent<Recorder>();
  engine::Ref<Object> ro(&o), rk(&kid);
  engine::Ref<Recorder> rc(o.getComponent<Recorder>());
  eng.frame();
  ev.list.clear();
  // Marks the object and leaves it running: it still gets this frame's Update and LateUpdate, and
  // OnDisable and OnDestroy follow at the end. The child is not destroyed by name but goes with
  // its parent, so rk reads as none too.
  engine::destroy(o);
  EXPECT_TRUE(ro && rk && rc) << "still there until the end of the frame";
  eng.frame();
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rk);
  EXPECT_FALSE(rc);
  EXPECT_THAT(ev.list, ElementsAre("r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"));
  EXPECT_TRUE(eng.world().roots().empty());
}

TEST_F(Lifecycle, OnlyOverriddenMomentsAreRegistered) {
  const auto& t = engine::componentType<UpdateOnly>();
  EXPECT_TRUE(t.overrides(engine::kUpdate));
  EXPECT_FALSE(t.overrides(engine::kLateUpdate));
  EXPECT_FALSE(t.overrides(engine::kAwake));
  EXPECT_EQ(t.name, "UpdateOnly");
}

TEST_F(Lifecycle, TemplateChangedBeforeCopyingGivesChangedCopiesAndRemapsInsideRefs) {
  Object& tpl = eng.templates().create("t");
  Recorder& r = tpl.addComponent<Recorder>();
  auto kid = std::make_unique<Object>(eng, "kid");
  Object& kidRef = tpl.adoptChildForContent(std::move(kid));
  Object& outside = eng.world().createObject("outside");
  // kidRef lies inside the template, so a copy's buddy has to become the copy's own child. outside
  // has no counterpart in the copy, so that reference has to stay as it is.
  r.buddy = &kidRef;
  r.count = 1;
  Object& a = eng.templates().instantiate(tpl);
  r.count = 7;
  r.buddy = &outside;
  Object& b = eng.templates().instantiate(tpl);
  EXPECT_EQ(a.getComponent<Recorder>()->count, 1);
  EXPECT_EQ(a.getComponent<Recorder>()->buddy.get(), a.child(0)) << "inside reference points into the copy";
  EXPECT_EQ(b.getComponent<Recorder>()->count, 7);
  EXPECT_EQ(b.getComponent<Recorder>()->buddy.get(), &outside) << "outside reference is kept";
}

TEST_F(Lifecycle, OperationsByNameAndScheduledCalls) {
  Object& o = eng.world().createObject("o");
  Recorder& r = o.addComponent<Recorder>();
  EXPECT_TRUE(eng.callOperation("Recorder.SetCount", std::string("7")));
  EXPECT_EQ(r.count, 7);
  engine::LogCapture cap;
  EXPECT_FALSE(eng.callOperation("Recorder.SetCount", std::string("seven")));
  EXPECT_EQ(r.count, 7);
  EXPECT_TRUE(cap.containsSubstring("\"seven\" is not a whole number"));

  eng.frame();
  ev.list.clear();
  r.invoke("Ping", 0.1f);
  r.invoke("Nope", 0.0f);
  EXPECT_TRUE(cap.containsSubstring("no operation \"Nope\""));
  r.setEnabled(false);
  o.setActive(false);  // scheduled calls survive both
  // Five frames must stay short of 0.1 s and seven must reach it, which holds for a step between
  // about 14 and 20 ms; at 1/60 s the fifth frame ends near 0.083 s and the seventh near 0.117 s.
  eng.runFrames(5);
  EXPECT_TRUE(ev.list.empty() || ev.list == std::vector<std::string>{"r.OnDisable"});
  eng.runFrames(2);
  EXPECT_EQ(std::count(ev.list.begin(), ev.list.end(), "r.Ping"), 1);
  r.invoke("Ping", 0.1f);
  engine::destroy(o);
  eng.runFrames(20);
  EXPECT_EQ(std::count(ev.list.begin(), ev.list.end(), "r.Ping"), 1) << "a call ends with its object";
}

// A duplicate that gives up at creation: destroys its own object (or its root's) in Awake, after
// starting a routine and scheduling a call, as a second single-instance manager would.
class GivesUpInAwake : public Recorder {
 public:
  bool destroyRoot = false;
  void fields(engine::Fields& f) override {
    Recorder::fields(f);
    f("destroyRoot", destroyRoot);
  }
  static void operations(engine::Operations<GivesUpInAwake>& ops) { ops.add("Later", &GivesUpInAwake::later); }
  void later() { say("Later"); }
  void Awake() override {
    say("Awake");
    startRoutine(steps());
    invoke("Later", 0.0f);
    // The routine and the zero-delay call are already pending here, so the test shows that
    // destroying the object ends both.
    engine::destroy(destroyRoot ? object().root() : object());
  }
  engine::Routine steps() {
    // Has no end of its own and relies on its object's end to stop. The wait comes before the
    // first entry, so starting it in Awake writes nothing.
    for (;;) {
      co_await engine::NextFrame{};
      say("step");
    }
  }
};
ENGINE_COMPONENT(GivesUpInAwake)

struct GiveUpCase {
  const char* how;
  bool withScene;         // arrives with a scene load (built at the end of a frame), else copied between frames
  bool childGivesUpRoot;  // a child destroys the root it came with: the root's own components end too
};

TEST_F(Lifecycle, AnObjectDestroyedInItsAwakeGetsNoStartUpdateRoutineStepOrScheduledCall) {
  for (const GiveUpCase& c : {GiveUpCase{"copied", false, false}, GiveUpCase{"with a scene", true, false},
                              GiveUpCase{"child destroying its root", false, true}}) {
    SCOPED_TRACE(c.how);
    ev.list.clear();
    // Configured first, woken when the root is activated (or copied).
    auto build = [&c](engine::Engine& e, Object* parent) {
      Object& root = parent ? *parent : e.world().createObject("dup");
      // An active root would run Awake inside addComponent, before label and destroyRoot are set.
      // Template components do not run, so a given parent needs no switching off.
      if (!parent) root.setActive(false);
      Object& holder = c.childGivesUpRoot ? e.world().createObject("child", &root) : root;
      if (c.childGivesUpRoot) root.addComponent<Recorder>().label = "root";
      auto& dup = holder.addComponent<GivesUpInAwake>();
      dup.label = "dup";
      dup.destroyRoot = c.childGivesUpRoot;
      if (!parent) root.setActive(true);
    };
    if (c.withScene) {
      eng.scenes().registerScene("Dup", [&build](engine::Engine& e) { build(e, nullptr); });
      eng.scenes().load("Dup");
      eng.frame();  // the scene is built at this frame's end
    } else {
      Object& tpl = eng.templates().create(std::string("tpl ") + c.how);
      build(eng, &tpl);
      eng.templates().instantiate(tpl);
    }
    eng.runFrames(3);
    // dup.OnEnable still follows dup.Awake because the destruction waits for the end of a frame.
    // In the root case both components are disabled before either gets OnDestroy. A Start, an
    // Update, "dup.step" or "dup.Later" would break the exact match.
    const std::vector<std::string> expected =
        c.childGivesUpRoot
            ? std::vector<std::string>{"root.Awake",     "root.OnEnable", "dup.Awake",      "dup.OnEnable",
                                       "root.OnDisable", "dup.OnDisable", "root.OnDestroy", "dup.OnDestroy"}
            : std::vector<std::string>{"dup.Awake", "dup.OnEnable", "dup.OnDisable", "dup.OnDestroy"};
    EXPECT_EQ(ev.list, expected);
  }
}

// A search kept between frames (the bot's targets in a level) is made again only when its
// hierarchy's count moves: every change that alters what a search below it finds moves it, a
// change in another hierarchy does not.
TEST_F(Lifecycle, AHierarchysStructureCountMovesWithEveryChangeASearchCouldSeeAndOnlyThen) {
  Object& level = eng.world().createObject("level");
  Object& piece = eng.world().createObject("piece", &level);
  Object& other = eng.world().createObject("other root");
  Object& tpl = eng.templates().create("t");
  tpl.addComponent<Recorder>();
  eng.frame();
  // Run in order, and later entries need earlier ones: "new" and the Recorder made by the first
  // two are what the last two destroy, and other moves out only after it moved in.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a child made", [&] { eng.world().createObject("new", &piece); }},
      {"a component added", [&] { piece.addComponent<Recorder>(); }},
      {"a child switched off", [&] { piece.setActive(false); }},
      {"a child switched on", [&] { piece.setActive(true); }},
      {"a copy made under it", [&] { eng.templates().instantiate(tpl, &level); }},
      {"an object moved in from another root", [&] { other.setParent(&piece); }},
      {"an object moved out to be a root", [&] { other.setParent(nullptr); }},
      {"a child destroyed",
       [&] {
         engine::destroy(*piece.findChild("new"));
         eng.frame();
       }},
      {"a component destroyed",
       [&] {
         engine::destroy(*piece.getComponent<Recorder>());
         eng.frame();
       }},
  };
  for (const auto& [what, change] : changes) {
    const auto before = eng.world().structureVersionOf(piece);
    change();
    EXPECT_NE(eng.world().structureVersionOf(piece), before) << what;
    // piece sits below level, and the count belongs to the hierarchy, so both must give the same
    // number.
    EXPECT_EQ(eng.world().structureVersionOf(piece), eng.world().structureVersionOf(level)) << what;
  }
  const auto before = eng.world().structureVersionOf(level);
  eng.world().createObject("effect at the top");
  other.addComponent<Recorder>();
  piece.transform().setPosition({1, 2, 3});
  eng.frame();
  EXPECT_EQ(eng.world().structureVersionOf(level), before) << "moves and other roots' changes leave it";
}
