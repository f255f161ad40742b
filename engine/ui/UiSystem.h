#pragma once
// Lays out, draws and presses the screen UI. Canvases are laid out from the screen size; elements
// draw in hierarchy order (later siblings on top), canvases by sortingOrder. A primary press on
// the top-most element that belongs to a button is claimed: the game's pointer never sees it,
// and releasing it on the button clicks the button (during the input phase).
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Engine;
class Button;
class TextRasterizer;

class UiSystem : public System, public PointerHandler, public OverlaySource {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // The button whose element is top-most at this pixel, or null.
  Button* buttonAt(glm::vec2 pixel);
  // Where an element is laid out now, in pixels; nothing when it is not shown.
  std::optional<UiRect> rectOf(const Object& element) const;

  bool pointerDown(glm::vec2 position) override;
  void pointerUp(glm::vec2 position) override;
  void appendOverlay(DrawList& list, glm::ivec2 viewport) override;

 private:
  struct Element {
    Object* object;
    UiRect pixels;
    float scale;  // pixels per canvas unit
  };
  // Every active element with a rectangle, in drawing order, rectangles in pixels.
  std::vector<Element> layout(glm::ivec2 screen) const;

  Engine& engine_;
  std::unique_ptr<TextRasterizer> text_;
  Ref<Button> pressed_;
  std::uint64_t nextPictureId_ = 1;
};

}  // namespace engine
