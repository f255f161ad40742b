/*
 * Initialize finds the body and collider and puts them to rest; PopAndFlyAway uses those stored
 * references to wake them and launch. Initialize has to run first, since without a stored body the
 * pop ends in a warning.
 */
#include "game/props/emojiPop.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

ENGINE_COMPONENT(emojiPop)

void emojiPop::operations(engine::Operations<emojiPop>& ops) {
  ops.add("Initialize", &emojiPop::Initialize);
  ops.add("PopAndFlyAway", &emojiPop::PopAndFlyAway);
}

void emojiPop::Initialize() {
  rb = object().getComponent<engine::Rigidbody2D>();
  engine::Collider* planar = object().getComponent<engine::CircleCollider2D>();
  // The circle collider wins when both kinds are present; the box is the fallback.
  if (!planar) planar = object().getComponent<engine::BoxCollider2D>();
  collider2d = planar;
  if (rb) rb->setKinematic(true);
  if (collider2d) collider2d->setEnabled(false);
}

void emojiPop::PopAndFlyAway() {
  if (!rb) {
    engine::log::warning("emojiPop on \"" + object().name() + "\": not initialised or no Rigidbody2D; no pop");
    return;
  }
  // The body has to be dynamic before the impulse, as a kinematic body does not respond to forces.
  rb->setKinematic(false);
  if (collider2d) collider2d->setEnabled(true);
  rb->addForce(engine::Vec3(0.0f, upwardForce, 0.0f), engine::ForceMode::Impulse);
}

}  // namespace game
