// Moving props: pop-up targets, circling, late physics, random looks, the clock, spinning, the
// emoji, the animation-mode switch, the free-flight camera and the layout fitter.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

#include "OpponentFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/props/ActivateRigidbody.h"
#include "game/props/CircularMovement.h"
#include "game/props/Clock.h"
#include "game/props/DemoAnimationSelector.h"
#include "game/props/FreeflightCamera.h"
#include "game/props/OnDefeat.h"
#include "game/props/ParentFitter.h"
#include "game/props/RandomMaterialScript.h"
#include "game/props/WhackAMole.h"
#include "game/props/emojiPop.h"
#include "game/props/rotate.h"

namespace {

using opponents_test::OpponentFixture;

// Runs the props in an engine and checks what they do to transforms, bodies, colliders and
// animators. The tests build their objects, set the components' fields, advance the engine by
// frames or seconds, and read the state back. Fields have to be set before the frame that first
// uses them, and animated() supplies an object's controller up front for the same reason. Many
// expected numbers are frame counts or per-frame steps, so they hold at 60 frames a second and
// need recomputing if that rate changes.
class Props : public OpponentFixture {
 protected:
  engine::Object& animated(const std::string& name, const std::string& controller) {
    engine::Object& o = eng.world().createObject(name);
    o.addComponent<engine::Animator>().controller = eng.assets().find<engine::AnimatorController>(controller);
    return o;
  }
};

TEST_F(Props, WhackAMoleWithEqualIntervalsPausesExactlyThatLongBetweenPops) {
  engine::Object& mole = animated("Mole", "props/whackamole");
  engine::Object& holder = eng.world().createObject("Moles");
  auto& game = holder.addComponent<game::WhackAMole>();
  game.gameObjects = {&mole};
  // Equal bounds leave the pause no room to vary, so pops can be predicted to a frame: 0.5 s is 30
  // frames, and 180 more for the 3 s state make the 210 between pops.
  game.minInterval = game.maxInterval = 0.5f;
  frames(1);
  // Pop at 0.5 s, up for the state's length (3 s), reset, pop again 0.5 s later: every 3.5 s.
  std::vector<int> popFrames;
  // The third pop is due near frame 30 + 2 x 210 = 450, so 540 frames are enough, and a mole that
  // stops popping ends the loop instead of hanging the test.
  for (int f = 1; f <= 60 * 9 && popFrames.size() < 3; ++f) {
    const int before = game.pops();
    frames(1);
    if (game.pops() != before) popFrames.push_back(f);
  }
  ASSERT_EQ(popFrames.size(), 3u);
  EXPECT_NEAR(popFrames[0], 30, 1);
  EXPECT_NEAR(popFrames[1] - popFrames[0], 210, 1);
  EXPECT_NEAR(popFrames[2] - popFrames[1], 210, 1);
  seconds(0.5);
  EXPECT_GT(mole.transform().localPosition().y, -0.1f) << "the target is up while its state plays";
}

TEST_F(Props, CircularMovementKeepsItsRadiusAndHeightAndFacesAlongItsTravel) {
  struct Case {
    float radius;
    glm::vec3 start;
    glm::vec3 center;
  };
  // The centre lies one signed radius to the -x side of the start: 3 - 2 = 1 in the first case, 0
  // - (-1) = 1 in the second. The circle runs in x and z, so y must not change.
  for (const Case& c :
       {Case{2.0f, {3.0f, 1.5f, 0.0f}, {1.0f, 1.5f, 0.0f}}, Case{-1.0f, {0.0f, 0.7f, 4.0f}, {1.0f, 0.7f, 4.0f}}}) {
    SCOPED_TRACE(c.radius);
    engine::Object& o = eng.world().createObject("Circler");
    o.transform().setPosition(c.start);
    auto& move = o.addComponent<game::CircularMovement>();
    move.radius = c.radius;
    move.speed = 2.0f;
    frames(1);
    EXPECT_NEAR(move.center.x, c.center.x, 1e-5f);
    // At 2 radians a second, 201 frames turn 6.7 radians, past the full turn of 6.283, so the run
    // includes the moment the angle wraps.
    for (int i = 0; i < 200; ++i) {
      frames(1);
      const glm::vec3 p = o.transform().position();
      EXPECT_NEAR(p.y, c.start.y, 1e-5f);
      EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(c.center.x, c.center.z)), std::fabs(c.radius), 1e-3f);
      ASSERT_LT(move.angle, 6.2831855f);
    }
    if (c.radius < 0) {
      EXPECT_NEAR(move.center.x + std::cos(3.14159265f) * c.radius, c.start.x + 2.0f, 1e-4f) << "starts 2|r| in +x";
    } else {
      // The angle has already moved on by one frame's step, 2/60, when it is read here; taking the
      // step off gives the angle the object was placed at. The tangent to (cos, sin) is (-sin,
      // cos).
      const glm::vec3 travel(-std::sin(move.angle - 2.0f / 60.0f), 0.0f, std::cos(move.angle - 2.0f / 60.0f));
      EXPECT_NEAR(glm::dot(o.transform().forward(), travel), 1.0f, 1e-3f);
    }
    engine::destroy(o);
  }
}

TEST_F(Props, ActivateRigidbodyHoldsTheBodyStillUntilItsDelayThenItFalls) {
  engine::Object& crate = eng.world().createObject("Crate");
  crate.transform().setPosition({0.0f, 5.0f, 0.0f});
  crate.addComponent<engine::Rigidbody>();
  crate.addComponent<engine::BoxCollider>();
  crate.addComponent<game::ActivateRigidbody>().delay = 1.0f;
  // 0.9 s stops short of the 1 s delay. By 1.4 s the crate has had about 0.4 s of fall, roughly
  // 0.8 m, well past the 0.1 m asked for below.
  seconds(0.9);
  EXPECT_TRUE(crate.getComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-4f);
  seconds(0.5);
  EXPECT_FALSE(crate.getComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_LT(crate.transform().position().y, 4.9f);
}

TEST_F(Props, RandomLooksAreAFullSuitAloneOrOneHairstyleAndOnePairOfGlasses) {
  // Collects both values of fullSuit. At one in five, thirty looks without a suit have a chance of
  // 0.8^30, about 0.1 percent.
  std::set<bool> suits;
  for (int i = 0; i < 30; ++i) {
    engine::Object& o = piece("enemies/stickman_styled", {0, 0, 0});
    frames(1);
    auto* look = o.getComponent<game::RandomMaterialScript>();
    ASSERT_NE(look, nullptr);
    int hair = 0, glasses = 0;
    for (const auto& h : look->hair) hair += h->activeSelf();
    for (const auto& g : look->glasses) glasses += g->activeSelf();
    const std::string material = look->Stickman_base->sharedMaterial()->name;
    suits.insert(look->fullSuit);
    if (look->fullSuit) {
      EXPECT_EQ(hair + glasses, 0);
      EXPECT_NE(material.find("suit"), std::string::npos) << material;
    } else {
      EXPECT_EQ(hair, 1);
      EXPECT_EQ(glasses, 1);
      EXPECT_EQ(material.find("suit"), std::string::npos) << material;
    }
    EXPECT_EQ(look->randomHair, !look->fullSuit);
    engine::destroy(o);
    frames(1);
  }
  EXPECT_EQ(suits.size(), 2u) << "about one in five wears a suit: both kinds show in 30";

  const engine::Object* t = eng.templates().find("enemies/stickman_styled");
  // Instantiated directly so that DoRandomize is off before the first frame, when the look is
  // picked.
  engine::Object& plain = eng.templates().instantiate(*t);
  plain.getComponent<game::RandomMaterialScript>()->DoRandomize = false;
  frames(1);
  for (const auto& h : plain.getComponent<game::RandomMaterialScript>()->hair) EXPECT_FALSE(h->activeSelf());
  EXPECT_EQ(plain.getComponent<game::RandomMaterialScript>()->Stickman_base->sharedMaterial()->name,
            "enemies/stickman");
}

TEST_F(Props, TheClockStartsFromLocalTimeRollsOverAndAdvancesAtMostASecondAFrame) {
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 0;
  when.tm_mday = 1;
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 58;
  // -1 leaves daylight saving to mktime, which reads the fields as local time, so the clock shows
  // 23:59:58 in whatever zone the test runs.
  when.tm_isdst = -1;
  const std::time_t local = std::mktime(&when);
  eng.time().setLocalTimeOverride([local] { return local; });
  engine::Object& face = eng.world().createObject("Clock");
  engine::Object& hours = eng.world().createObject("Hours", &face);
  engine::Object& minutes = eng.world().createObject("Minutes", &face);
  auto& clock = face.addComponent<game::Clock>();
  clock.pointerHours = &hours;
  clock.pointerMinutes = &minutes;
  frames(1);
  EXPECT_EQ(clock.hour, 23);
  EXPECT_EQ(clock.minutes, 59);
  EXPECT_GE(clock.seconds, 58);
  // 58 + 2 reaches 60, which carries through the minute and the hour past midnight. The override
  // keeps returning the same instant, so the advance comes from the clock's own counting.
  seconds(2.5);
  EXPECT_EQ(clock.hour, 0);
  EXPECT_EQ(clock.minutes, 0);
  EXPECT_NEAR(minutes.transform().localEulerAngles().z, 0.0f, 1e-3f);

  // Speed 60 asks for one clock second a frame and speed 600 for ten, yet both must give 30 in 30
  // frames. The minutes are near 0 here, so the sum cannot wrap at the hour.
  for (float speed : {60.0f, 600.0f}) {
    SCOPED_TRACE(speed);
    clock.clockSpeed = speed;
    const int before = clock.minutes * 60 + clock.seconds;
    frames(30);
    EXPECT_EQ(clock.minutes * 60 + clock.seconds - before, 30) << "one second per frame at most";
  }
  // Stopped, so that the time set by hand is not advanced before the pointer is read.
  clock.clockSpeed = 0.0f;
  clock.minutes = 30;
  clock.hour = 3;
  frames(1);
  EXPECT_NEAR(hours.transform().localEulerAngles().z, 105.0f, 1e-2f);  // 30 x 0.5 + 3 x 30
}

TEST_F(Props, RotateTurnsATenthOfADegreeEachFrame) {
  engine::Object& o = eng.world().createObject("Spinner");
  auto& spin = o.addComponent<game::rotate>();
  // The transform is one step behind the field: after 61 frames y is 6.1 while the applied angle
  // is 6.0.
  frames(61);
  EXPECT_NEAR(spin.y, 6.1f, 1e-3f);
  EXPECT_NEAR(o.transform().localEulerAngles().y, 6.0f, 1e-2f);
}

TEST_F(Props, TheEmojiRestsThenPopsUpWhenItsEnemyFallsAndLandsOnThePlanarFloor) {
  quietLevel();
  game::OpponentScript& foe = enemy({0, 0, 0});
  engine::Object& emoji = piece("props/emoji", {0.0f, 2.4f, 0.0f});
  // The levels with emoji lay a planar floor at the ground (planar bodies meet nothing else), so a
  // popped emoji comes down among the fallen instead of falling out of the picture.
  engine::Object& floor = eng.world().createObject("Emoji floor");
  floor.transform().setPosition({0.0f, -0.5f, 0.0f});
  // One unit high and centred at -0.5, so its top is at 0 and the emoji rests with its centre one
  // radius, 0.25, above that.
  floor.addComponent<engine::BoxCollider2D>().setSize({24.0f, 1.0f});
  frames(2);
  auto* body = emoji.getComponent<engine::Rigidbody2D>();
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(emoji.getComponent<game::OnDefeat>()->opponent.get(), &foe);
  seconds(0.5);
  EXPECT_NEAR(emoji.transform().position().y, 2.4f, 1e-4f);
  foe.ActivateRagdoll({0, 0, 1}, 0.0f);
  frames(1);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(emoji.getComponent<engine::CircleCollider2D>()->enabled());
  float highest = 0.0f;
  // Half a second has to cover the top of the hop, 0.4 to 1.0 above the start at 2.4.
  for (int i = 0; i < 30; ++i) {
    frames(1);
    highest = std::max(highest, emoji.transform().position().y);
  }
  EXPECT_GT(highest, 2.8f) << "it pops up";
  EXPECT_LT(highest, 3.4f) << "a hop, not a flight out of the picture";
  seconds(3.0);
  EXPECT_NEAR(emoji.transform().position().y, 0.25f, 0.05f) << "resting on the floor, its radius up";
}

TEST_F(Props, DancersSwitchToTauntingWhenTheirNeighbourFalls) {
  quietLevel();
  game::OpponentScript& a = enemy({0, 0, 0}, "enemies/stickman_partygoer");
  game::OpponentScript& b = enemy({1.2f, 0, 0}, "enemies/stickman_partygoer");
  frames(2);
  auto* animator = b.object().getComponent<engine::Animator>();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  a.ActivateRagdoll({0, 0, 1}, 0.0f);
  frames(2);
  EXPECT_EQ(animator->getInteger("Mode"), 1);
  EXPECT_EQ(animator->currentStateName(), "Taunt");

  // Without an animator on it or below it the switch does nothing.
  engine::Object& bare = eng.world().createObject("Bare");
  auto& selector = bare.addComponent<game::DemoAnimationSelector>();
  selector.SwitchAnimation(2);
  EXPECT_FALSE(selector.m_Animator);
}

TEST_F(Props, TheFreeFlightCameraTurnsWithTheSecondaryButtonAndFliesWithTheKeys) {
  engine::Object& cam = eng.world().createObject("Free camera");
  auto& fly = cam.addComponent<game::FreeflightCamera>();
  frames(1);
  input.injectKey(engine::Key::W, true);
  seconds(1.0);
  EXPECT_NEAR(cam.transform().position().z, 10.0f, 0.3f);
  // Shift makes the flight five times as fast: 10 units in the first second, then 25 more in half
  // a second.
  input.injectKey(engine::Key::LeftShift, true);
  seconds(0.5);
  EXPECT_NEAR(cam.transform().position().z, 35.0f, 1.0f);
  input.injectKey(engine::Key::W, false);
  input.injectKey(engine::Key::LeftShift, false);
  // Button 1 is the secondary one. The press gets a frame of its own before the drag, whose 40
  // steps of 10 pixels run the pitch into its limit.
  input.injectPointerDown({100, 100}, 1);
  frames(1);
  for (int i = 0; i < 40; ++i) {
    input.injectPointerMove({100, 100 + 10.0f * (i + 1)});
    frames(1);
  }
  EXPECT_FLOAT_EQ(fly.rotY, 89.5f) << "pitch is clamped";
}

TEST_F(Props, TheFitterFillsItsParentAndLeavesAZeroSizedElementAlone) {
  engine::Object& canvas = eng.world().createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  engine::Object& parent = eng.world().createObject("Parent", &canvas);
  auto& outer = parent.addComponent<engine::RectTransform>();
  engine::Object& child = eng.world().createObject("Fitted", &parent);
  auto& inner = child.addComponent<engine::RectTransform>();
  child.addComponent<Smiles::ParentFitter>();
  struct Case {
    glm::vec2 parent, own, scale;
  };
  // The scale is parent over own size: 400 / 200 = 2 and 300 / 100 = 3. An own width of 0 has no
  // such quotient, and then neither axis is touched.
  for (const Case& c :
       {Case{{400, 300}, {200, 100}, {2, 3}}, Case{{0, 0}, {200, 100}, {0, 0}}, Case{{400, 300}, {0, 100}, {0, 0}}}) {
    // Reset to 0 so that an element left alone shows 0 and not the 2 and 3 of an earlier case.
    child.transform().setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
    outer.sizeDelta = c.parent;
    inner.sizeDelta = c.own;
    frames(1);
    EXPECT_EQ(glm::vec2(child.transform().localScale()), c.scale) << c.parent.x << " " << c.own.x;
  }
}

}  // namespace
