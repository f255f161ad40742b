#pragma once
// Keyframed motion authored as data: tracks that move, turn or scale objects below the animated
// object, named by path ("" is the animated object itself, "Body/Head" a descendant).
//
//   {"loop": true, "length": 1.0,
//    "tracks": [{"path": "Head", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [0.5, 0, 30, 0]]}]}
//
// Keys are [time, x, y, z]; values between keys are interpolated (rotations along the short arc).
#include <memory>
#include <nlohmann/json_fwd.hpp>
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
