// The start scene's loader, the game's remote switches and the single-instance base.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadSceneManager.h"
#include "game/flow/SetRemoteVarible.h"
#include "plugin/tools/GenericSingletonClass.h"

namespace flow_test {

// The value tells copies apart: a bare instance has 0, one made by the scene builder in the reload
// test has 1, and the survivor there is marked with 42.
class TestSingleton : public plugin::GenericSingletonClass<TestSingleton> {
 public:
  int value = 0;
  void fields(engine::Fields& f) override { f("value", value); }
};
ENGINE_COMPONENT(TestSingleton)

// Reads the singleton in its own creation step, before a T later on the object has run its own.
class EarlyReader : public engine::Component {
 public:
  void Awake() override { seen = &TestSingleton::Instance(engine()); }
  TestSingleton* seen = nullptr;
};
ENGINE_COMPONENT(EarlyReader)

namespace {

class Bootstrap : public testing::Test {
 protected:
  Bootstrap() { engine::log::setConsoleEnabled(false); }
  engine::Engine eng;
};

TEST_F(Bootstrap, LoadSceneManagerLoadsMainMenuAfterThreeSeconds) {
  eng.scenes().registerScene(
      "Start", [](engine::Engine& e) { e.world().createObject("Loader").addComponent<game::LoadSceneManager>(); });
  // An empty builder is enough, as only the name of the active scene is checked.
  eng.scenes().registerScene("MainMenu", [](engine::Engine&) {});
  eng.scenes().load("Start");
  // Carries out the requested load at once, so Start is active before the timing begins.
  eng.scenes().applyPendingLoad();
  eng.runSeconds(2.9);
  EXPECT_EQ(eng.scenes().activeScene(), "Start");
  // The two runs add up to 3.1 s, so the checks stand 0.1 s on either side of the three-second
  // mark.
  eng.runSeconds(0.2);
  EXPECT_EQ(eng.scenes().activeScene(), "MainMenu");
}

TEST_F(Bootstrap, RemoteSwitchesSetTheBannerLoopAndTheAppOpenKey) {
  auto& receiver = eng.world().createObject("Remote").addComponent<game::SetRemoteVarible>();
  // Carries one number and one boolean, and each receiver takes the one it needs: the loop becomes
  // 6, while false is stored as 0.
  struct Entry {
    int DefaultValue_Number = 6;
    bool DefaultValue_Boolean = false;
  } entry;
  receiver.SetCBLoopNo(entry);
  EXPECT_EQ(game::GameManager::shared(eng).cb_adLoop, 6);
  // Starting from 1 makes the later 0 proof of a write, and the default of -1 keeps a missing key
  // from passing as 0.
  eng.store().setInt("showAppOpen", 1);
  receiver.SetAppopenSwitch(entry);
  EXPECT_EQ(eng.store().getInt("showAppOpen", -1), 0);
  // The same switch is reached here by its name, with a plain boolean in place of the entry.
  EXPECT_TRUE(receiver.callOperation("SetAppopenSwitch", true));
  EXPECT_EQ(eng.store().getInt("showAppOpen", -1), 1);
  receiver.SetLoopNo(entry);  // connected to nothing that has an effect
  EXPECT_EQ(game::GameManager::shared(eng).cb_adLoop, 6);
}

TEST_F(Bootstrap, ADuplicateFromAReloadedSceneDestroysItself) {
  auto builder = [](engine::Engine& e) { e.world().createObject("Singleton").addComponent<TestSingleton>().value = 1; };
  eng.scenes().registerScene("A", builder);
  eng.scenes().load("A");
  eng.scenes().applyPendingLoad();
  TestSingleton* first = &TestSingleton::Instance(eng);
  first->value = 42;
  // The first instance survives the load, so running the builder again creates a second one beside
  // it.
  eng.scenes().load("A");
  eng.scenes().applyPendingLoad();
  // Gives the duplicate's destruction a frame to complete before the copies are counted.
  eng.runFrames(1);
  EXPECT_EQ(&TestSingleton::Instance(eng), first);
  EXPECT_EQ(eng.world().findComponents<TestSingleton>().size(), 1u);
  EXPECT_EQ(first->value, 42);
  EXPECT_TRUE(first->object().survivesSceneLoads());
}

TEST_F(Bootstrap, InstanceBeforeAnyExistsMakesABareOneNamedAfterTheType) {
  TestSingleton& made = TestSingleton::Instance(eng);
  EXPECT_EQ(made.object().name(), "TestSingleton");
  EXPECT_EQ(made.value, 0);
  // A second call must return the same object, so a bare instance is made once and then found.
  EXPECT_EQ(&TestSingleton::Instance(eng), &made);
}

TEST_F(Bootstrap, InstanceReadBeforeTheSceneCopyWokeFindsItAndItStays) {
  engine::Object& holder = eng.world().createObject("Holder");
  // While the holder is inactive neither component runs Awake. Activating it later wakes them in
  // the order they were added, so the reader asks for the singleton before that one has registered
  // itself.
  holder.setActive(false);
  auto& reader = holder.addComponent<EarlyReader>();
  auto& singleton = holder.addComponent<TestSingleton>();
  holder.setActive(true);
  eng.runFrames(1);
  EXPECT_EQ(reader.seen, &singleton);
  EXPECT_EQ(&TestSingleton::Instance(eng), &singleton);
  // A bare instance made by the early read would have turned the scene's copy into a duplicate
  // that destroys itself along with its holder.
  EXPECT_FALSE(holder.isDestroying());
}

}  // namespace
}  // namespace flow_test
