// No window, no GL, no SDL video: the same frames driven by a virtual clock, input from injected
// events only.
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform(const PlatformOptions& options, std::unique_ptr<AudioDevice> audio)
      : size_(options.width, options.height), audio_(std::move(audio)) {}

  RunMode mode() const override { return RunMode::Headless; }
  bool hasGraphics() const override { return false; }
  glm::ivec2 drawableSize() const override { return size_; }
  void pollEvents(std::vector<PlatformEvent>& out) override { takeInjected(out); }
  void present() override {}
  AudioDevice* audio() override { return audio_.get(); }

 private:
  glm::ivec2 size_;
  std::unique_ptr<AudioDevice> audio_;
};

}  // namespace

PlatformResult createHeadlessPlatform(const PlatformOptions& options) {
  std::unique_ptr<AudioDevice> audio;
  if (options.audio) {
    std::string error;
    audio = openMixerAudio(true, &error);
    // Sound is optional in a headless run: sources still record what they play.
    (void)error;
  }
  return {std::make_unique<HeadlessPlatform>(options, std::move(audio)), {}};
}

}  // namespace engine
