#pragma once
// Draws the open scene in the render phase: the main camera's view of every active renderer over
// the scene's sky, then the screen overlays (UI), then presents the frame. In headless runs there
// is no GL and this system does nothing at all.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"

namespace engine {

class Engine;
class Platform;
class GlRenderer;

// Something drawn over the scene in screen space (the UI); appends in the render phase.
class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  virtual void appendOverlay(DrawList& list, glm::ivec2 viewport) = 0;
};

class RenderSystem : public System {
 public:
  // Builds the GL renderer when the platform has graphics; logs and stays inactive otherwise.
  RenderSystem(Engine& engine, Platform& platform);
  ~RenderSystem() override;

  bool active() const { return renderer_ != nullptr; }
  void addOverlay(OverlaySource& source) { overlays_.push_back(&source); }
  void removeOverlay(OverlaySource& source);

  // The next rendered frame is kept as a picture (takeCapture) before it is presented.
  void requestCapture() { captureRequested_ = true; }
  Bitmap takeCapture();
  // The next rendered frame is written to a PNG file; the outcome is logged.
  void requestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
  int screenshotsWritten() const { return screenshotsWritten_; }
  // Renders the current scene now and returns the picture (tools and tests; no frame is run).
  Bitmap renderNow();

  const DrawList& lastDrawList() const { return list_; }
  // The light's shadow map (on by default); weak devices switch it off.
  void setShadowsEnabled(bool enabled) { shadows_ = enabled; }
  // Multisample anti-aliasing of the scene: samples per pixel, 0 for none (the default). The
  // renderer uses fewer when the context offers fewer.
  void setMultisample(int samples) { multisample_ = samples; }
  int multisample() const { return multisample_; }
  // Extra samples a pixel are dear on this context (GlRenderer::samplesCostly).
  bool samplesCostly() const;
  // Blocks until the GPU has drawn every frame issued so far (benchmarks time whole frames).
  void waitForGpu();
  void render() override;

 private:
  void build();

  Engine& engine_;
  Platform& platform_;
  std::unique_ptr<GlRenderer> renderer_;
  std::vector<OverlaySource*> overlays_;
  DrawList list_;
  bool captureRequested_ = false;
  Bitmap capture_;
  std::string screenshotPath_;
  int screenshotsWritten_ = 0;
  bool shadows_ = true;
  int multisample_ = 0;
};

}  // namespace engine
