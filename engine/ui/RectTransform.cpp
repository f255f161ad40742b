/*
 * Works out UI rectangles in canvas units. rectOf() climbs to the nearest Canvas, then placeIn()
 * places each rectangle inside its parent's on the way back down. Nothing is cached, so each query
 * walks the hierarchy again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_COMPONENT(RectTransform)

glm::vec2 RectTransform::sizeIn(const UiRect& parent) const {
  return parent.size() * (anchorMax - anchorMin) + sizeDelta;
}

UiRect RectTransform::placeIn(const UiRect& parent) const {
  const glm::vec2 lo = parent.min + parent.size() * anchorMin;
  const glm::vec2 hi = parent.min + parent.size() * anchorMax;
  const glm::vec2 scale(transform().localScale());
  const glm::vec2 size = sizeIn(parent) * scale;
  // For a parent spanning 0 to 100, anchors 0 and 1, sizeDelta -20, pivot 0.5, scale 1 and no
  // offset, the size is 80 and the pivot point 50, giving 10 to 90.
  const glm::vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
  UiRect r;
  r.min = pivotPoint - size * pivot;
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
  if (!rectOf(*o.parent(), parent)) return false;
  if (auto* rt = o.getComponent<RectTransform>()) {
    out = rt->placeIn(parent);
  } else {
    // An object without a RectTransform passes its parent's rectangle through unchanged.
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
  // With no canvas above there is no parent size to stretch by, so sizeDelta alone is the answer.
  if (!object().parent() || !rectOf(*object().parent(), parent)) return sizeDelta;
  return sizeIn(parent);
}

}  // namespace engine
