#pragma once
// The states an animator can be in, as data: each state plays a clip (by clip name, so that a
// clip override can replace it); integer parameters switch states through transitions; a state
// whose clip does not loop may move on to `next` when it ends.
//
//   {"defaultState": "Idle", "parameters": {"Mode": 0},
//    "states": [{"name": "Idle", "clip": "enemy_idle"}, {"name": "Death", "clip": "gojira_death", "speed": 1}],
//    "transitions": [{"from": "*", "to": "Death", "parameter": "Mode", "equals": 2}]}
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class Assets;

struct AnimatorState {
  std::string name;
  std::string clipName;
  std::shared_ptr<AnimationClip> clip;  // null: the state holds the pose
  float speed = 1.0f;
  std::string next;  // entered when a non-looping clip ends; empty stays on the last pose
};

struct AnimatorTransition {
  std::string from;  // a state name, or "*" for any state
  std::string to;
  std::string parameter;
  int equals = 0;
};

class AnimatorController : public Asset {
 public:
  static constexpr const char* kAssetType = "animator";

  std::string defaultState;
  std::map<std::string, int> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  const AnimatorState* findState(const std::string& stateName) const;

  // Clips are found by name among the animation assets. Null with error set on malformed data,
  // an unknown clip, or a transition to an unknown state.
  static std::shared_ptr<AnimatorController> fromJson(const std::string& name, const nlohmann::json& doc,
                                                      Assets& assets, std::string* error);
};

}  // namespace engine
