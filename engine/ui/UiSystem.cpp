/*
 * Flattens the canvases' object trees into one ordered list of pixel rectangles, used both to draw
 * the UI and to find the button under a pointer. appendOverlay() walks the list forwards, so later
 * elements cover earlier ones, and buttonAt() walks it backwards, so a press goes to what is drawn
 * last. The list is computed afresh on each call. What lasts between calls is the pressed button,
 * the picture ids and the text pictures cached in the Text components.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"

namespace engine {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
// Defined here, where TextRasterizer is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
UiSystem::~UiSystem() = default;

std::vector<UiSystem::Element> UiSystem::layout(glm::ivec2 screen) const {
  std::vector<Canvas*> canvases;
  for (Canvas* c : engine_.world().findComponents<Canvas>()) {
    // A canvas inside another canvas is laid out as part of its parent.
    if (c->isActiveAndEnabled() && !(c->object().parent() && c->object().parent()->getComponentInParent<Canvas>())) {
      canvases.push_back(c);
    }
  }
  // Stable, so canvases with equal sortingOrder keep the order in which they were found.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Element> out;
  for (Canvas* canvas : canvases) {
    const float scale = canvas->scaleFactor(screen);
    const UiRect root{glm::vec2(0.0f), canvas->size(screen)};
    const Screen::Insets insets = Screen::safeInsetsOf(engine_);
    // Depth first, parents before children: later elements draw on top.
    std::function<void(Object&, const UiRect&)> visit = [&](Object& o, const UiRect& parent) {
      // Returning here drops the whole subtree, so children of an inactive object get no rectangle
      // either.
      if (!o.activeInHierarchy()) return;
      UiRect r = parent;
      // Two rectangles are tracked: r is what the children are placed in, drawn is what this
      // element shows. A full-bleed child of the canvas enlarges only drawn, so its own children
      // stay where they would be without the bleed.
      UiRect drawn = parent;
      auto* rt = o.getComponent<RectTransform>();
      // An object without a RectTransform takes its parent's rectangle, and the canvas object
      // keeps the root one.
      if (rt && &o != &canvas->object()) {
        const bool canvasChild = o.parent() == &canvas->object();
        r = rt->placeIn(canvasChild ? canvas->childArea(screen, insets) : parent);
        drawn = canvasChild && rt->fullBleed ? canvas->bleed(r, screen, insets) : r;
      }
      // Placement is done in canvas units and scaled only here: at scale 2, a rectangle from (10,
      // 20) to (110, 60) comes out as (20, 40) to (220, 120).
      out.push_back({&o, {drawn.min * scale, drawn.max * scale}, scale});
      for (const auto& child : o.children()) visit(*child, r);
    };
    visit(canvas->object(), root);
  }
  return out;
}

std::optional<UiRect> UiSystem::rectOf(const Object& element) const {
  for (const Element& e : layout(Screen::sizeOf(engine_)))
    if (e.object == &element) return e.pixels;
  return std::nullopt;
}

Button* UiSystem::buttonAt(glm::vec2 pixel) {
  const std::vector<Element> elements = layout(Screen::sizeOf(engine_));
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!it->pixels.contains(pixel)) continue;
    Object& o = *it->object;
    const auto* image = o.getComponent<Image>();
    const auto* text = o.getComponent<Text>();
    // A Button component makes its object hittable even without an image or text. Elements that
    // are not hittable let the search go on to what lies beneath.
    const bool hittable = (image && image->isActiveAndEnabled() && image->raycastTarget) ||
                          (text && text->isActiveAndEnabled() && text->raycastTarget) || o.getComponent<Button>();
    if (!hittable) continue;
    // The top-most hittable element decides: its own button or the nearest one above it.
    for (Object* up = &o; up; up = up->parent()) {
      if (auto* b = up->getComponent<Button>(); b && b->isActiveAndEnabled()) return b;
      // The canvas object itself is still checked for a button, but the search does not climb past
      // it.
      if (up->getComponent<Canvas>()) break;
    }
    // A hittable element with no active button above it blocks the press, so a panel covering a
    // button keeps that button from being pressed.
    return nullptr;
  }
  return nullptr;
}

bool UiSystem::pointerDown(glm::vec2 position) {
  Button* b = buttonAt(position);
  if (!b) return false;
  pressed_ = b;
  b->pressed_ = true;
  return true;
}

void UiSystem::pointerUp(glm::vec2 position) {
  Button* b = pressed_.get();
  // Cleared before click() runs, so whatever the click sets off finds no press pending.
  pressed_ = nullptr;
  if (!b) return;
  b->pressed_ = false;
  // The hit test is repeated at the release point: sliding off the button, or having another
  // element come to cover it, ends the press without a click.
  if (buttonAt(position) == b) b->click();
}

namespace {

UiDraw::Shape toDrawShape(ImageShape s) {
  switch (s) {
    case ImageShape::Rect:
      return UiDraw::Shape::Rect;
    case ImageShape::RoundedRect:
      return UiDraw::Shape::RoundedRect;
    case ImageShape::Circle:
      return UiDraw::Shape::Circle;
    case ImageShape::Star:
      return UiDraw::Shape::Star;
    case ImageShape::PlayTriangle:
      return UiDraw::Shape::PlayTriangle;
    case ImageShape::Lock:
      return UiDraw::Shape::Lock;
    case ImageShape::Hand:
      return UiDraw::Shape::Hand;
  }
  return UiDraw::Shape::Rect;
}

// Where a picture of this size sits inside the rectangle for an alignment.
glm::vec2 alignedMin(const UiRect& r, glm::vec2 size, TextAnchor a) {
  // The enum lists three columns per row: LowerCenter is 7, so 7 % 3 = 1 gives the centre column
  // and 7 / 3 = 2 the lower row.
  const int column = static_cast<int>(a) % 3;
  const int row = static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
  const float x = column == 0 ? r.min.x : column == 1 ? (r.min.x + r.max.x - size.x) * 0.5f : r.max.x - size.x;
  // y grows upwards, so the upper row lines up with max.y.
  const float y = row == 0 ? r.max.y - size.y : row == 1 ? (r.min.y + r.max.y - size.y) * 0.5f : r.min.y;
  return {std::round(x), std::round(y)};
}

// A shadow a little below the shape, as wide again as `width` around it, fading out to its rim.
UiDraw dropShadow(const UiDraw& shape, float width) {
  UiDraw d;
  d.shape = UiDraw::Shape::RoundedRect;
  // With width 10 the offset is (0, -4), so a shape spanning 0 to 100 both ways gets a shadow from
  // -10 to 110 across and from -14 to 106 in height.
  const glm::vec2 offset(0.0f, -0.4f * width);
  d.min = shape.min - glm::vec2(width) + offset;
  d.max = shape.max + glm::vec2(width) + offset;
  d.cornerRadius = shape.cornerRadius + width;
  d.softness = 2.0f * width;
  d.color = Color(0.0f, 0.0f, 0.0f, 0.45f * shape.color.a);
  return d;
}

}  // namespace

void UiSystem::appendOverlay(DrawList& list, glm::ivec2 viewport) {
  for (const Element& e : layout(viewport)) {
    Object& o = *e.object;
    const bool faded = [&] {
      for (Object* up = &o; up; up = up->parent()) {
        // The nearest button at or above the element decides, so a button's label fades together
        // with it when it is not interactable.
        if (auto* b = up->getComponent<Button>()) return !b->interactable;
        if (up->getComponent<Canvas>()) break;
      }
      return false;
    }();
    const Button* button = o.getComponent<Button>();
    // Unlike fading, the pressed shade looks only at the element's own button, so child elements
    // keep their colour.
    const float shade = button && button->pressed() ? 0.8f : 1.0f;
    if (auto* image = o.getComponent<Image>(); image && image->isActiveAndEnabled()) {
      UiDraw d;
      const Sprite* sprite = image->sprite.get();
      d.shape = toDrawShape(sprite ? sprite->shape : image->shape);
      d.min = e.pixels.min;
      d.max = e.pixels.max;
      d.color = image->color * (sprite ? sprite->color : Color(1.0f));
      d.color = Color(glm::vec3(d.color) * shade, d.color.a * (faded ? 0.5f : 1.0f));
      // A positive radius on the image wins over the sprite's.
      d.cornerRadius = (sprite && image->cornerRadius <= 0.0f ? sprite->cornerRadius : image->cornerRadius) * e.scale;
      // Pushed before the shape so that it lies underneath, and built from the full rectangle,
      // before a picture narrows d.
      if (image->shadow > 0.0f) list.ui.push_back(dropShadow(d, image->shadow * e.scale));
      const auto& picture = image->picture();
      if (picture && !picture->empty()) {
        Image::Shown& shown = image->shown();
        // Ids start at 1, so 0 means not shown yet. A changed version takes a fresh id, which
        // keeps one id from standing for two contents.
        if (shown.id == 0 || shown.version != image->pictureVersion())
          shown = {image->pictureVersion(), nextPictureId_++};
        const glm::vec2 size(static_cast<float>(picture->width), static_cast<float>(picture->height));
        const glm::vec2 room = e.pixels.size();
        // The smaller ratio keeps the whole picture visible and undistorted: 200x100 in a 100x100
        // room gives min(0.5, 1) = 0.5, so it is drawn 100x50 with 25 pixels free above and below.
        const float fit = std::min(room.x / size.x, room.y / size.y);
        d.shape = UiDraw::Shape::Picture;
        d.min = e.pixels.min + (room - size * fit) * 0.5f;
        d.max = d.min + size * fit;
        d.picture = picture;
        d.pictureId = shown.id;
      }
      if (!picture || !picture->empty()) list.ui.push_back(d);
    }
    if (auto* text = o.getComponent<Text>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
      // Text is rasterized at its final pixel size rather than stretched: font size 40 at scale
      // 1.5 is drawn at 60.
      const int pixelSize = std::max(4, static_cast<int>(std::lround(text->fontSize * e.scale)));
      // Zero tells render() not to wrap, so a wrapped text in a very narrow rectangle still asks
      // for at least 1.
      const int wrapWidth = text->wrap ? std::max(1, static_cast<int>(e.pixels.size().x)) : 0;
      Text::Rendered& cached = text->rendered();
      if (!cached.picture || cached.text != text->text || cached.pixelSize != pixelSize ||
          cached.wrapWidth != wrapWidth) {
        if (!text_) text_ = std::make_unique<TextRasterizer>();
        std::string error;
        auto picture = text_->render(text->text, pixelSize, wrapWidth, &error);
        if (!picture) {
          log::warning("ui: " + error);
          // The empty picture is cached like a real one, so a failing text is not retried and
          // logged every frame, only once its text, size or wrap width changes.
          picture = std::make_shared<Bitmap>();
        }
        cached = {text->text, pixelSize, wrapWidth, std::move(picture), nextPictureId_++};
      }
      if (cached.picture->empty()) continue;
      UiDraw d;
      d.shape = UiDraw::Shape::Picture;
      const glm::vec2 size(cached.picture->width, cached.picture->height);
      d.min = alignedMin(e.pixels, size, text->alignment);
      d.max = d.min + size;
      d.color = Color(glm::vec3(text->color) * shade, text->color.a * (faded ? 0.5f : 1.0f));
      d.picture = cached.picture;
      d.pictureId = cached.id;
      list.ui.push_back(d);
    }
  }
}

}  // namespace engine
