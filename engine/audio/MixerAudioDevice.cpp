/*
 * Plays clips through SDL2_mixer: play() converts a clip to 16-bit samples at the output's rate,
 * starts them on a channel and enters the voice in the budget. A voice number packs the channel
 * with that channel's generation, and the later calls resolve it through channelOf(). Changes to
 * the budget are followed by applyLevels(), since one voice coming or going can alter the level of
 * the others. update() has to run regularly so that finished voices give back their share.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixBudget.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// SDL2_mixer keeps one output per process, so every device shares this state.
struct MixerOutput {
  struct Chunk {
    std::vector<Sint16> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  std::string driver;
  int frequency = AudioClip::kSampleRate;
  int outputChannels = 2;
  // One conversion per clip and pitch step (pitches are rounded to steps of 1/256).
  std::unordered_map<std::uint64_t, Chunk> chunks;
  std::unordered_map<std::uint64_t, float> peaks;
  // Counts the plays on each channel, so a voice number from an earlier play no longer matches
  // once the channel is reused.
  std::vector<int> generation = std::vector<int>(kChannels, 0);
  MixBudget budget;

  // The order matters: channels stop before the chunks they read from are freed, and the mixer
  // closes before its audio subsystem.
  ~MixerOutput() {
    Mix_HaltChannel(-1);
    for (auto& [id, c] : chunks) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  float peakOf(const AudioClip& clip) {
    auto it = peaks.find(clip.id());
    if (it != peaks.end()) return it->second;
    float peak = 0.0f;
    for (float v : clip.samples()) peak = std::max(peak, std::abs(v));
    peaks.emplace(clip.id(), std::min(peak, 1.0f));
    return std::min(peak, 1.0f);
  }

  Mix_Chunk* chunkFor(const AudioClip& clip, float pitch) {
    // The range is half to double speed: a pitch of 1.04 gives 266.24, so step 266. The largest
    // step, 512, fits in the 10 bits the key leaves below the clip's id.
    const int step = std::clamp(static_cast<int>(std::lround(pitch * 256.0f)), 128, 512);
    const std::uint64_t key = (clip.id() << 10) | static_cast<std::uint64_t>(step);
    auto it = chunks.find(key);
    if (it != chunks.end()) return it->second.chunk;
    Chunk c;
    const auto& in = clip.samples();
    // Reading the clip faster than the device plays raises its pitch.
    const double ratio = static_cast<double>(AudioClip::kSampleRate) / frequency * (step / 256.0);
    // At equal rates a step of 512 makes the ratio 2, so 1000 samples become 500 frames.
    const std::size_t frames = in.empty() ? 0 : static_cast<std::size_t>(in.size() / ratio);
    c.pcm.resize(frames * outputChannels);
    for (std::size_t f = 0; f < frames; ++f) {
      // Linear resampling: the clips are synthesised at one rate and the device may run another.
      const double src = f * ratio;
      const std::size_t i = static_cast<std::size_t>(src);
      const double t = src - i;
      const float a = in[std::min(i, in.size() - 1)];
      const float b = in[std::min(i + 1, in.size() - 1)];
      const float v = std::clamp(static_cast<float>(a + (b - a) * t), -1.0f, 1.0f);
      for (int ch = 0; ch < outputChannels; ++ch) c.pcm[f * outputChannels + ch] = static_cast<Sint16>(v * 32767.0f);
    }
    // The chunk points into pcm without copying it. Moving the vector into the map keeps its
    // buffer, so the pointer stays valid; resizing pcm later would break it.
    c.chunk =
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()), static_cast<Uint32>(c.pcm.size() * sizeof(Sint16)));
    Mix_Chunk* result = c.chunk;
    chunks.emplace(key, std::move(c));
    return result;
  }
};

bool openOutput(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    // Undoes the initialisation so that a second attempt picks its driver afresh.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Weak, so the output closes with the last device using it, and a later request opens a new one.
std::weak_ptr<MixerOutput> sharedOutput;

std::shared_ptr<MixerOutput> acquireOutput(bool preferDummy, std::string* error) {
  if (auto existing = sharedOutput.lock()) return existing;
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  // A driver already named in the environment wins over preferDummy.
  if (preferDummy && (chosen == nullptr || *chosen == '\0')) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string firstError;
  if (!openOutput(&firstError)) {
    // A machine without sound still runs the game: fall back to the dummy driver.
    log::warning("audio: no device opened (" + firstError + "); using the dummy audio driver");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!openOutput(error)) return nullptr;
  }
  auto output = std::make_shared<MixerOutput>();
  Uint16 format = 0;
  // The opened rate and channel count may differ from those requested, and chunkFor() converts to
  // the real ones.
  Mix_QuerySpec(&output->frequency, &format, &output->outputChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  output->driver = driver ? driver : "unknown";
  Mix_AllocateChannels(kChannels);
  sharedOutput = output;
  return output;
}

class MixerAudioDevice final : public AudioDevice {
 public:
  explicit MixerAudioDevice(std::shared_ptr<MixerOutput> output) : out_(std::move(output)) {}

  std::string driver() const override { return out_->driver; }

  Voice play(const AudioClip& clip, float volume, bool loop, float pitch) override {
    if (clip.samples().empty()) return kNoVoice;
    Mix_Chunk* chunk = out_->chunkFor(clip, pitch);
    if (!chunk) return kNoVoice;
    // Silent until the budget has its share: a voice never starts louder than the mix allows.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return kNoVoice;
    Mix_Volume(channel, 0);
    // Twenty bits of generation above eight of channel keep the number non-negative, as kNoVoice
    // needs. Generation 3 on channel 5 gives 773.
    const int gen = (out_->generation[channel] + 1) & 0xFFFFF;
    out_->generation[channel] = gen;
    const Voice voice = (gen << 8) | channel;
    // The channel's previous voice may have ended since the last update(); its share must go
    // before the new one counts.
    forgetChannel(channel);
    out_->budget.start(voice, out_->peakOf(clip), volume);
    applyLevels();
    return voice;
  }

  void stop(Voice voice) override {
    if (const int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    // Runs for an outdated voice too, which frees its share without halting whatever now uses the
    // channel.
    out_->budget.end(voice);
    applyLevels();
  }
  void setVolume(Voice voice, float volume) override {
    if (channelOf(voice) < 0) return;
    out_->budget.setVolume(voice, volume);
    applyLevels();
  }
  void update() override {
    // Ended voices are collected first, because erasing them inside forEach() would invalidate its
    // iteration.
    std::vector<Voice> ended;
    out_->budget.forEach([&](int voice, float) {
      if (!playing(voice)) ended.push_back(voice);
    });
    for (Voice v : ended) out_->budget.end(v);
    if (!ended.empty()) applyLevels();
  }
  bool playing(Voice voice) const override {
    const int ch = channelOf(voice);
    // A paused channel still counts as playing, so update() keeps its voice through a pause.
    return ch >= 0 && Mix_Playing(ch) != 0;
  }
  void pauseAll(bool paused) override {
    if (paused) {
      Mix_Pause(-1);
    } else {
      Mix_Resume(-1);
    }
  }

 private:
  void forgetChannel(int channel) {
    std::vector<Voice> stale;
    out_->budget.forEach([&](int voice, float) {
      if ((voice & 0xFF) == channel) stale.push_back(voice);
    });
    for (Voice v : stale) out_->budget.end(v);
  }
  void applyLevels() {
    out_->budget.forEach([&](int voice, float level) {
      if (const int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, toMixVolume(level));
    });
  }
  static int toMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
  int channelOf(Voice voice) const {
    if (voice < 0) return -1;
    const int ch = voice & 0xFF;
    // Voice 773 splits into channel 5 and generation 3, and is refused once that channel has
    // started another sound.
    if (ch >= kChannels || out_->generation[ch] != (voice >> 8)) return -1;
    return ch;
  }

  std::shared_ptr<MixerOutput> out_;
};

}  // namespace

// Null only when the dummy driver fails as well; error then holds that second failure, while the
// first is in the log.
std::unique_ptr<AudioDevice> openMixerAudio(bool preferDummy, std::string* error) {
  auto output = acquireOutput(preferDummy, error);
  if (!output) return nullptr;
  return std::make_unique<MixerAudioDevice>(std::move(output));
}

}  // namespace engine
