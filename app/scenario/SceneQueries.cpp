/*
 * Turns the names written in steps into objects and screen pixels by asking the engine passed in;
 * it keeps no state of its own. A step looks an object up first, then asks for its position or,
 * when the lookup gives null, for a text that says what the scene holds instead.
 */
#include "app/scenario/SceneQueries.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace app::scenario {

engine::Object* findObject(engine::Engine& engine, const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string below = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  engine::Object* active = nullptr;
  engine::Object* any = nullptr;
  // The walk goes on after an inactive match, as a later active one is preferred. For "Menu/Play"
  // each object named Menu is tried, and one without a Play child is passed over.
  engine.world().forEachObject([&](engine::Object& o) {
    if (o.name() != first) return;
    engine::Object* target = below.empty() ? &o : o.findChild(below);
    if (!target) return;
    if (!any) any = target;
    if (!active && target->activeInHierarchy()) active = target;
  });
  return active ? active : any;
}

std::optional<glm::vec2> screenPositionOf(engine::Engine& engine, engine::Object& object, std::string& error) {
  const glm::ivec2 screen = engine::Screen::sizeOf(engine);
  if (auto* rect = object.getComponent<engine::RectTransform>()) {
    if (engine::Canvas* canvas = rect->canvas()) {
      const engine::UiRect r = rect->canvasRect();
      // Canvas units become pixels here: corners (100, 40) and (300, 80) have their centre at
      // (200, 60), which a scale factor of 2 puts at (400, 120).
      return (r.min + r.max) * 0.5f * canvas->scaleFactor(screen);
    }
  }
  engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) {
    error = fmt::format("the scene has no camera to place \"{}\" on the screen", object.name());
    return std::nullopt;
  }
  const glm::vec3 p = camera->worldToScreenPoint(object.transform().position());
  if (p.z <= 0.0f) {
    error = fmt::format("\"{}\" is behind the camera", object.name());
    return std::nullopt;
  }
  if (p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(screen.x) || p.y > static_cast<float>(screen.y)) {
    error = fmt::format("\"{}\" is off the screen, at pixel ({:.1f}, {:.1f}) of {}x{}", object.name(), p.x, p.y,
                        screen.x, screen.y);
    return std::nullopt;
  }
  return glm::vec2(p.x, p.y);
}

std::string describeMissing(engine::Engine& engine, const std::string& path) {
  std::string roots;
  int count = 0;
  for (const auto& r : engine.world().roots()) {
    // Twelve names are listed; a thirteenth root adds the dots and ends the list.
    if (count++ == 12) {
      roots += ", ...";
      break;
    }
    if (!roots.empty()) roots += ", ";
    roots += r->name();
  }
  return fmt::format("no object \"{}\" in the scene \"{}\" (its root objects: {})", path, engine.scenes().activeScene(),
                     roots.empty() ? "none" : roots);
}

}  // namespace app::scenario
