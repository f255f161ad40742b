#pragma once
// Keeps sounds that play together from clipping. Every voice is entered with the loudest sample of
// what it plays times its volume; while the sum of those peaks would pass the ceiling, every voice
// is turned down by the same factor, so the mix can never reach full scale however the waves line
// up. When voices end the factor comes back up. Plain arithmetic: the device applies the levels.
#include <unordered_map>

namespace engine {

class MixBudget {
 public:
  explicit MixBudget(float ceiling = 0.9f) : ceiling_(ceiling) {}

  void start(int voice, float peak, float volume);
  void setVolume(int voice, float volume);
  void end(int voice);

  // The factor every voice is played at (1 while the peaks fit under the ceiling).
  float gain() const;
  // The level a voice plays at: its own volume times the gain.
  float level(int voice) const;
  template <class F>
  void forEach(F each) const {
    for (const auto& [voice, v] : voices_) each(voice, v.volume * gain());
  }

 private:
  struct Voice {
    float peak = 0.0f;
    float volume = 0.0f;
  };
  float ceiling_;
  std::unordered_map<int, Voice> voices_;
};

}  // namespace engine
