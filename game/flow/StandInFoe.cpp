/*
 * Turns the first touch by an object on the striker layer into a knock, a change of colour and one
 * reported defeat. Contacts and triggers both end in strike(), whose flag lets only the first one
 * through.
 */
#include "game/flow/StandInFoe.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/level/ReportDefeat.h"

namespace game {

ENGINE_COMPONENT(StandInFoe)

void StandInFoe::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.object) strike(*collision.object);
}

void StandInFoe::OnTriggerEnter(engine::Collider& other) { strike(other.object()); }

void StandInFoe::strike(const engine::Object& striker) {
  if (defeated_ || striker.layer() != strikerLayer) return;
  defeated_ = true;
  if (auto* body = object().getComponent<engine::Rigidbody>()) {
    body->setFreezeRotation(false);
    engine::Vec3 away = transform().position() - striker.transform().position();
    away.y = 0.0f;
    // With the striker straight above or below, the flat direction has no length to normalize, so
    // +z is used.
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : engine::Vec3(0.0f, 0.0f, 1.0f);
    // At an impulse of 6 this is 6 sideways and 3.6 upward.
    body->addForce((away + engine::Vec3(0.0f, 0.6f, 0.0f)) * knockImpulse, engine::ForceMode::Impulse);
  }
  for (auto* renderer : object().getComponentsInChildren<engine::Renderer>())
    renderer->material().setColor("_Color", defeatedColor);
  reportDefeat(engine());
}

}  // namespace game
