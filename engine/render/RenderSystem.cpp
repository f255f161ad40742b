/*
 * Gathers the scene into one draw list, has the GL renderer draw it, and presents the result.
 * render() and renderNow() both refill the shared list_ through build(), so lastDrawList()
 * reflects whichever ran last. Requested pictures are read back between drawing and presenting. A
 * null renderer_ marks the inactive state, in which both return before building anything.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSystem::RenderSystem(Engine& engine, Platform& platform) : engine_(engine), platform_(platform) {
  if (!platform.hasGraphics()) return;
  std::string error;
  renderer_ = GlRenderer::create(&error);
  if (!renderer_) log::error("render: cannot build the renderer: " + error);
}

// Defined here because the header only forward-declares GlRenderer, and unique_ptr needs the
// complete type to delete it.
RenderSystem::~RenderSystem() = default;

void RenderSystem::removeOverlay(OverlaySource& source) {
  // Erases every entry for this source, since addOverlay() does not reject duplicates. The list
  // holds plain pointers, so a source must be removed before it is destroyed.
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), &source), overlays_.end());
}

Bitmap RenderSystem::takeCapture() {
  Bitmap out = std::move(capture_);
  // Moving leaves plain numbers such as the width in place; the reset makes a second take return
  // an empty picture.
  capture_ = {};
  return out;
}

void RenderSystem::build() {
  list_.clear();
  const glm::ivec2 viewport = platform_.drawableSize();
  if (auto* screen = engine_.system<Screen>()) screen->setSize(viewport);

  const Material& sky = RenderSettings::skyboxMaterial(engine_);
  list_.skyColor = sky.getColor("_SkyColor", list_.skyColor);
  // Without its own horizon colour, the sky goes 45% of the way to white: a channel of 0.2 becomes
  // 0.2 * 0.55 + 0.45 = 0.56.
  list_.horizonColor = sky.findColor("_HorizonColor").value_or(glm::mix(list_.skyColor, Color(1.0f), 0.45f));
  if (const RenderSettings* settings = RenderSettings::find(engine_)) {
    list_.lightDirection = settings->lightDirection;
    list_.lightColor = glm::vec3(settings->lightColor);
    list_.ambientSky = glm::vec3(settings->ambientSkyColor);
    list_.ambientGround = glm::vec3(settings->ambientGroundColor);
    list_.fogStart = settings->fogStart;
    list_.fogEnd = settings->fogEnd;
  }
  list_.shadows = shadows_;
  list_.multisample = multisample_;

  if (Camera* camera = Camera::main(engine_)) {
    list_.hasCamera = true;
    list_.view = camera->viewMatrix();
    list_.projection = camera->projectionMatrix();
    list_.cameraPosition = camera->transform().position();
    DrawContext context{list_, list_.cameraPosition, camera->transform().rotation(), engine_.time().time()};
    for (Renderer* renderer : engine_.world().findComponents<Renderer>()) {
      if (renderer->isActiveAndEnabled()) renderer->collect(context);
    }
  }
  // Outside the camera test, so overlays still appear without a camera, in the order they were
  // added.
  for (OverlaySource* overlay : overlays_) overlay->appendOverlay(list_, viewport);
}

bool RenderSystem::samplesCostly() const { return renderer_ && renderer_->samplesCostly(); }

void RenderSystem::render() {
  if (!renderer_) return;
  build();
  const glm::ivec2 viewport = platform_.drawableSize();
  renderer_->render(list_, viewport);
  if (captureRequested_) {
    capture_ = renderer_->readPixels(viewport);
    captureRequested_ = false;
  }
  if (!screenshotPath_.empty()) {
    std::string error;
    const Bitmap shot = renderer_->readPixels(viewport);
    if (shot.writePng(screenshotPath_, &error)) {
      log::notice("screenshot written to " + screenshotPath_);
      ++screenshotsWritten_;
    } else {
      log::error("screenshot failed: " + error);
    }
    // Cleared after a failure too, so each request gets one attempt rather than one every frame.
    screenshotPath_.clear();
  }
  platform_.present();
}

void RenderSystem::waitForGpu() {
  if (renderer_) renderer_->finish();
}

Bitmap RenderSystem::renderNow() {
  if (!renderer_) return {};
  build();
  const glm::ivec2 viewport = platform_.drawableSize();
  // Neither presents nor consumes a pending capture or screenshot request; those wait for
  // render().
  renderer_->render(list_, viewport);
  return renderer_->readPixels(viewport);
}

}  // namespace engine
