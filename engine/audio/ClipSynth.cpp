#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicSynth.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

// A fixed seed per clip keeps every run sounding (and hashing) the same.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

std::vector<float> render(float seconds, const std::function<float(float t, float u)>& sample) {
  const auto count = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    out[i] = sample(t, t / seconds);
  }
  return out;
}

// One-pole low-pass; cutoff in Hz may change per sample.
class LowPass {
 public:
  float operator()(float x, float cutoff) {
    const float a = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  float y_ = 0.0f;
};

std::vector<float> punchWhoosh() {
  Noise noise(11);
  LowPass lp;
  return render(0.28f, [&](float, float u) {
    const float env = std::sin(3.14159f * u) * (1.0f - u);
    return lp(noise.next(), 300.0f + 2500.0f * u) * env * 2.2f;
  });
}

// A thump: a sine whose pitch falls from base + sweep towards base, under a burst of low-passed noise
// whose cutoff may fall too. The hit, the cannon and the launcher are this one recipe.
struct Thump {
  unsigned seed;
  float seconds;
  float pitchBase, pitchSweep, pitchFall;
  float bodyDecay;
  float cutoffBase, cutoffSweep, cutoffFall;
  float noiseDecay;
  float bodyLevel, noiseLevel;
};

std::vector<float> thump(const Thump& k) {
  Noise noise(k.seed);
  LowPass lp;
  float phase = 0.0f;
  return render(k.seconds, [&](float t, float) {
    const float freq = k.pitchBase + k.pitchSweep * std::exp(-t * k.pitchFall);
    phase += kTwoPi * freq / kRate;
    const float body = std::sin(phase) * std::exp(-t * k.bodyDecay);
    const float burst =
        lp(noise.next(), k.cutoffBase + k.cutoffSweep * std::exp(-t * k.cutoffFall)) * std::exp(-t * k.noiseDecay);
    return k.bodyLevel * body + k.noiseLevel * burst;
  });
}

std::vector<float> hitThud() {
  return thump({23, 0.22f, 45.0f, 90.0f, 30.0f, 18.0f, 1200.0f, 0.0f, 0.0f, 80.0f, 0.85f, 0.5f});
}

std::vector<float> enemyHit() {
  Noise noise(37);
  LowPass lp;
  float phase = 0.0f;
  return render(0.18f, [&](float t, float) {
    const float freq = 220.0f * std::exp(-t * 6.0f) + 90.0f;
    phase += kTwoPi * freq / kRate;
    const float smack = lp(noise.next(), 3000.0f) * std::exp(-t * 45.0f);
    return 0.6f * std::sin(phase) * std::exp(-t * 14.0f) + 0.7f * smack;
  });
}

std::vector<float> eat() {
  float phase = 0.0f;
  return render(0.35f, [&](float t, float u) {
    // Two quick gulps: a falling tone, chopped.
    const float freq = 380.0f - 220.0f * u;
    phase += kTwoPi * freq / kRate;
    const float gate = std::fmod(t, 0.17f) < 0.12f ? 1.0f : 0.0f;
    return 0.55f * std::sin(phase + 0.6f * std::sin(phase * 0.5f)) * gate * (1.0f - u);
  });
}

std::vector<float> panicCry() {
  float phase = 0.0f;
  return render(0.9f, [&](float t, float u) {
    const float vibrato = 1.0f + 0.06f * std::sin(kTwoPi * 7.0f * t);
    const float freq = (620.0f + 180.0f * std::sin(kTwoPi * 1.3f * t)) * vibrato;
    phase += kTwoPi * freq / kRate;
    const float voice = std::sin(phase) + 0.35f * std::sin(2.0f * phase) + 0.15f * std::sin(3.0f * phase);
    const float env = std::min(1.0f, t * 20.0f) * (1.0f - u * 0.6f);
    return 0.35f * voice * env;
  });
}

std::vector<float> beamHum() {
  float phase = 0.0f;
  // A whole number of hum cycles, so the loop point does not click.
  return render(1.0f, [&](float t, float) {
    phase = kTwoPi * 110.0f * t;
    const float wobble = 0.5f + 0.5f * std::sin(kTwoPi * 4.0f * t);
    return 0.3f * std::sin(phase) + 0.12f * std::sin(2.0f * phase) * wobble + 0.06f * std::sin(5.0f * phase);
  });
}

// The cannon: a low boom with a burst of noise, quick to fade.
std::vector<float> cannonBoom() {
  return thump({41, 0.45f, 38.0f, 70.0f, 12.0f, 7.0f, 900.0f, 2500.0f, 25.0f, 14.0f, 0.6f, 0.5f});
}

// The rapid gun: a short, dry crack; it repeats often, so it stays quiet and brief.
std::vector<float> gunShot() {
  Noise noise(53);
  LowPass lp;
  return render(0.12f, [&](float t, float) {
    const float crack = lp(noise.next(), 5000.0f) * std::exp(-t * 60.0f);
    const float knock = std::sin(kTwoPi * 160.0f * t) * std::exp(-t * 40.0f);
    return 0.55f * crack + 0.35f * knock;
  });
}

// The launcher: a hollow thump as the shell leaves the tube.
std::vector<float> launcherThump() {
  return thump({67, 0.3f, 70.0f, 140.0f, 20.0f, 12.0f, 700.0f, 0.0f, 0.0f, 22.0f, 0.75f, 0.45f});
}

// A defeat: a bright pop with a rising chirp, like a party popper.
std::vector<float> defeatPop() {
  Noise noise(79);
  float phase = 0.0f;
  return render(0.25f, [&](float t, float) {
    const float freq = 500.0f + 900.0f * std::min(1.0f, t * 8.0f);
    phase += kTwoPi * freq / kRate;
    const float chirp = std::sin(phase) * std::exp(-t * 14.0f);
    const float snap = noise.next() * std::exp(-t * 120.0f);
    return 0.4f * chirp + 0.5f * snap;
  });
}

// A level cleared: two soft bell notes, a fifth apart.
std::vector<float> levelChime() {
  return render(0.9f, [&](float t, float) {
    auto bell = [&](float start, float freq) {
      const float s = t - start;
      if (s < 0.0f) return 0.0f;
      const float env = std::min(1.0f, s * 200.0f) * std::exp(-s * 4.5f);
      return env * (std::sin(kTwoPi * freq * s) + 0.3f * std::sin(kTwoPi * 2.0f * freq * s));
    };
    return 0.3f * (bell(0.0f, 784.0f) + bell(0.16f, 1175.0f));
  });
}

// A UI tap: a very short, soft click.
std::vector<float> uiTap() {
  return render(0.11f, [&](float t, float) { return 0.35f * std::sin(kTwoPi * 1400.0f * t) * std::exp(-t * 55.0f); });
}

}  // namespace

const std::vector<std::string>& synthesizedClipNames() {
  static const std::vector<std::string> names{"punch whoosh",   "hit thud",   "enemy hit",   "eat",
                                              "panic cry",      "beam hum",   "cannon boom", "gun shot",
                                              "launcher thump", "defeat pop", "level chime", "ui tap"};
  return names;
}

std::shared_ptr<AudioClip> synthesizeClip(std::string_view name) {
  std::vector<float> samples;
  if (name == "punch whoosh") {
    samples = punchWhoosh();
  } else if (name == "hit thud") {
    samples = hitThud();
  } else if (name == "enemy hit") {
    samples = enemyHit();
  } else if (name == "eat") {
    samples = eat();
  } else if (name == "panic cry") {
    samples = panicCry();
  } else if (name == "beam hum") {
    samples = beamHum();
  } else if (name == "cannon boom") {
    samples = cannonBoom();
  } else if (name == "gun shot") {
    samples = gunShot();
  } else if (name == "launcher thump") {
    samples = launcherThump();
  } else if (name == "defeat pop") {
    samples = defeatPop();
  } else if (name == "level chime") {
    samples = levelChime();
  } else if (name == "ui tap") {
    samples = uiTap();
  } else {
    return synthesizeMusic(name);
  }
  return std::make_shared<AudioClip>(std::string(name), std::move(samples));
}

}  // namespace engine
