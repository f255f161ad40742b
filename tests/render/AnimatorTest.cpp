/*
 * Plays small JSON-defined clips through an Animator and checks states, timing and the transforms
 * they move. The fixture loads three clips and a controller that refers to them by name, then
 * hangs the animator on an Enemy object with a Head child. The tests step the engine frame by
 * frame and read back state names, lengths and local positions. The AnimationData tests need no
 * engine: they parse clips and controllers directly, sample a track, and check how bad input is
 * refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"

using engine::AnimationClip;
using engine::AnimatorController;
using engine::Object;

class Animators : public rendertest::HeadlessEngine {
 protected:
  void SetUp() override {
    HeadlessEngine::SetUp();
    std::string error;
    // Clips go into the assets under the same name the controller's states use, so they must be
    // added before the controller is parsed.
    auto add = [&](const char* name, const char* json) {
      auto clip = AnimationClip::fromJson(name, nlohmann::json::parse(json), &error);
      ASSERT_TRUE(clip) << error;
      eng.assets().add<AnimationClip>(name, clip);
    };
    // No length is given, so the last key sets it: 2 s. Head rises from 0 to 2 in that time, one
    // unit per second.
    add("idle",
        R"({"loop": true, "tracks": [{"path": "Head", "property": "localPosition", "keys": [[0, 0, 0, 0], [2, 0, 2, 0]]}]})");
    add("pop", R"({"tracks": [{"path": "", "property": "localPosition", "keys": [[0, 0, 0, 0], [1.5, 0, 3, 0]]}]})");
    // The state that plays this clip has "next": "Idle", so it moves on when the 3 s are over.
    add("wave",
        R"({"length": 3, "tracks": [{"path": "", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [3, 0, 90, 0]]}]})");
    // The "*" transition applies from whatever state is current, as long as Mode equals 2. State
    // whackamole plays clip pop, so state names and clip names differ here on purpose of the
    // override test.
    controller = AnimatorController::fromJson("enemy", nlohmann::json::parse(R"({
      "defaultState": "Idle", "parameters": {"Mode": 0},
      "states": [{"name": "Idle", "clip": "idle"}, {"name": "whackamole", "clip": "pop", "speed": 2},
                 {"name": "Wave", "clip": "wave", "next": "Idle"}],
      "transitions": [{"from": "*", "to": "Wave", "parameter": "Mode", "equals": 2}]})"),
                                              eng.assets(), &error);
    ASSERT_TRUE(controller) << error;
    root = &eng.world().createObject("Enemy");
    head = &eng.world().createObject("Head", root);
    animator = &root->addComponent<engine::Animator>();
    animator->controller = engine::AssetRef<AnimatorController>(controller);
    // The controller is assigned after the component was added, so the animator is switched off
    // and on to start from the default state with it.
    animator->setEnabled(false);
    animator->setEnabled(true);
  }
  std::shared_ptr<AnimatorController> controller;
  Object* root = nullptr;
  Object* head = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(Animators, PlaysTheDefaultStateAndMovesTrackTargets) {
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->currentStateLength(), 2.0f);
  eng.runFrames(60);  // one second at 60 frames per second
  // Halfway through the 2 s rise, y is 1. The tolerance of 0.02 leaves room for one frame, which
  // moves Head by 1/60, about 0.017.
  EXPECT_NEAR(head->transform().localPosition().y, 1.0f, 0.02f);
  animator->speed = 0.0f;
  const float held = head->transform().localPosition().y;
  eng.runFrames(10);
  EXPECT_FLOAT_EQ(head->transform().localPosition().y, held) << "speed 0 holds the pose";
}

TEST_F(Animators, StateLengthFollowsStateSpeedAndClipOverrides) {
  ASSERT_TRUE(animator->play("whackamole"));
  EXPECT_FLOAT_EQ(animator->currentStateLength(), 0.75f) << "1.5 s clip at state speed 2";
  // The override is keyed by the clip's name, not the state's. It takes effect on the state
  // already playing, and the state's own speed still applies: 3 s / 2 = 1.5 s.
  animator->setClipOverride("pop", eng.assets().find<AnimationClip>("wave"));
  EXPECT_FLOAT_EQ(animator->currentStateLength(), 1.5f) << "the override's 3 s clip at speed 2";
  EXPECT_EQ(animator->currentClip()->name, "wave");
  // A name the controller lacks returns false and leaves the current state as it was.
  EXPECT_FALSE(animator->play("NoSuchState"));
  EXPECT_EQ(animator->currentStateName(), "whackamole");
}

TEST_F(Animators, SwitchingOnRestartsFromTheDefaultState) {
  animator->play("whackamole");
  // Moves the state time off zero, so that the check for 0 below proves a restart.
  eng.runFrames(5);
  animator->setEnabled(false);
  animator->setEnabled(true);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->currentStateTime(), 0.0f);
}

TEST_F(Animators, IntegerParametersTakeTransitionsAndFinishedStatesMoveOn) {
  animator->setInteger("Mode", 2);
  eng.frame();
  EXPECT_EQ(animator->currentStateName(), "Wave");
  // Mode must leave 2 before the wave ends. Otherwise the "*" transition would match again from
  // Idle and lead back to Wave.
  animator->setInteger("Mode", 0);
  // 200 frames at 60 per second are about 3.33 s.
  eng.runFrames(200);  // past the 3 s clip
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->getInteger("Unknown"), 0);
}

TEST_F(Animators, APivotedTrackTurnsItsObjectAboutTheJointAndKeepsItsPositionTrack) {
  // An arm hanging off a shoulder at its right end, and a hip that also bobs up and down.
  Object& arm = eng.world().createObject("Arm", root);
  // With the pivot 0.5 to the arm's right, the shoulder lies at (-0.5 + 0.5, 2, 0) = (0, 2, 0),
  // the fixed point checked in each frame.
  arm.transform().setLocalPosition({-0.5f, 2.0f, 0.0f});
  Object& hip = eng.world().createObject("Hip", root);
  std::string error;
  // The pivot is given in the object's own space. Arm has just a rotation track, so its position
  // must be worked out from the turn; Hip also has a position track, and both effects must add up.
  auto clip = AnimationClip::fromJson("swing", nlohmann::json::parse(R"({"loop": true, "length": 2, "tracks": [
      {"path": "Arm", "property": "localEulerAngles", "pivot": [0.5, 0, 0], "keys": [[0, 0, 0, 0], [1, 0, 0, 90], [2, 0, 0, 0]]},
      {"path": "Hip", "property": "localEulerAngles", "pivot": [0, 1, 0], "keys": [[0, 0, 0, 0], [1, 90, 0, 0], [2, 0, 0, 0]]},
      {"path": "Hip", "property": "localPosition", "keys": [[0, 0, 0, 0], [1, 0, 1, 0], [2, 0, 0, 0]]}]})"),
                                      &error);
  ASSERT_TRUE(clip) << error;
  // Idle is already playing, so replacing its clip is enough to run the swing.
  animator->setClipOverride("idle", clip);
  // 120 frames cover the full 2 s loop, both the way out and the way back.
  for (int frame = 0; frame < 120; ++frame) {
    eng.frame();
    const engine::Transform& a = arm.transform();
    // Where the pivot point ends up after the turn. If the arm turned about its own origin
    // instead, this point would swing through an arc.
    const glm::vec3 shoulder = a.localPosition() + a.localRotation() * glm::vec3(0.5f, 0, 0);
    EXPECT_NEAR(glm::distance(shoulder, glm::vec3(0.0f, 2.0f, 0.0f)), 0.0f, 1e-4f) << "frame " << frame;
    const float time = animator->currentStateTime();
    // The position track as a triangle wave: 0.5 at 0.5 s, 1 at 1 s, 0.5 again at 1.5 s. fmod
    // folds a time past the loop's end back into it.
    const glm::vec3 bob(0.0f, 1.0f - std::abs(1.0f - std::fmod(time, 2.0f)), 0.0f);
    const engine::Transform& h = hip.transform();
    EXPECT_NEAR(glm::distance(h.localPosition() + h.localRotation() * glm::vec3(0, 1, 0), bob + glm::vec3(0, 1, 0)),
                0.0f, 1e-3f)
        << "the hip's joint rides on its position track, frame " << frame;
  }
}

// The keys are listed at 2, 0 and 1 s. Sampling at those times gives back each key's own angles,
// and 5 s, past the end, holds the last key.
TEST(AnimationData, RotationKeysGivenOutOfOrderAreSampledInTimeOrder) {
  std::string error;
  auto clip = AnimationClip::fromJson("turns", nlohmann::json::parse(R"({"tracks": [{"property": "localEulerAngles",
      "keys": [[2, 0, 90, 0], [0, 0, 0, 0], [1, 0, 0, 45]]}]})"),
                                      &error);
  ASSERT_TRUE(clip) << error;
  const engine::AnimationTrack& track = clip->tracks.front();
  const struct {
    float time;
    glm::vec3 angles;
  } cases[] = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 45}}, {2.0f, {0, 90, 0}}, {5.0f, {0, 90, 0}}};
  for (const auto& c : cases) {
    const glm::quat want = engine::math::euler(c.angles);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared with 1, not the components.
    EXPECT_NEAR(std::abs(glm::dot(track.sampleRotation(c.time), want)), 1.0f, 1e-6f) << "at " << c.time << " s";
  }
}

TEST(AnimationData, MalformedDataIsRefusedWithAReason) {
  engine::Assets assets;
  // In order: not an object, an unknown property, a key with too few values, a pivot on a position
  // track, and a pivot with two numbers instead of three.
  const char* clips[] = {R"([])", R"({"tracks": [{"property": "colour", "keys": [[0, 1, 2, 3]]}]})",
                         R"({"tracks": [{"property": "localPosition", "keys": [[0, 1]]}]})",
                         R"({"tracks": [{"property": "localPosition", "pivot": [0, 1, 0], "keys": [[0, 1, 2, 3]]}]})",
                         R"({"tracks": [{"property": "localEulerAngles", "pivot": [0, 1], "keys": [[0, 1, 2, 3]]}]})"};
  for (const char* text : clips) {
    std::string error;
    EXPECT_FALSE(AnimationClip::fromJson("bad", nlohmann::json::parse(text), &error)) << text;
    EXPECT_NE(error.find("animation bad"), std::string::npos) << error;
  }
  // A controller whose state names a clip the assets do not hold is refused, and the error names
  // that clip.
  std::string error;
  EXPECT_FALSE(AnimatorController::fromJson(
      "c", nlohmann::json::parse(R"({"states": [{"name": "A", "clip": "missing"}]})"), assets, &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}
