/*
 * Reads a JSON description into a clip of keyframe tracks and evaluates those tracks at a given
 * time. fromJson checks each track, sorts its keys and, for rotation tracks, prepares one
 * quaternion per key. Sampling goes through sampleKeys, which picks the surrounding keys and
 * leaves the blending to the caller's lambda. sampleRotation relies on keys and turns running in
 * the same order, so code that edits one must edit the other.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The two keys around `time` and the blend between them.
template <class F>
auto sampleKeys(const std::vector<AnimationTrack::Key>& keys, float time, F blend) {
  using R = decltype(blend(keys.front(), keys.front(), 0.0f));
  if (keys.empty()) return R{};
  // Outside the key range the nearest end key is held: it is blended with itself, so the result
  // has the same type and path as in between.
  if (time <= keys.front().time) return blend(keys.front(), keys.front(), 0.0f);
  if (time >= keys.back().time) return blend(keys.back(), keys.back(), 0.0f);
  // The two checks above leave time strictly inside the range, so next is neither begin nor end
  // and next - 1 exists. With keys at 0, 0.5, 0.5 and 1, time 0.5 gives the second 0.5 key as
  // prev, which makes equal times an instant jump.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationTrack::Key& k) { return t < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float t = span > 0.0f ? (time - prev->time) / span : 0.0f;
  return blend(*prev, *next, t);
}

}  // namespace

Vec3 AnimationTrack::sampleVector(float time) const {
  return sampleKeys(keys, time, [](const Key& a, const Key& b, float t) { return a.value + (b.value - a.value) * t; });
}

Quat AnimationTrack::sampleRotation(float time) const {
  // A track whose turns were not filled in to match its keys converts the angles on each call
  // instead.
  if (turns.size() != keys.size()) {
    return sampleKeys(keys, time, [](const Key& a, const Key& b, float t) {
      return math::slerp(math::euler(a.value), math::euler(b.value), t);
    });
  }
  // The index into turns is recovered from the key's address. This works because sampleKeys passes
  // references to the elements of keys itself; lambdas taking Key by value would break it.
  const Key* first = keys.data();
  return sampleKeys(keys, time, [&](const Key& a, const Key& b, float t) {
    return math::slerp(turns[static_cast<std::size_t>(&a - first)], turns[static_cast<std::size_t>(&b - first)], t);
  });
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const std::string& name, const nlohmann::json& doc,
                                                       std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "animation " + name + ": " + what;
    return nullptr;
  };
  if (!doc.is_object()) return fail("expected an object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  if (auto it = doc.find("loop"); it != doc.end()) {
    if (!it->is_boolean()) return fail("\"loop\" must be true or false");
    clip->loop = it->get<bool>();
  }
  const auto tracks = doc.find("tracks");
  if (tracks == doc.end() || !tracks->is_array()) return fail("\"tracks\" must be a list");
  // Starting at zero keeps the default length from going negative when the keys have negative
  // times or there are no tracks.
  float lastKey = 0.0f;
  for (const auto& t : *tracks) {
    if (!t.is_object()) return fail("each track must be an object");
    AnimationTrack track;
    track.path = t.value("path", std::string());
    const std::string property = t.value("property", std::string());
    if (property == "localPosition") {
      track.property = AnimatedProperty::LocalPosition;
    } else if (property == "localEulerAngles") {
      track.property = AnimatedProperty::LocalEulerAngles;
    } else if (property == "localScale") {
      track.property = AnimatedProperty::LocalScale;
    } else {
      return fail("track \"" + track.path + "\": property must be localPosition, localEulerAngles or localScale");
    }
    if (auto pivot = t.find("pivot"); pivot != t.end()) {
      if (track.property != AnimatedProperty::LocalEulerAngles)
        return fail("track \"" + track.path + "\": only a rotation track has a pivot");
      if (!pivot->is_array() || pivot->size() != 3 || !(*pivot)[0].is_number() || !(*pivot)[1].is_number() ||
          !(*pivot)[2].is_number())
        return fail("track \"" + track.path + "\": \"pivot\" is [x, y, z]");
      track.pivot = Vec3((*pivot)[0].get<float>(), (*pivot)[1].get<float>(), (*pivot)[2].get<float>());
    }
    const auto keys = t.find("keys");
    // Refusing an empty list here is what makes track.keys.back() valid below.
    if (keys == t.end() || !keys->is_array() || keys->empty()) return fail("track \"" + track.path + "\" needs keys");
    for (const auto& k : *keys) {
      if (!k.is_array() || k.size() != 4) return fail("track \"" + track.path + "\": a key is [time, x, y, z]");
      for (const auto& n : k) {
        if (!n.is_number()) return fail("track \"" + track.path + "\": keys hold numbers");
      }
      track.keys.push_back({k[0].get<float>(), Vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>())});
    }
    // The sort is stable so that keys with equal times keep their file order, which decides the
    // values before and after a jump.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    // Must follow the sort, so that turns[i] belongs to keys[i].
    if (track.property == AnimatedProperty::LocalEulerAngles)
      for (const auto& key : track.keys) track.turns.push_back(math::euler(key.value));
    lastKey = std::max(lastKey, track.keys.back().time);
    clip->tracks.push_back(std::move(track));
  }
  clip->length = lastKey;
  // An explicit length may differ from the last key: with length 1.0 and a last key at 0.5, that
  // key's value is held for the second half.
  if (auto it = doc.find("length"); it != doc.end()) {
    if (!it->is_number() || it->get<float>() < 0.0f) return fail("\"length\" must be a number of seconds");
    clip->length = it->get<float>();
  }
  return clip;
}

}  // namespace engine
