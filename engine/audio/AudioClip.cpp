/*
 * Stores a clip's samples and takes its id from a process-wide atomic counter starting at 1.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples) : samples_(std::move(samples)), id_(nextClipId++) {
  this->name = std::move(name);
}

}  // namespace engine
