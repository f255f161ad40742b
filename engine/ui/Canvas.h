#pragma once
// The root of a screen layout. Its children with rectangles are laid out in canvas units, which
// scale with the window so that a layout made for the reference resolution fits any screen,
// portrait or landscape.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  // 0 follows the screen's width, 1 its height, in between a blend of both.
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;  // higher canvases draw on top and get presses first

  // Pixels per canvas unit on a screen of this size.
  float scaleFactor(glm::ivec2 screen) const;
  // The canvas's own rectangle size in canvas units.
  glm::vec2 size(glm::ivec2 screen) const;
  // Where the children of the canvas are placed, in canvas units: the part inside the screen's
  // safe insets.
  UiRect childArea(glm::ivec2 screen, const Screen::Insets& insets) const;
  // A full-bleed child as drawn: each of its edges that lies on the safe area's edge is carried out
  // to the screen's edge, so a bar or a dim reaches under a notch while its contents stay clear.
  UiRect bleed(const UiRect& placed, glm::ivec2 screen, const Screen::Insets& insets) const;

  void fields(Fields& f) override {
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("sortingOrder", sortingOrder);
  }
};

}  // namespace engine
