/*
 * Steps a Tweener by hand with advance(), so each test decides how much time passes and checks the
 * colours its callbacks receive. The tweens last two seconds, which puts the halfway point of the
 * easing at one second. A tween ends either when its time is up or when its owner is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/tween/Tweener.h"

using services::Color;
using services::ColorTween;
using services::Tweener;

namespace {
// Green is 0 at both ends, so any green seen later must come from another tween.
ColorTween redToBlue(std::function<void(const Color&)> onUpdate) {
  ColorTween t;
  t.from = {1, 0, 0, 1};
  t.to = {0, 0, 1, 1};
  t.seconds = 2.0;
  t.onUpdate = std::move(onUpdate);
  return t;
}
}  // namespace

TEST(Tweener, EaseOutExpoValuesAtZeroOneAndTwoSeconds) {
  Tweener tweener;
  std::vector<Color> values;
  bool completed = false;
  ColorTween tween = redToBlue([&](const Color& c) { values.push_back(c); });
  tween.onComplete = [&] { completed = true; };
  // The tween is moved in, so the returned id is the handle for asking about it afterwards.
  const services::TweenId id = tweener.tweenColor(std::move(tween));
  EXPECT_TRUE(values.empty()) << "the first update comes with the next frame";

  tweener.advance(0.0);
  tweener.advance(1.0);
  EXPECT_FALSE(completed);
  tweener.advance(1.0);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], (Color{1, 0, 0, 1}));
  // Half the time: 1 - 2^-5 = 0.96875 of the way.
  EXPECT_FLOAT_EQ(values[1].r, 0.03125f);
  EXPECT_FLOAT_EQ(values[1].b, 0.96875f);
  // Exact equality matters: the formula alone would stop at 1 - 2^-10, about 0.999, so the last
  // update must deliver the target itself.
  EXPECT_EQ(values[2], (Color{0, 0, 1, 1}));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(tweener.isRunning(id));
  tweener.advance(1.0);
  EXPECT_EQ(values.size(), 3u);
}

TEST(Tweener, TwoTweensOnOnePropertyBothWriteEveryFrameLaterStartedLast) {
  Tweener tweener;
  Color property{1, 1, 1, 1};
  std::vector<std::string> writers;
  tweener.tweenColor(redToBlue([&](const Color& c) {
    property = c;
    writers.push_back("first");
  }));
  tweener.advance(1.0);
  ColorTween second = redToBlue([&](const Color& c) {
    property = c;
    writers.push_back("second");
  });
  // Starting from green marks this tween's writes: halfway, 1 - 0.96875 leaves 0.03125 of green.
  second.from = {0, 1, 0, 1};
  tweener.tweenColor(std::move(second));
  tweener.advance(1.0);  // the first ends, the second is halfway
  EXPECT_THAT(writers, testing::ElementsAre("first", "first", "second"));
  EXPECT_FLOAT_EQ(property.g, 0.03125f);
  tweener.advance(1.0);
  EXPECT_EQ(property, (Color{0, 0, 1, 1}));
  EXPECT_EQ(tweener.running(), 0u);
}

TEST(Tweener, ScaledTimeZeroHoldsAndAGoneOwnerEndsTheTweenSilently) {
  Tweener tweener;
  int updates = 0;
  bool ownerAlive = true;
  ColorTween tween = redToBlue([&](const Color&) { ++updates; });
  tween.ownerAlive = [&] { return ownerAlive; };
  const services::TweenId id = tweener.tweenColor(std::move(tween));
  for (int i = 0; i < 5; ++i) tweener.advance(0.0);
  EXPECT_EQ(updates, 5) << "updates every frame, even when time stands still";
  EXPECT_TRUE(tweener.isRunning(id));
  ownerAlive = false;
  // Five seconds would also finish the tween, but the unchanged count shows that the owner is
  // checked before any update is sent.
  tweener.advance(5.0);
  EXPECT_EQ(updates, 5);
  EXPECT_FALSE(tweener.isRunning(id));
}
