#pragma once
// Shows the sandbox adverts and dialogs in the picture (banner strips at the screen's edges,
// full-screen overlays with their countdown, click target and close control) and lets the pointer
// act on them. While an overlay is up it takes every press; a press on a banner clicks it; all other
// presses go to the game's UI as before.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine {
class Engine;
struct PlatformSystems;
class TextRasterizer;
}  // namespace engine

namespace services {
class Presentation;
}

namespace app {

class AdOverlayView : public engine::OverlaySource, public engine::PointerHandler {
 public:
  // Puts itself in front of the UI's pointer handling and on top of the UI's drawing.
  AdOverlayView(engine::Engine& engine, services::Presentation& presentation, const engine::PlatformSystems& systems);
  ~AdOverlayView() override;
  // Gives the pointer back to the UI and leaves the picture (before the systems go).
  void detach();

  bool pointerDown(glm::vec2 position) override;
  void pointerUp(glm::vec2 position) override;
  void appendOverlay(engine::DrawList& list, glm::ivec2 viewport) override;
  // The banners on screen now, in pixels (origin bottom-left): what the game's UI must keep clear of.
  std::vector<std::pair<glm::vec2, glm::vec2>> visibleBannerRects() const;

 private:
  struct Rect {
    glm::vec2 min{0.0f}, max{0.0f};
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
  };
  enum class Press { None, Ui, Close, Primary, Blocked, Banner };

  glm::ivec2 viewport() const;
  Rect bannerRect(std::size_t index, glm::ivec2 viewport) const;
  Rect closeRect(glm::ivec2 viewport) const;
  Rect primaryRect(glm::ivec2 viewport) const;
  // The consent form is a card of its own: a title, what the consent is for, and two buttons. Its
  // second button ("Do not consent") ends the form as the close control of other overlays does.
  struct ConsentLayout {
    Rect card, consent, decline;
    float unit;  // pixels per point of the card's design
  };
  ConsentLayout consentLayout(glm::ivec2 viewport) const;
  bool consentOnTop() const;
  void drawConsentForm(engine::DrawList& list, glm::ivec2 viewport, const std::string& buttonLabel);
  bool closeShown() const;
  // wrapWidth > 0 breaks the text into lines of at most that many pixels.
  void drawText(engine::DrawList& list, const std::string& text, glm::vec2 centre, int pixelSize, glm::vec4 colour,
                int wrapWidth = 0);

  engine::Engine& engine_;
  services::Presentation& presentation_;
  engine::Input* input_;
  engine::PointerHandler* ui_;
  engine::RenderSystem* render_;
  std::unique_ptr<engine::TextRasterizer> text_;
  struct CachedText {
    std::shared_ptr<const engine::Bitmap> picture;
    std::uint64_t id = 0;
  };
  std::map<std::tuple<std::string, int, int>, CachedText> texts_;
  std::uint64_t nextPictureId_;
  glm::ivec2 lastViewport_{0};
  Press press_ = Press::None;
  std::uint64_t pressedBanner_ = 0;
};

}  // namespace app
