/*
 * Works out UI rectangles in canvas units from anchors, pivot, offset and size. canvasRect() and
 * rectSize() climb the parents to a canvas through rectOf(), which then places each level inside
 * the one above on the way back down. Nothing is cached, so every call reflects the current screen
 * and fields.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_COMPONENT(RectTransform)

RectPlacement RectTransform::placement(bool landscapeScreen) const {
  if (landscapeScreen && hasLandscape) return landscape;
  return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
}

namespace {
bool onLandscapeScreen(const Component& c) {
  const glm::ivec2 screen = Screen::sizeOf(c.object().engine());
  // A square screen counts as upright.
  return screen.x > screen.y;
}
}  // namespace

glm::vec2 RectTransform::sizeIn(const UiRect& parent) const {
  const RectPlacement p = placement(onLandscapeScreen(*this));
  return parent.size() * (p.anchorMax - p.anchorMin) + p.sizeDelta;
}

UiRect RectTransform::placeIn(const UiRect& parent) const {
  const RectPlacement p = placement(onLandscapeScreen(*this));
  const glm::vec2 lo = parent.min + parent.size() * p.anchorMin;
  const glm::vec2 hi = parent.min + parent.size() * p.anchorMax;
  const glm::vec2 scale(transform().localScale());
  const glm::vec2 size = (parent.size() * (p.anchorMax - p.anchorMin) + p.sizeDelta) * scale;
  // In a parent 1000 wide from 0, with anchors 0 and 1, pivot 0.5, no offset, sizeDelta -40 and
  // scale 1, the width is 960, the pivot lands at 500 and the edges at 20 and 980.
  const glm::vec2 pivotPoint = lo + (hi - lo) * p.pivot + p.anchoredPosition;
  UiRect r;
  r.min = pivotPoint - size * p.pivot;
  r.max = r.min + size;
  return r;
}

Canvas* RectTransform::canvas() const {
  for (Object* o = &object(); o; o = o->parent()) {
    if (auto* c = o->getComponent<Canvas>()) return c;
  }
  return nullptr;
}

namespace {

// The rectangle an object's children are placed in.
bool rectOf(const Object& o, UiRect& out) {
  if (auto* c = o.getComponent<Canvas>()) {
    out = {glm::vec2(0.0f), c->size(Screen::sizeOf(o.engine()))};
    return true;
  }
  if (!o.parent()) return false;
  UiRect parent;
  // Direct children of a canvas get the area inside the safe insets, not the full rectangle that
  // the canvas reports for itself above.
  if (const auto* canvas = o.parent()->getComponent<Canvas>()) {
    parent = canvas->childArea(Screen::sizeOf(o.engine()), Screen::safeInsetsOf(o.engine()));
  } else if (!rectOf(*o.parent(), parent)) {
    return false;
  }
  if (auto* rt = o.getComponent<RectTransform>()) {
    out = rt->placeIn(parent);
  } else {
    // An object without a RectTransform is transparent to layout: its children see its parent's
    // rectangle.
    out = parent;
  }
  return true;
}

}  // namespace

UiRect RectTransform::canvasRect() const {
  UiRect r;
  if (!rectOf(object(), r)) return {};
  return r;
}

glm::vec2 RectTransform::rectSize() const {
  UiRect parent;
  // With no canvas above there is nothing to stretch against, so the plain sizeDelta is the
  // answer.
  if (!object().parent() || !rectOf(*object().parent(), parent)) return sizeDelta;
  return sizeIn(parent);
}

}  // namespace engine
