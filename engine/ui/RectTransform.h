#pragma once
// A UI element's rectangle, placed against its parent's rectangle (or the canvas) by anchors,
// pivot, position and size, all in canvas units. The object's local scale scales the rectangle
// about its pivot.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

// Where an element sits in its parent: anchors, pivot, position and size (canvas units).
struct RectPlacement {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  void fields(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
  }
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  // A layout made upright may not fit a screen wider than tall: there the element takes the
  // `landscape` placement instead, when `hasLandscape` is set.
  bool hasLandscape = false;
  RectPlacement landscape;
  // Everything on a canvas is laid out inside the screen's safe area. A full-bleed element (a
  // backdrop, a dim, a bar) is drawn out to the screen's edges where it meets the safe area's, under
  // the notch and the rounded corners; its children stay inside. Read on a canvas's own children.
  bool fullBleed = false;

  // The placement in force on a screen of this shape.
  RectPlacement placement(bool landscapeScreen) const;

  // This rectangle placed inside a parent rectangle (canvas units, origin bottom-left).
  UiRect placeIn(const UiRect& parent) const;
  // Width and height before the local scale, given the parent's rectangle.
  glm::vec2 sizeIn(const UiRect& parent) const;
  // The rectangle in canvas units, found through the parents up to the canvas; empty with no canvas.
  UiRect canvasRect() const;
  // Width and height before the local scale (what layout helpers compare).
  glm::vec2 rectSize() const;
  // The canvas this element belongs to, or null.
  Canvas* canvas() const;

  void fields(Fields& f) override {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
    f("hasLandscape", hasLandscape);
    f("landscape", landscape);
    f("fullBleed", fullBleed);
  }
};

}  // namespace engine
