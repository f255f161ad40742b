/*
 * Checks that state asked for by type is made once per engine and then kept, and that a system
 * lookup gives the first added system that is of the asked type, or null.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/System.h"

namespace {

// N is not used inside; it only makes each Counter<N> a type of its own, and so a separate piece
// of state.
template <int N>
struct Counter {
  int value = 0;
};

// Makes several kinds of engine state from inside a phase, as a service callback would on first use.
struct MakesStateWhileRunning : engine::System {
  explicit MakesStateWhileRunning(engine::Engine& e) : eng(e) {}
  void afterUpdate() override {
    ++engine::stateOf<Counter<1>>(eng).value;
    ++engine::stateOf<Counter<2>>(eng).value;
    ++engine::stateOf<Counter<3>>(eng).value;
    ++engine::stateOf<Counter<4>>(eng).value;
  }
  engine::Engine& eng;
};

TEST(EngineState, MadeOnFirstUseEvenInsideAPhaseAndSeparatePerEngine) {
  engine::EngineOptions options;
  options.virtualClock = true;
  engine::Engine a{options};
  engine::Engine b{options};
  a.addSystem<MakesStateWhileRunning>(a);
  a.runFrames(3);
  // One step per frame gives 1, 2, 3. State made anew in each frame would read 1 here.
  EXPECT_EQ(engine::stateOf<Counter<1>>(a).value, 3);
  EXPECT_EQ(engine::stateOf<Counter<4>>(a).value, 3);
  EXPECT_EQ(engine::stateOf<Counter<1>>(b).value, 0) << "another engine has its own";
}

struct Screenish : engine::System {};
struct WideScreen : Screenish {};

TEST(EngineState, ASystemIsFoundByItsOwnOrABaseTypeAlsoAfterALookupFoundNothing) {
  engine::EngineOptions options;
  options.virtualClock = true;
  engine::Engine e{options};
  EXPECT_EQ(e.system<Screenish>(), nullptr);
  EXPECT_EQ(e.system<WideScreen>(), nullptr);
  WideScreen& wide = e.addSystem<WideScreen>();
  EXPECT_EQ(e.system<Screenish>(), &wide) << "a lookup that found nothing is not kept past the next system";
  EXPECT_EQ(e.system<WideScreen>(), &wide);
  // An exact match added later does not displace the derived system that came first.
  e.addSystem<Screenish>();
  EXPECT_EQ(e.system<Screenish>(), &wide) << "still the first that is one";
}

}  // namespace
