#pragma once
// A sound as mono float samples in [-1, 1]. Clips are made by the project (see ClipSynth.h);
// no sound files are read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetType = "audio";
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string name, std::vector<float> samples);
  const std::vector<float>& samples() const { return samples_; }
  float length() const { return static_cast<float>(samples_.size()) / kSampleRate; }
  // Unique per clip for the life of the process; devices cache converted data under it.
  std::uint64_t id() const { return id_; }

 private:
  std::vector<float> samples_;
  std::uint64_t id_;
};

}  // namespace engine
