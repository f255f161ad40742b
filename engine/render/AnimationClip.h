#pragma once
// Keyframed motion authored as data: tracks that move, turn or scale objects below the animated
// object, named by path ("" is the animated object itself, "Body/Head" a descendant).
//
//   {"loop": true, "length": 1.0,
//    "tracks": [{"path": "Head", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [0.5, 0, 30, 0]]}]}
//
// Keys are [time, x, y, z]; values between keys are interpolated (rotations along the short arc).
// A rotation track may name a "pivot": the point, in the turned object's own frame, that stays
// where it is while the object turns (a shoulder, a knee), so a limb bends at its joint instead of
// turning about its middle: {"path": "spine/upperArm.L", "property": "localEulerAngles",
// "pivot": [0.175, 0, 0], "keys": [...]}. The animator moves the object to keep it there.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

enum class AnimatedProperty : int { LocalPosition, LocalEulerAngles, LocalScale };

struct AnimationTrack {
  struct Key {
    float time = 0.0f;
    Vec3 value{0.0f};
  };
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<Key> keys;  // ascending time
  // Rotation tracks only: the point in the object's own frame that stays put while it turns.
  std::optional<Vec3> pivot;
  // Rotation tracks only: each key's angles as a turn, made once when the clip is read (sampling
  // runs for every animated bone every frame; the turns are exactly what the angles give).
  std::vector<Quat> turns;

  Vec3 sampleVector(float time) const;
  Quat sampleRotation(float time) const;
};

class AnimationClip : public Asset {
 public:
  static constexpr const char* kAssetType = "animation";

  float length = 0.0f;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  // Null with error set on malformed data; keys are sorted by time and the length defaults to
  // the last key's time.
  static std::shared_ptr<AnimationClip> fromJson(const std::string& name, const nlohmann::json& doc,
                                                 std::string* error);
};

}  // namespace engine
