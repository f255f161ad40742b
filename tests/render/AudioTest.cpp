#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipBank.h"
#include "engine/audio/ClipSynth.h"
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
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f) << name << " is audible";
    EXPECT_LE(peak, 1.0f) << name << " does not clip";
  }
  EXPECT_FALSE(engine::synthesizeClip("no such sound"));
}

// The bank's clips are the synthesiser's, sample for sample, however they were made: on the bank's
// thread, one per frame, or on demand when asked for before their turn.
TEST(ClipBanks, GiveTheSynthesisedClipsOnceEachHoweverTheyAreMade) {
  const std::vector<std::string>& names = engine::synthesizedClipNames();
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
  eng.runFrames(200);
  EXPECT_TRUE(hum.isPlaying()) << "a loop keeps playing";
  hum.object().setActive(false);
  EXPECT_FALSE(hum.isPlaying());
}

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
  whoosh.stop();
  EXPECT_FALSE(whoosh.isPlaying());
  whoosh.object().setActive(false);
}
