// The face shows one expression at a time, picked at random within a set.
#include "OpponentFixture.h"

namespace {

using opponents_test::OpponentFixture;

class Expressions : public OpponentFixture {
 protected:
  // showOnAwake is changed before the first frame runs, which is in time to decide whether an idle
  // face appears; a test must run a frame before expecting one.
  game::ExpressionsManager& face(bool showOnAwake = true) {
    engine::Object& o = piece("enemies/face");
    auto* manager = o.getComponent<game::ExpressionsManager>();
    manager->showOnAwake = showOnAwake;
    return *manager;
  }
  static int shownIn(const game::ExpressionsManager::ExpressionSet& set) {
    int n = 0;
    for (auto& e : set) n += e->activeSelf();
    return n;
  }
  // Counts over all three sets, so 1 means that no face of another set was left on.
  static int shownOf(const game::ExpressionsManager& m) {
    return shownIn(m.idleExpressions) + shownIn(m.painExpressions) + shownIn(m.deadExpressions);
  }
};

TEST_F(Expressions, AFaceStartsIdleAndSwitchesSetsShowingExactlyOne) {
  game::ExpressionsManager& m = face();
  frames(1);
  EXPECT_EQ(shownIn(m.idleExpressions), 1);
  EXPECT_EQ(shownOf(m), 1);
  m.SetExpression(m.painExpressions);
  EXPECT_EQ(shownIn(m.painExpressions), 1);
  EXPECT_EQ(shownOf(m), 1);
  m.SetExpression(m.deadExpressions);
  EXPECT_EQ(shownIn(m.deadExpressions), 1) << "the pain face went, one dead face shows";
  EXPECT_EQ(shownOf(m), 1);
}

TEST_F(Expressions, ASetOfOneAlwaysShowsThatOne) {
  game::ExpressionsManager& m = face();
  frames(1);
  // The face is borrowed from the dead set so that shownOf counts it too. From the second round on
  // it is already showing, and must survive being replaced by itself.
  game::ExpressionsManager::ExpressionSet one{m.deadExpressions.back()};
  for (int i = 0; i < 5; ++i) {
    m.SetExpression(one);
    EXPECT_TRUE(one.front()->activeSelf());
    EXPECT_EQ(shownOf(m), 1);
  }
}

TEST_F(Expressions, WithoutShowOnAwakeNothingShowsUntilAGrab) {
  game::ExpressionsManager& m = face(false);
  frames(2);
  EXPECT_EQ(shownOf(m), 0);
  m.ShowGrabingExpression();
  EXPECT_EQ(shownIn(m.painExpressions), 1);
}

TEST_F(Expressions, AnEmptySetHidesTheFaceAndSaysSo) {
  game::ExpressionsManager& m = face();
  frames(1);
  // An idle face was showing, so the total falls from 1 to 0: the old face is hidden even with
  // none to follow.
  m.SetExpression({});
  EXPECT_EQ(shownOf(m), 0);
  EXPECT_TRUE(logs.containsSubstring("an expression set is empty"));
}

}  // namespace
