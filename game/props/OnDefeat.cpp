/*
 * Start settles which enemy to watch; Update polls that enemy every frame until it is dead or
 * ragdolled, then runs the bound calls a single time.
 */
#include "game/props/OnDefeat.h"

#include <glm/geometric.hpp>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/opponents/OpponentScript.h"

namespace game {

ENGINE_COMPONENT(OnDefeat)

void OnDefeat::Start() {
  if (opponent) return;
  OpponentScript* own = object().getComponentInParent<OpponentScript>();
  if (searchRadius <= 0.0f) {
    opponent = own;
    return;
  }
  const engine::Vec3 here = transform().position();
  // The best distance starts at the radius, so a farther enemy never qualifies: with a radius of
  // 5, enemies at 7, 4 and 3 leave the one at 3 chosen.
  float best = searchRadius;
  for (OpponentScript* enemy : engine().world().findComponents<OpponentScript>()) {
    if (enemy == own) continue;
    const float d = glm::distance(enemy->transform().position(), here);
    if (d <= best) {
      best = d;
      opponent = enemy;
    }
  }
}

void OnDefeat::Update() {
  if (fired_ || !opponent || !(opponent->isDead || opponent->ragdolled())) return;
  fired_ = true;
  const std::vector<engine::ButtonCall> bound = calls;  // a call may change this component
  for (const engine::ButtonCall& call : bound) engine::runCall(call, object(), "OnDefeat on " + object().name());
}

}  // namespace game
