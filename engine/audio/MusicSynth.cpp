#include "engine/audio/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

struct Track {
  const char* name;
  float bpm;
  int root;                   // MIDI note of the key's tonic, in the bass octave
  std::array<int, 4> chords;  // scale degrees (0-based) of the four bars' chords
  std::array<int, 7> scale;   // semitones of the mode above the tonic
  float brightness;           // 0..1: how much of the pad's upper partials sound
  bool drums;
};

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};

const std::array<Track, 6> kTracks{{
    {"music meadow", 100.0f, 48, {0, 4, 5, 3}, kMajor, 0.5f, true},   // C: I V vi IV
    {"music desert", 88.0f, 50, {0, 6, 5, 6}, kDorian, 0.35f, true},  // D dorian
    {"music city", 116.0f, 45, {0, 5, 2, 6}, kMinor, 0.6f, true},     // A minor
    {"music snow", 76.0f, 41, {0, 3, 5, 4}, kMajor, 0.25f, false},    // F: I IV vi V, no beat
    {"music beach", 108.0f, 43, {0, 3, 4, 3}, kMajor, 0.55f, true},   // G: I IV V IV
    {"music arena", 128.0f, 40, {0, 5, 6, 4}, kMinor, 0.7f, true},    // E minor
}};

float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// The note of a scale degree (any integer) above `root`.
int degreeNote(const Track& k, int degree) {
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  return k.root + 12 * octave + k.scale[static_cast<std::size_t>(degree - 7 * octave)];
}

// A tone with a quick attack and a decay that reaches silence by `length`.
float note(float t, float length, float hz, float decay, float partials) {
  if (t < 0.0f || t >= length) return 0.0f;
  const float attack = std::min(1.0f, t * 300.0f);
  const float release = std::min(1.0f, (length - t) * 60.0f);
  const float env = attack * release * std::exp(-t * decay);
  const float phase = kTwoPi * hz * t;
  return env * (std::sin(phase) + partials * 0.5f * std::sin(2.0f * phase) + partials * 0.25f * std::sin(3.0f * phase));
}

std::vector<float> render(const Track& k) {
  const float beat = 60.0f / k.bpm;
  const float bar = 4.0f * beat;
  const float loop = 4.0f * bar;
  const auto count = static_cast<std::size_t>(loop * kRate);
  std::vector<float> out(count);
  std::uint32_t noise = 0x9e3779b9u;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const int barIndex = std::min(3, static_cast<int>(t / bar));
    const float inBar = t - barIndex * bar;
    const int degree = k.chords[static_cast<std::size_t>(barIndex)];
    float v = 0.0f;
    // Pad: the chord's three notes an octave up, held for the bar.
    for (int step : {0, 2, 4})
      v +=
          0.09f * note(inBar, bar, midiToHz(static_cast<float>(degreeNote(k, degree + step) + 12)), 0.4f, k.brightness);
    // Bass: the chord's root on every beat.
    const float inBeat = std::fmod(inBar, beat);
    v += 0.22f * note(inBeat, beat, midiToHz(static_cast<float>(degreeNote(k, degree))), 3.0f, 0.3f);
    // Arpeggio: eighth notes climbing the chord two octaves up.
    const float eighth = beat * 0.5f;
    const int e = static_cast<int>(inBar / eighth);
    const float inEighth = inBar - e * eighth;
    const int arp[8] = {0, 2, 4, 7, 4, 2, 0, 2};
    v += 0.08f * note(inEighth, eighth, midiToHz(static_cast<float>(degreeNote(k, degree + arp[e % 8]) + 24)), 9.0f,
                      k.brightness);
    if (k.drums) {
      // A soft kick on beats one and three, a hat on the off-beats.
      const int b = static_cast<int>(inBar / beat);
      if (b % 2 == 0 && inBeat < 0.25f) {
        const float hz = 50.0f + 90.0f * std::exp(-inBeat * 30.0f);
        v += 0.25f * std::sin(kTwoPi * hz * inBeat) * std::exp(-inBeat * 14.0f) *
             std::min(1.0f, (0.25f - inBeat) * 60.0f);
      }
      const float offBeat = std::fmod(inBar + beat * 0.5f, beat);
      noise = noise * 1664525u + 1013904223u;
      const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
      if (offBeat < 0.05f) v += 0.04f * white * std::exp(-offBeat * 90.0f) * std::min(1.0f, (0.05f - offBeat) * 400.0f);
    }
    out[i] = v;
  }
  // Music sits under the game's sounds: its loudest moment at half of full scale.
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::abs(s));
  if (peak > 0.0f)
    for (float& s : out) s *= 0.5f / peak;
  return out;
}

}  // namespace

const std::vector<std::string>& musicTrackNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Track& k : kTracks) n.emplace_back(k.name);
    return n;
  }();
  return names;
}

std::shared_ptr<AudioClip> synthesizeMusic(std::string_view name) {
  for (const Track& k : kTracks)
    if (name == k.name) return std::make_shared<AudioClip>(std::string(name), render(k));
  return nullptr;
}

}  // namespace engine
