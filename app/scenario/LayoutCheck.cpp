/*
 * Places UI elements and scene objects in one space of screen pixels and compares them there,
 * answering with a text for the first problem found and with nothing when there is none. UI
 * elements become scaled rectangles, while a scene object is walked part by part and each active
 * part's position goes through the main camera. Both checks first require the element to be active
 * and on a canvas. Nothing is kept between calls, so an answer holds for the moment it was asked.
 */
#include "app/scenario/LayoutCheck.h"

#include <fmt/format.h>

#include <functional>

#include "app/core/AdOverlayView.h"
#include "app/core/App.h"
#include "app/scenario/SceneQueries.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace app::scenario {

namespace {

// Expects min to be below max on both axes. The comparisons are strict, so touching edges are no
// overlap: a rectangle ending at x = 100 is clear of one starting at x = 100.
struct PixelRect {
  glm::vec2 min{0.0f}, max{0.0f};
  bool overlaps(const PixelRect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  // A point exactly on an edge is outside, so it neither covers an element in layoutProblem nor
  // passes as seen in seenInProblem.
  bool contains(glm::vec2 p) const { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
  std::string text() const { return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", min.x, min.y, max.x, max.y); }
};

// None when the object has no RectTransform or no canvas, which is how the callers tell a UI
// element from a scene object. At a scale factor of 2, canvas units (10, 20)-(110, 60) become
// pixels (20, 40)-(220, 120).
std::optional<PixelRect> uiRect(engine::Engine& engine, engine::Object& o) {
  auto* rect = o.getComponent<engine::RectTransform>();
  engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return std::nullopt;
  const engine::UiRect r = rect->canvasRect();
  const float scale = canvas->scaleFactor(engine::Screen::sizeOf(engine));
  return PixelRect{r.min * scale, r.max * scale};
}

}  // namespace

std::optional<std::string> layoutProblem(App& app, const std::string& element, const std::vector<std::string>& others) {
  engine::Engine& engine = app.engine();
  engine::Object* o = findObject(engine, element);
  if (!o || !o->activeInHierarchy()) return fmt::format("\"{}\" is not on screen", element);
  const std::optional<PixelRect> r = uiRect(engine, *o);
  if (!r) return fmt::format("\"{}\" is not a UI element", element);

  const engine::Screen* screen = engine.system<engine::Screen>();
  const glm::ivec2 size = engine::Screen::sizeOf(engine);
  // Without a Screen system the whole screen counts as safe.
  const PixelRect safe = screen ? PixelRect{glm::vec2(screen->safeMin()), glm::vec2(screen->safeMax())}
                                : PixelRect{glm::vec2(0.0f), glm::vec2(size)};
  constexpr float kSlack = 0.5f;  // rounding of canvas units to pixels
  if (r->min.x < safe.min.x - kSlack || r->min.y < safe.min.y - kSlack || r->max.x > safe.max.x + kSlack ||
      r->max.y > safe.max.y + kSlack)
    return fmt::format("\"{}\" at {} leaves the safe area {}", element, r->text(), safe.text());
  if (const AdOverlayView* ads = app.adOverlay()) {
    for (const auto& [min, max] : ads->visibleBannerRects()) {
      const PixelRect banner{min, max};
      if (r->overlaps(banner))
        return fmt::format("\"{}\" at {} is under the banner at {}", element, r->text(), banner.text());
    }
  }
  engine::Camera* camera = engine::Camera::main(engine);
  for (const std::string& name : others) {
    engine::Object* other = findObject(engine, name);
    if (!other || !other->activeInHierarchy()) continue;  // what is not shown covers nothing
    // A UI element is compared by its own rectangle alone; its children are not visited.
    if (const std::optional<PixelRect> o2 = uiRect(engine, *other)) {
      if (r->overlaps(*o2))
        return fmt::format("\"{}\" at {} overlaps \"{}\" at {}", element, r->text(), name, o2->text());
      continue;
    }
    // The camera is asked for just when a scene object needs it, so checks among UI elements also
    // work without one.
    if (!camera) return fmt::format("no camera to place \"{}\" on the screen", name);
    std::optional<std::string> covered;
    std::function<void(engine::Object&)> visit = [&](engine::Object& part) {
      // The first covering part ends the walk, and an inactive part hides its whole subtree from
      // it.
      if (covered || !part.activeInHierarchy()) return;
      const glm::vec3 p = camera->worldToScreenPoint(part.transform().position());
      // Only the part's position is tested, not its mesh. The depth test comes first because a
      // point behind the camera can still project to x and y inside the rectangle.
      if (p.z > 0.0f && r->contains({p.x, p.y}))
        covered = fmt::format("\"{}\" at {} covers \"{}\" (its part \"{}\" at ({:.0f}, {:.0f}))", element, r->text(),
                              name, part.name(), p.x, p.y);
      for (const auto& child : part.children()) visit(*child);
    };
    visit(*other);
    if (covered) return covered;
  }
  return std::nullopt;
}

std::optional<std::string> seenInProblem(App& app, const std::string& object, const std::string& element) {
  engine::Engine& engine = app.engine();
  engine::Object* area = findObject(engine, element);
  if (!area || !area->activeInHierarchy()) return fmt::format("\"{}\" is not on screen", element);
  const std::optional<PixelRect> r = uiRect(engine, *area);
  if (!r) return fmt::format("\"{}\" is not a UI element", element);
  engine::Object* shown = findObject(engine, object);
  if (!shown || !shown->activeInHierarchy()) return fmt::format("\"{}\" is not in the scene", object);
  engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) return fmt::format("no camera to place \"{}\" on the screen", object);
  std::optional<std::string> outside;
  std::function<void(engine::Object&)> visit = [&](engine::Object& part) {
    if (outside || !part.activeInHierarchy()) return;
    const glm::vec3 p = camera->worldToScreenPoint(part.transform().position());
    // The reverse of the test in layoutProblem: one part behind the camera or not strictly inside
    // is enough to fail the object.
    if (p.z <= 0.0f || !r->contains({p.x, p.y}))
      outside = fmt::format("\"{}\" (its part \"{}\" at ({:.0f}, {:.0f}){}) outside \"{}\" at {}", object, part.name(),
                            p.x, p.y, p.z <= 0.0f ? ", behind the camera" : "", element, r->text());
    for (const auto& child : part.children()) visit(*child);
  };
  visit(*shown);
  return outside;
}

}  // namespace app::scenario
