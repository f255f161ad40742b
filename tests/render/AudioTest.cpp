#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "RenderFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipBank.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/MixBudget.h"
#include "engine/audio/MusicSynth.h"
#include "engine/core/Trace.h"
#include "engine/shell/AssetLoaders.h"

using engine::AudioClip;
using engine::AudioSource;

TEST(SynthesisedClips, EveryNamedClipIsMadeAudibleAndWithinRange) {
  for (const std::string& name : engine::synthesizedClipNames()) {
    auto clip = engine::synthesizeClip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->length(), 0.1f) << name;
    float peak = 0.0f;
    // Samples swing either side of zero, so the peak is taken from their absolute values.
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f) << name << " is audible";
    EXPECT_LE(peak, 1.0f) << name << " does not clip";
  }
  // An unknown name gives an empty result instead of a silent clip.
  EXPECT_FALSE(engine::synthesizeClip("no such sound"));
}

// The bank's clips are the synthesiser's, sample for sample, however they were made: on the bank's
// thread, one per frame, or on demand when asked for before their turn.
TEST(ClipBanks, GiveTheSynthesisedClipsOnceEachHoweverTheyAreMade) {
  const std::vector<std::string>& names = engine::ClipBank::clipNames();
  engine::ClipBank threaded;
  engine::ClipBank onCalls(engine::ClipBank::Making::OnCalls);
  EXPECT_FALSE(threaded.makeNext()) << "the thread makes them";
  // One asked for before its turn is made then, and not again by the frame's calls.
  auto early = onCalls.take(names.back());
  int made = 0;
  while (onCalls.makeNext()) ++made;
  EXPECT_EQ(made, static_cast<int>(names.size()) - 1);
  for (engine::ClipBank* bank : {&threaded, &onCalls, &engine::ClipBank::shared()}) {
    for (const std::string& name : names) {
      auto clip = bank->take(name);
      ASSERT_TRUE(clip) << name;
      EXPECT_EQ(clip, bank->take(name)) << name << " is made once";
      EXPECT_EQ(clip->name, name);
      EXPECT_EQ(clip->samples(), engine::synthesizeClip(name)->samples()) << name;
    }
    EXPECT_FALSE(bank->take("no such sound"));
  }
  EXPECT_EQ(early, onCalls.take(names.back()));
}

class AudioSources : public rendertest::HeadlessEngine {
 protected:
  void SetUp() override {
    HeadlessEngine::SetUp();
    engine::installAssetLoaders(eng, "");
    eng.trace().addSink([this](const nlohmann::ordered_json& r) {
      if (r["kind"] == "sound") sounds.push_back(r["clip"].get<std::string>());
    });
  }
  AudioSource& source(const char* clip, bool playOnAwake, bool loop) {
    Object& o = eng.world().createObject("beamAudioSource");
    // The object is off while the component is added and set up. If it were active, playOnAwake
    // could be acted on before the clip and flags are in place.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.clip = engine::AssetRef<AudioClip>(eng.assets().find<AudioClip>(clip));
    s.playOnAwake = playOnAwake;
    s.loop = loop;
    return s;
  }
  using Object = engine::Object;
  std::vector<std::string> sounds;
};

TEST_F(AudioSources, SwitchingTheObjectOnPlaysItAndOffStopsIt) {
  AudioSource& hum = source("beam hum", true, true);
  EXPECT_TRUE(sounds.empty());
  hum.object().setActive(true);
  EXPECT_EQ(sounds, std::vector<std::string>{"beam hum"});
  EXPECT_TRUE(hum.isPlaying());
  // About 3.3 s of virtual time at 60 frames per second.
  eng.runFrames(200);
  EXPECT_TRUE(hum.isPlaying()) << "a loop keeps playing";
  hum.object().setActive(false);
  EXPECT_FALSE(hum.isPlaying());
}

// With playOnAwake off, switching the object on must leave no trace record; the later play() adds
// the single one expected at the end.
TEST_F(AudioSources, AOneOffClipEndsAfterItsLength) {
  AudioSource& thud = source("hit thud", false, false);
  thud.object().setActive(true);
  EXPECT_TRUE(sounds.empty()) << "not played on enable";
  thud.play();
  EXPECT_TRUE(thud.isPlaying());
  eng.runFrames(30);  // half a second of the virtual clock; the thud is 0.22 s
  EXPECT_FALSE(thud.isPlaying());
  EXPECT_EQ(sounds, std::vector<std::string>{"hit thud"});
}

TEST_F(AudioSources, PlaysThroughTheDummyDevice) {
  std::string error;
  auto device = engine::openMixerAudio(true, &error);
  if (!device) GTEST_SKIP() << "no audio output at all: " << error;
  eng.addSystem<engine::AudioSystem>(eng, device.get());
  AudioSource& whoosh = source("punch whoosh", false, false);
  whoosh.object().setActive(true);
  whoosh.play();
  EXPECT_TRUE(whoosh.isPlaying());
  whoosh.setVolume(0.3f);
  // stop() takes effect at once: isPlaying() is false without a frame in between.
  whoosh.stop();
  EXPECT_FALSE(whoosh.isPlaying());
  whoosh.object().setActive(false);
}

// The cues of a hit start in the same frame; several hits may follow each other. However many
// sounds play at once, the mix the device hears never reaches full scale: SDL's "disk" driver
// writes exactly what would go to the speakers.
TEST(SoundMix, SoundsStartedTogetherNeverClip) {
  const std::string file = ::testing::TempDir() + "mix-" + std::to_string(::getpid()) + ".raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::string error;
  auto device = engine::openMixerAudio(false, &error);
  ::unsetenv("SDL_AUDIODRIVER");
  if (!device || device->driver() != "disk") GTEST_SKIP() << "no disk audio driver here: " << error;
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const char* name : {"hit thud", "enemy hit", "defeat pop", "punch whoosh"})
    clips.push_back(engine::synthesizeClip(name));
  // Three hits in a row, every cue of each at full volume, a little apart.
  for (int hit = 0; hit < 3; ++hit) {
    for (const auto& clip : clips) EXPECT_NE(device->play(*clip, 1.0f, false, 1.0f + 0.03f * hit), -1);
    device->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  for (int i = 0; i < 20; ++i) {
    device->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  device.reset();  // closes the output: the file is complete
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(in.tellg()) / sizeof(std::int16_t));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
  in.close();
  std::remove(file.c_str());
  ASSERT_GT(samples.size(), 4410u) << "a tenth of a second at least was written";
  int clipped = 0, peak = 0;
  for (std::int16_t s : samples) {
    clipped += s >= 32767 || s <= -32767;
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_EQ(clipped, 0) << "of " << samples.size() << " samples";
  EXPECT_GT(peak, 32767 / 4) << "and the hits are still loud";
}

TEST(SoundMix, AVoiceGetsItsLevelBackWhenTheOthersEnd) {
  engine::MixBudget budget(0.9f);
  budget.start(1, 0.8f, 1.0f);
  EXPECT_FLOAT_EQ(budget.level(1), 1.0f) << "one sound under the ceiling plays as asked";
  budget.start(2, 0.8f, 1.0f);
  budget.start(3, 0.5f, 0.4f);
  EXPECT_NEAR(0.8f * budget.level(1) + 0.8f * budget.level(2) + 0.5f * budget.level(3), 0.9f, 1e-5f);
  EXPECT_NEAR(budget.level(3) / budget.level(1), 0.4f, 1e-5f) << "every voice is turned down alike";
  budget.end(2);
  budget.end(3);
  EXPECT_FLOAT_EQ(budget.level(1), 1.0f);
}

// Every theme's track loops without a click (it starts and ends in silence), sits under the game's
// sounds (its peak at half of full scale) and is long enough not to be heard repeating at once.
TEST(MusicTracks, EveryThemeTrackLoopsCleanlyUnderTheSounds) {
  for (const std::string& name : engine::musicTrackNames()) {
    const auto clip = engine::synthesizeClip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 6.0f) << name;
    float peak = 0.0f;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-3f) << name;
    EXPECT_LT(std::abs(clip->samples().front()), 0.02f) << name;
    EXPECT_LT(std::abs(clip->samples().back()), 0.02f) << name << ": the loop's end must meet its start";
  }
}

namespace {

// A device that remembers the level each voice was last set to.
class LevelsDevice final : public engine::AudioDevice {
 public:
  std::string driver() const override { return "levels"; }
  Voice play(const AudioClip&, float volume, bool, float pitch) override {
    levels.push_back(volume);
    pitches.push_back(pitch);
    return static_cast<Voice>(levels.size() - 1);
  }
  void stop(Voice) override {}
  void setVolume(Voice voice, float volume) override { levels[static_cast<std::size_t>(voice)] = volume; }
  bool playing(Voice) const override { return true; }
  void pauseAll(bool) override {}
  std::vector<float> levels;
  std::vector<float> pitches;
};

}  // namespace

TEST_F(AudioSources, ThePlayersSoundAndMusicVolumesReachWhatPlaysNowAndLater) {
  // The engine, and the sources in it, outlive the test's body: so must the device they call.
  static LevelsDevice device;
  device.levels.clear();
  device.pitches.clear();
  auto& audio = eng.addSystem<engine::AudioSystem>(eng, &device);
  AudioSource& hum = source("beam hum", false, true);
  AudioSource& music = source("music meadow", false, true);
  music.music = true;
  music.volume = 0.4f;
  hum.object().setActive(true);
  music.object().setActive(true);
  hum.play();
  music.play();
  EXPECT_FLOAT_EQ(device.levels[0], 1.0f);
  EXPECT_FLOAT_EQ(device.levels[1], 0.4f);
  audio.setVolumes(1.0f, 0.0f);  // music off
  EXPECT_FLOAT_EQ(device.levels[0], 1.0f);
  EXPECT_FLOAT_EQ(device.levels[1], 0.0f);
  audio.setVolumes(0.0f, 1.0f);  // sound off, music on
  EXPECT_FLOAT_EQ(device.levels[0], 0.0f);
  EXPECT_FLOAT_EQ(device.levels[1], 0.4f);
  hum.play();
  EXPECT_FLOAT_EQ(device.levels[2], 0.0f) << "a sound started later is silent too";
  EXPECT_FLOAT_EQ(music.volume, 0.4f) << "the source keeps its own volume";
}

TEST_F(AudioSources, OneOffSoundsVaryALittleInPitchAndLoopsPlayAsMade) {
  static LevelsDevice device;  // outlives the engine's sources, as above
  device.pitches.clear();
  eng.addSystem<engine::AudioSystem>(eng, &device);
  AudioSource& thud = source("hit thud", false, false);
  AudioSource& hum = source("beam hum", false, true);
  thud.object().setActive(true);
  hum.object().setActive(true);
  for (int i = 0; i < 20; ++i) thud.play();
  hum.play();
  const std::vector<float> oneOffs(device.pitches.begin(), device.pitches.end() - 1);
  const auto [low, high] = std::minmax_element(oneOffs.begin(), oneOffs.end());
  EXPECT_GE(*low, 1.0f - thud.pitchVariation);
  EXPECT_LE(*high, 1.0f + thud.pitchVariation);
  EXPECT_GT(*high - *low, 0.02f) << "repeats do not all sound the same";
  EXPECT_FLOAT_EQ(device.pitches.back(), 1.0f) << "a loop";
}
