/*
 * Keeps a peak and a volume per voice and works the shared gain out anew on each request, so it
 * cannot go stale.
 */
#include "engine/audio/MixBudget.h"

#include <algorithm>

namespace engine {

void MixBudget::start(int voice, float peak, float volume) {
  voices_[voice] = {std::max(peak, 0.0f), std::clamp(volume, 0.0f, 1.0f)};
}

void MixBudget::setVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void MixBudget::end(int voice) { voices_.erase(voice); }

float MixBudget::gain() const {
  float sum = 0.0f;
  for (const auto& [voice, v] : voices_) sum += v.peak * v.volume;
  // With the default ceiling, peaks summing to 1.8 give 0.9 / 1.8 = 0.5.
  return sum > ceiling_ ? ceiling_ / sum : 1.0f;
}

float MixBudget::level(int voice) const {
  const auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : it->second.volume * gain();
}

}  // namespace engine
