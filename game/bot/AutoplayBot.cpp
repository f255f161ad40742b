#include "game/bot/AutoplayBot.h"

#include <limits>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/arm/ArmController.h"
#include "game/arm/CameraShake.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRoles.h"
#include "game/flow/LevelManager.h"
#include "game/objects/AltEnemy.h"
#include "game/objects/Weapons.h"
#include "game/objects/biplane.h"
#include "game/opponents/OpponentScript.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"

namespace game {

ENGINE_COMPONENT(AutoplayBot)

void AutoplayBot::roles(engine::Roles& needs) {
  needs.mayUse(roles::kGameManager);
  needs.mayUse(plugin::roles::kPlatformServices);
}

// Hears "LevelEnded" however the level ended (the last defeat, a burner, a plane).
class AutoplayBot::LevelEndWatch : public engine::LogSink {
 public:
  LevelEndWatch() { engine::log::addSink(this); }
  ~LevelEndWatch() override { engine::log::removeSink(this); }
  void write(engine::LogLevel, std::string_view text) override {
    if (text == "LevelEnded") ended = true;
  }
  bool ended = false;
};

namespace {

// What the eye can see: every layer but the see-through triggers (2), thrown bodies (7) and the arm (8).
constexpr int kSightMask = ~((1 << 2) | (1 << 7) | (1 << 8));

// Where a level object is punched: the middle of its first enabled collider, else its origin.
AutoplayBot::AimSpot aimSpotOf(engine::Object& o) {
  for (engine::Collider* c : o.getComponentsInChildren<engine::Collider>())
    if (c->enabled()) return {&c->object(), c->center()};
  return {&o, engine::Vec3(0.0f)};
}

// An enemy is punched in the chest, else wherever a part of it shows.
std::vector<AutoplayBot::AimSpot> aimSpotsOf(const OpponentScript& enemy) {
  std::vector<AutoplayBot::AimSpot> spots;
  for (const char* part : {"spine", "head", "pelvis"})
    for (const auto& body : enemy.bodies())
      if (body && body->object().name() == part) spots.push_back({&body->object(), engine::Vec3(0.0f)});
  for (const auto& body : enemy.bodies())
    if (body && body->object().parent() != nullptr && &body->object() != &enemy.object())
      spots.push_back({&body->object(), engine::Vec3(0.0f)});
  if (spots.empty()) spots.push_back({&enemy.object(), engine::Vec3(0.0f, 1.2f, 0.0f)});
  return spots;
}

engine::Vec3 pointOf(const AutoplayBot::AimSpot& spot) { return spot.object->transform().transformPoint(spot.offset); }

}  // namespace

AutoplayBot::AutoplayBot() = default;
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::fields(engine::Fields& f) {
  f("aimSeconds", aimSeconds);
  f("restSeconds", restSeconds);
  f("giveUpSeconds", giveUpSeconds);
  f("triesPerTarget", triesPerTarget);
  f("offerSeconds", offerSeconds);
  f("coverWaitSeconds", coverWaitSeconds);
}

void AutoplayBot::OnEnable() {
  watch_ = std::make_unique<LevelEndWatch>();
  phase_ = Phase::Choosing;
  phaseTime_ = 0.0f;
}

void AutoplayBot::OnDisable() {
  letGo();
  watch_.reset();
}

void AutoplayBot::letGo() {
  if (!fingerDown_) return;
  engine::Input::of(engine()).injectPointerUp(lastPoint_);
  fingerDown_ = false;
}

ArmController* AutoplayBot::workingArm() {
  if (!arm_ || arm_->onlyVisuals || arm_->previewMode) {
    arm_ = nullptr;
    for (ArmController* arm : engine().world().findComponents<ArmController>())
      if (!arm->onlyVisuals && !arm->previewMode) arm_ = arm;
  }
  return arm_.get();
}

engine::Vec2 AutoplayBot::screenPoint(engine::Camera& camera, engine::Vec3 world) const {
  const engine::Vec3 p = camera.worldToScreenPoint(world);
  return {p.x, p.y};
}

bool AutoplayBot::closeAdvert() {
  plugin::ServiceHub* hub = peerIfAny(plugin::roles::kPlatformServices);
  if (!hub) return false;
  services::Presentation& screen = hub->context().presentation;
  const services::Overlay* top = screen.topOverlay();
  if (!top) return false;
  letGo();
  if (top->countdownFinished || top->countdownRemaining <= 0.0) screen.pressClose();
  return true;
}

const AutoplayBot::Candidates& AutoplayBot::candidatesIn(engine::Object& level) {
  const unsigned long long structure = engine().world().structureVersionOf(level);
  if (candidates_.level != &level || candidates_.structure != structure || structure == 0) {
    candidates_.level = &level;
    candidates_.structure = structure;
    candidates_.enemies = level.getComponentsInChildren<OpponentScript>();
    candidates_.things = level.getComponentsInChildren<Weapons>();
    candidates_.planes = level.getComponentsInChildren<biplane>();
  }
  return candidates_;
}

bool AutoplayBot::findTarget(LevelManager& level, engine::Camera& camera, Target& out) {
  const engine::Vec3 eye = camera.transform().position();
  const glm::ivec2 size = engine::Screen::sizeOf(engine());
  float best = std::numeric_limits<float>::max();
  engine::PhysicsSystem* physics = engine().system<engine::PhysicsSystem>();
  engine::UiSystem* ui = engine().system<engine::UiSystem>();
  // A spot can be punched when it shows on the screen and no button would take the press.
  auto pressable = [&](const AimSpot& spot) {
    const engine::Vec3 s = camera.worldToScreenPoint(pointOf(spot));
    if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > size.x || s.y > size.y) return false;
    return !ui || ui->buttonAt({s.x, s.y}) == nullptr;
  };
  // In plain sight: the first thing the eye meets on the way to the spot is the target itself.
  bool needSight = true;
  auto inSight = [&](engine::Object& target, const AimSpot& spot) {
    const engine::Vec3 to = pointOf(spot) - eye;
    const float distance = glm::length(to);
    engine::RaycastHit hit;
    if (distance <= 0.0f || !physics ||
        !physics->raycast(eye, to / distance, hit, distance + 0.5f, static_cast<std::uint32_t>(kSightMask)))
      return true;
    return hit.collider && (&hit.collider->object() == &target || hit.collider->object().isChildOf(target));
  };
  auto consider = [&](engine::Object& o, const std::vector<AimSpot>& spots, int allowed) {
    if (tries_[&o] >= allowed) return;
    for (const AimSpot& spot : spots) {
      if (!pressable(spot) || (needSight && !inSight(o, spot))) continue;
      const float d = glm::length(pointOf(spot) - eye);
      if (d < best) {
        best = d;
        out = {&o, spot};
      }
      return;
    }
  };
  const Candidates& candidates = candidatesIn(level.object());
  // Targets in plain sight first (an enemy that pops up from cover); then any, as hazards may
  // stand between the eye and what they are meant for.
  for (bool sight : {true, false}) {
    // Nothing in plain sight: wait a moment for something to show before punching at cover.
    if (!sight && blindSeconds_ < coverWaitSeconds) return false;
    needSight = sight;
    for (OpponentScript* enemy : candidates.enemies)
      if (!enemy->ragdolled()) consider(enemy->object(), aimSpotsOf(*enemy), triesPerTarget);
    inSight_ = sight;
    if (sight && out.object) return true;
    // Level objects get one punch each until nothing else is left (a second strike on some counts twice).
    for (Weapons* thing : candidates.things) {
      if (auto* alt = dynamic_cast<AltEnemy*>(thing); alt && alt->isDead) continue;
      consider(thing->object(), {aimSpotOf(thing->object()), AimSpot{&thing->object(), engine::Vec3(0.0f)}}, 1);
    }
    for (biplane* plane : candidates.planes) consider(plane->object(), {aimSpotOf(plane->object())}, 1);
    if (out.object) return true;
  }
  return false;
}

void AutoplayBot::Update() {
  GameManager* manager = peerIfAny(roles::kGameManager);
  if (!manager || !manager->currentLevel || !manager->playerCamera) return;
  if (closeAdvert()) return;
  // A weapon offer covers the level: the bot looks at it for a moment, then declines it.
  if (manager->_previewLevel) {
    letGo();
    phase_ = Phase::Choosing;
    // Declined only once it shows, as a player would: the offer builds itself up over a second.
    if (manager->previewMenu && manager->previewMenu->activeInHierarchy())
      offerTime_ += engine().time().unscaledDeltaTime();
    // Declined between two of the offered weapon's punches: a weapon taken away in the middle of a
    // hit leaves the camera where its shake had it.
    const CameraShake* shake = manager->playerCamera ? manager->playerCamera->getComponent<CameraShake>() : nullptr;
    if (offerTime_ >= offerSeconds && (!shake || shake->runningShakes() == 0)) {
      offerTime_ = 0.0f;
      manager->ClosePreview();
    }
    return;
  }
  offerTime_ = 0.0f;

  LevelManager* level = manager->currentLevel.get();
  if (level != level_.get()) {
    level_ = level;
    levelOver_ = false;
    tries_.clear();
    if (watch_) watch_->ended = false;
  }
  if (watch_ && watch_->ended && !levelOver_) {
    levelOver_ = true;
  }
  auto* camera = manager->playerCamera->getComponent<engine::Camera>();
  if (!camera) return;

  phaseTime_ += engine().time().unscaledDeltaTime();
  engine::Input& input = engine::Input::of(engine());
  switch (phase_) {
    case Phase::Choosing: {
      if (levelOver_ || phaseTime_ < restSeconds) return;
      Target target;
      const bool found = findTarget(*level, *camera, target);
      blindSeconds_ = found && inSight_ ? 0.0f : blindSeconds_ + engine().time().unscaledDeltaTime();
      if (!found) {
        // Everything has had its punches: start over rather than stand still.
        if (!tries_.empty()) tries_.clear();
        return;
      }
      ++tries_[target.object];
      aim_ = target.spot;
      aimObject_ = target.spot.object;
      lastPoint_ = screenPoint(*camera, pointOf(target.spot));
      input.injectPointerDown(lastPoint_);
      fingerDown_ = true;
      phase_ = Phase::Aiming;
      phaseTime_ = 0.0f;
      return;
    }
    case Phase::Aiming: {
      // Follow a moving target while the arm aims.
      if (aimObject_) {
        lastPoint_ = screenPoint(*camera, pointOf(aim_));
        input.injectPointerMove(lastPoint_);
      }
      if (phaseTime_ < aimSeconds) return;
      letGo();
      ++punches_;
      phase_ = Phase::Waiting;
      phaseTime_ = 0.0f;
      return;
    }
    case Phase::Waiting: {
      ArmController* arm = workingArm();
      const bool busy = arm && (arm->isExtending || arm->isRetracting || arm->stayCoroutine);
      if ((busy || phaseTime_ < 0.1f) && phaseTime_ < giveUpSeconds) return;
      phase_ = Phase::Choosing;
      phaseTime_ = 0.0f;
      return;
    }
  }
}

}  // namespace game
