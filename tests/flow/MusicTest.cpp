// The background music: a theme's track loops on the music player's own source, a level of the
// same theme does not start it again, and the music ducks while the app is held by an advert.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/shell/AssetLoaders.h"
#include "game/looks/MusicPlayer.h"

namespace {

// Remembers what each voice was started with and last set to.
class LevelsDevice final : public engine::AudioDevice {
 public:
  std::string driver() const override { return "levels"; }
  Voice play(const engine::AudioClip& clip, float volume, bool loop, float) override {
    clips.push_back(clip.name);
    loops.push_back(loop);
    levels.push_back(volume);
    return static_cast<Voice>(levels.size() - 1);
  }
  void stop(Voice) override {}
  void setVolume(Voice voice, float volume) override { levels[static_cast<std::size_t>(voice)] = volume; }
  bool playing(Voice) const override { return true; }
  void pauseAll(bool) override {}
  std::vector<std::string> clips;
  std::vector<bool> loops;
  std::vector<float> levels;
};

engine::EngineOptions at60() {
  engine::EngineOptions o;
  o.virtualClock = true;
  o.frameRate = 60.0;
  return o;
}

TEST(Music, ATrackLoopsOnceAThemeAndDucksWhileTheAppIsHeld) {
  static LevelsDevice device;  // outlives the engine and its sources
  engine::log::setConsoleEnabled(false);
  engine::Engine eng(at60());
  engine::installAssetLoaders(eng, "");
  eng.addSystem<engine::AudioSystem>(eng, &device);
  auto& player = eng.world().createObject("Music").addComponent<game::MusicPlayer>();
  player.play("music meadow");
  player.play("music meadow");  // the next level of the same theme
  ASSERT_EQ(device.clips, std::vector<std::string>{"music meadow"});
  EXPECT_TRUE(device.loops[0]);
  EXPECT_FLOAT_EQ(device.levels[0], player.volume);

  eng.setPaused(true);  // a full-screen advert holds the app
  eng.runSeconds(1.0);
  EXPECT_NEAR(device.levels[0], player.volume * player.duckedVolume, 1e-4f);
  eng.setPaused(false);
  eng.runSeconds(1.0);
  EXPECT_NEAR(device.levels[0], player.volume, 1e-4f);

  player.play("music city");
  EXPECT_EQ(device.clips.back(), "music city");
  player.play("no such track");
  EXPECT_EQ(player.track(), "music city") << "an unknown track leaves the music as it was";
}

}  // namespace
