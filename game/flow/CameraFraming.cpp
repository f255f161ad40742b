#include "game/flow/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/level/PlaySession.h"
#include "game/objects/AltEnemy.h"
#include "game/objects/KillScript.h"
#include "game/objects/Weapons.h"
#include "game/objects/biplane.h"
#include "game/opponents/OpponentScript.h"

namespace game {

ENGINE_COMPONENT(CameraFrame)
ENGINE_COMPONENT(CameraFraming)

void CameraFraming::roles(engine::Roles& needs) { needs.mayUse(roles::kPlaySession); }

void CameraFrame::fields(engine::Fields& f) {
  f("center", center);
  f("size", size);
}

void CameraFraming::fields(engine::Fields& f) {
  f("canvas", canvas);
  f("topInset", topInset);
  f("bottomInset", bottomInset);
  f("sideInset", sideInset);
  f("topInsetWide", topInsetWide);
  f("bottomInsetWide", bottomInsetWide);
  f("sideInsetWide", sideInsetWide);
  f("enemyMargin", enemyMargin);
  f("targetMargin", targetMargin);
  f("hazardMargin", hazardMargin);
  f("homeBand", homeBand);
  f("leastFill", leastFill);
  f("fistHeight", fistHeight);
  f("fistDepth", fistDepth);
  f("fistDistance", fistDistance);
  f("fistDrop", fistDrop);
  f("nearest", nearest);
}

void CameraFraming::LateUpdate() {
  PlaySession* session = peerIfAny(roles::kPlaySession);
  engine::Object* level = session ? session->levelRoot() : nullptr;
  if (!level) return;
  engine::Object* fist = session->lookAtTarget();
  if (engine::Screen::sizeOf(engine()) == framedScreen_ && engine::Screen::safeInsetsOf(engine()) == framedInsets_ &&
      level == framedLevel_.get() && fist == framedFist_.get())
    return;
  frame(*level, fist);
}

FrameWindow CameraFraming::playArea(glm::ivec2 screen) const {
  const glm::vec2 size = glm::max(glm::vec2(screen), glm::vec2(1.0f));
  const bool wide = size.x > size.y;
  float scale = 1.0f;
  if (canvas) {
    scale = canvas->scaleFactor(screen);
  } else {
    const engine::Canvas standard;
    scale = standard.scaleFactor(screen);
  }
  // The UI keeps clear of a notch or a home bar, and the play area with it.
  const engine::SafeInsets safe = engine::Screen::safeInsetsOf(engine());
  const float top = (wide ? topInsetWide : topInset) * scale + safe.top;
  const float bottom = (wide ? bottomInsetWide : bottomInset) * scale + safe.bottom;
  const float side = (wide ? sideInsetWide : sideInset) * scale + std::max(safe.left, safe.right);
  // Whatever the insets say, at least half of each side stays to play in.
  auto edge = [](float inset, float length) { return 2.0f * std::min(inset, 0.25f * length) / length; };
  return {-1.0f + edge(side, size.x), 1.0f - edge(side, size.x), -1.0f + edge(bottom, size.y),
          1.0f - edge(top, size.y)};
}

namespace {

// The middle of every part of `o` (an enemy's limbs: together they outline the body).
void addColliders(engine::Object& o, float margin, const FrameWindow& area, std::vector<FramePoint>& out) {
  for (engine::Collider* c : o.getComponentsInChildren<engine::Collider>())
    if (c->enabled()) out.push_back({c->transform().transformPoint(c->center()), margin, area});
}

// The eight corners of a box in `t`'s space.
void addBox(const engine::Transform& t, engine::Vec3 center, engine::Vec3 size, float margin, const FrameWindow& area,
            std::vector<FramePoint>& out) {
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
    out.push_back({t.transformPoint(center + sign * size), margin, area});
  }
}

// The whole of a prop's collider: the corners of a box, else its centre held clear by its size. A
// prop is framed by what the player sees of it (a gate's doors, a weight's block), not by its middle.
void addShape(const engine::Collider& c, float margin, const FrameWindow& area, std::vector<FramePoint>& out) {
  const engine::ColliderDef def = c.shape();
  const engine::Transform& t = c.transform();
  if (def.shape == engine::ColliderShape::Box) {
    addBox(t, c.center(), def.size, margin, area, out);
    return;
  }
  if (def.shape == engine::ColliderShape::Floor) return;  // the ground is no prop
  const engine::Vec3 scale = glm::abs(t.lossyScale());
  const float reach = def.shape == engine::ColliderShape::Capsule ? 0.5f * def.height : def.radius;
  out.push_back({t.transformPoint(c.center()), margin + reach * std::max({scale.x, scale.y, scale.z}), area});
}

// The first collider of `o` that takes part: the prop's own body (a gate door, not its posts).
void addFirstShape(engine::Object& o, float margin, const FrameWindow& area, std::vector<FramePoint>& out) {
  for (engine::Collider* c : o.getComponentsInChildren<engine::Collider>()) {
    if (!c->enabled()) continue;
    addShape(*c, margin, area, out);
    return;
  }
}

}  // namespace

std::vector<FramePoint> CameraFraming::framedPoints(engine::Object& level, const FrameWindow& area) const {
  std::vector<FramePoint> points = subjectPoints(level, area);
  if (!hasFrameBox(level)) addHazards(level, area, points);
  return points;
}

bool CameraFraming::hasFrameBox(const engine::Object& level) {
  const CameraFrame* box = level.getComponent<CameraFrame>();
  return box && glm::length(box->size) > 0.0f;
}

std::vector<FramePoint> CameraFraming::subjectPoints(engine::Object& level, const FrameWindow& area) const {
  std::vector<FramePoint> points;
  if (hasFrameBox(level)) {
    const CameraFrame& box = *level.getComponent<CameraFrame>();
    addBox(level.transform(), box.center, box.size, 0.0f, area, points);
    return points;
  }
  for (OpponentScript* enemy : level.getComponentsInChildren<OpponentScript>()) {
    if (enemy->isDead || !enemy->object().activeInHierarchy()) continue;
    const std::size_t before = points.size();
    addColliders(enemy->object(), enemyMargin, area, points);
    if (points.size() == before)
      points.push_back({enemy->transform().transformPoint(engine::Vec3(0.0f, 1.0f, 0.0f)), 1.0f, area});
  }
  for (Weapons* thing : level.getComponentsInChildren<Weapons>()) {
    if (auto* alt = dynamic_cast<AltEnemy*>(thing); alt && alt->isDead) continue;
    if (!thing->object().activeInHierarchy()) continue;
    const std::size_t before = points.size();
    addFirstShape(thing->object(), targetMargin, area, points);
    if (points.size() == before) points.push_back({thing->transform().position(), targetMargin, area});
  }
  for (biplane* plane : level.getComponentsInChildren<biplane>())
    points.push_back({plane->transform().position(), targetMargin, area});
  return points;
}

void CameraFraming::addHazards(engine::Object& level, const FrameWindow& area, std::vector<FramePoint>& points) const {
  // The hazards the level is built round (a weight over the group, spikes at their feet, a saw on
  // its track): the player must see what will strike.
  for (KillScript* hazard : level.getComponentsInChildren<KillScript>())
    if (hazard->object().activeInHierarchy()) addFirstShape(hazard->object(), hazardMargin, area, points);
}

namespace {

engine::Object* outermost(const engine::Object& o) {
  engine::Object* top = const_cast<engine::Object*>(&o);
  while (top->parent()) top = top->parent();
  return top;
}

// How much of the window's shorter side the points take up, seen from `eye`.
float fill(const std::vector<FramePoint>& points, const FrameLens& lens, engine::Vec3 eye, const FrameWindow& area,
           glm::vec2 screen) {
  const engine::Quat toLocal = glm::inverse(lens.rotation);
  glm::vec2 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
  for (const FramePoint& p : points) {
    const engine::Vec3 l = toLocal * (p.position - eye);
    const glm::vec2 ndc(l.x / (l.z * lens.tanX), l.y / (l.z * lens.tanY));
    low = glm::min(low, ndc);
    high = glm::max(high, ndc);
  }
  const glm::vec2 extent = (high - low) * 0.5f * screen;
  const glm::vec2 side = glm::vec2(area.right - area.left, area.top - area.bottom) * 0.5f * screen;
  return std::max(extent.x, extent.y) / std::max(std::min(side.x, side.y), 1.0f);
}

}  // namespace

void CameraFraming::frame(engine::Object& level, const engine::Object* fist) {
  const glm::ivec2 screen = engine::Screen::sizeOf(engine());
  framedScreen_ = screen;
  framedInsets_ = engine::Screen::safeInsetsOf(engine());
  framedLevel_ = &level;
  engine::Object* weapon = fist ? outermost(*fist) : nullptr;
  if (fist && fist != framedFist_.get()) {
    // A new weapon: where the game put it is its home, from which the arm's reach was designed.
    weaponHome_ = weapon->transform().position();
    fistOffset_ = fist->transform().position() - weaponHome_;
  }
  framedFist_ = fist;
  engine::Camera* camera = object().getComponent<engine::Camera>();
  if (!camera) return;
  const FrameWindow area = playArea(screen);
  // How large the level looks is judged by its enemies and targets: a tall hazard over a small
  // group (level 12's falling gate) must not pass for a level that fills the screen.
  const std::vector<FramePoint> subjects = subjectPoints(level, area);
  std::vector<FramePoint> points = subjects;
  if (!hasFrameBox(level)) addHazards(level, area, points);
  if (points.empty()) return;
  FrameLens lens;
  lens.rotation = transform().rotation();
  lens.tanY = std::tan(glm::radians(camera->effectiveFieldOfView()) * 0.5f);
  lens.tanX = lens.tanY * camera->aspect();
  lens.nearest = std::max(nearest, camera->nearClipPlane);
  if (weapon) {
    // First with the weapon at home, low in the play area: the level plays as it was built.
    std::vector<FramePoint> withFist = points;
    FrameWindow low = area;
    low.top = area.bottom + (area.top - area.bottom) * homeBand;
    withFist.push_back({weaponHome_ + fistOffset_, 0.3f, low});
    const std::optional<engine::Vec3> at = fitFrame(withFist, lens);
    if (at && !subjects.empty() && fill(subjects, lens, *at, area, screen) >= leastFill) {
      transform().setPosition(*at);
      weapon->transform().setPosition(weaponHome_);
      return;
    }
  }
  // The level would look small that way (a close-up in landscape): frame it alone and bring the
  // weapon to the thumb.
  const std::optional<engine::Vec3> at = fitFrame(points, lens);
  if (!at) return;
  transform().setPosition(*at);
  if (weapon) placeWeapon(*weapon, points, area, lens);
}

void CameraFraming::placeWeapon(engine::Object& weapon, const std::vector<FramePoint>& points, const FrameWindow& area,
                                const FrameLens& lens) {
  const engine::Quat toLocal = glm::inverse(lens.rotation);
  float closest = std::numeric_limits<float>::infinity();
  for (const FramePoint& p : points) closest = std::min(closest, (toLocal * (p.position - transform().position())).z);
  // The fist moves along the thumb's line of sight to where that line meets its height: far
  // enough in front to look like a hand, and well short of what it is to strike. Where that is too
  // near, it stays on the line and comes down a little, no more than `fistDrop` (the arm's reach
  // over walls and into pits is built for its height).
  const float x = 0.5f * (area.left + area.right);
  const float y = area.bottom + (area.top - area.bottom) * fistHeight;
  const engine::Vec3 sight = lens.rotation * engine::Vec3(x * lens.tanX, y * lens.tanY, 1.0f);
  const engine::Vec3 eye = transform().position();
  // It is the fist that sits on that line, not the weapon's root (the arm holds it off to a side).
  const float height = weaponHome_.y + fistOffset_.y;
  float depth = std::abs(sight.y) > 1e-4f ? (height - eye.y) / sight.y : fistDistance;
  if (depth <= 0.0f) depth = fistDistance;
  depth = std::clamp(depth, nearest + 0.5f, std::max(nearest + 0.5f, std::min(fistDistance, closest * fistDepth)));
  engine::Vec3 at = eye + sight * depth;
  at.y = std::clamp(at.y, height - fistDrop, height);
  // A camera low over the ground would see the weapon below the play area at its height: it then
  // rises just enough to show at the area's lower edge.
  const float alongSight = (toLocal * (at - eye)).z;
  const float lowest = area.bottom + (area.top - area.bottom) * 0.5f * fistHeight;
  const engine::Vec3 edge =
      eye + lens.rotation * engine::Vec3(x * lens.tanX * alongSight, lowest * lens.tanY * alongSight, alongSight);
  at.y = std::max(at.y, edge.y);
  weapon.transform().setPosition(at - fistOffset_);
}

}  // namespace game
