#include "game/looks/HitFeedback.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DefeatPop.h"
#include "engine/render/ImpactFlash.h"
#include "engine/render/RenderSystem.h"
#include "game/looks/SoundCue.h"
#include "game/opponents/OpponentScript.h"

namespace game {

namespace {

// A render system may exist without being active, so both conditions are tested.
bool drawing(engine::Engine& engine) {
  const engine::RenderSystem* render = engine.system<engine::RenderSystem>();
  return render && render->active();
}

}  // namespace

void showImpact(engine::Engine& engine, engine::Vec3 point) {
  if (!drawing(engine)) return;
  engine::Object& flash = engine.world().createObject("Impact flash");
  flash.transform().setPosition(point);
  // Big enough to read at phone size from the framed camera, short enough not to hide the enemy.
  auto& burst = flash.addComponent<engine::ImpactFlash>();
  burst.radius = 0.75f;
  burst.sparks = 18;
  burst.duration = 0.22f;
}

void showDefeatPop(engine::Engine& engine, const OpponentScript& enemy) {
  // Heard in every run (the trace records it), seen only where something is drawn.
  playSoundCue(engine, "defeat pop", 0.7f);
  if (!drawing(engine)) return;
  engine::Vec3 at = enemy.transform().position();
  for (const auto& body : enemy.bodies()) {
    if (body && &body->object() != &enemy.object()) {
      at = body->transform().position();
      break;
    }
  }
  engine::Object& pop = engine.world().createObject("Defeat pop");
  pop.transform().setPosition(at);
  auto& confetti = pop.addComponent<engine::DefeatPop>();
  confetti.radius = 1.2f;
  confetti.pieces = 20;
}

}  // namespace game
