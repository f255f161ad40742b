#pragma once
// Plays an animator controller on its object, every frame (Update calls), scaled by `speed` and
// game time. Switching the animator on starts from the controller's default state; switching it
// off leaves the pose where it is (a ragdoll takes over from there). Clip overrides replace a
// clip, by the clip's name, wherever a state plays it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/AnimatorController.h"

namespace engine {

class Animator : public Component {
 public:
  AssetRef<AnimatorController> controller;
  float speed = 1.0f;

  // Enters a state at its start; false (and a log line) for an unknown state.
  bool play(const std::string& stateName);
  void setInteger(const std::string& parameter, int value);
  int getInteger(const std::string& parameter) const;  // 0 for an unknown parameter
  void setClipOverride(const std::string& clipName, std::shared_ptr<AnimationClip> clip);

  const std::string& currentStateName() const { return state_; }
  // Seconds the current state takes to play once at its own speed (0 without a clip).
  float currentStateLength() const;
  // Seconds into the current state.
  float currentStateTime() const { return time_; }
  // The clip the current state plays after overrides, or null.
  const AnimationClip* currentClip() const;

  void OnEnable() override;
  void Update() override;

  void fields(Fields& f) override {
    f("controller", controller);
    f("speed", speed);
  }
  static void operations(Operations<Animator>& ops) { ops.add("Play", &Animator::playOperation); }

 private:
  void playOperation(const std::string& stateName) { play(stateName); }
  const AnimatorState* state() const;
  void enter(const std::string& stateName);
  void apply();

  std::string state_;
  float time_ = 0.0f;
  std::map<std::string, int> parameters_;
  std::map<std::string, std::shared_ptr<AnimationClip>> overrides_;
  // Objects the current clip's tracks move, resolved when the clip changes.
  const AnimationClip* boundClip_ = nullptr;
  std::vector<Ref<Object>> bound_;
  // For a pivoted rotation track: where its object stood before any clip moved it, and the
  // clip's position track of the same object, if any (its values replace the rest position).
  struct PivotBase {
    Vec3 restPosition{0.0f};
    Quat restRotation{1, 0, 0, 0};
    int positionTrack = -1;
  };
  std::vector<PivotBase> pivotBases_;  // per track of the bound clip
  struct Rest {
    Ref<Object> object;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
  };
  std::vector<Rest> rests_;  // the first pose seen of every animated object, kept across clips
  const Rest& restOf(Object& target);
};

}  // namespace engine
