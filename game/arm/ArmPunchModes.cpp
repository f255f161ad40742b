// What the arm does to the world: hits, the beam sweep, grabbing and carrying, dissolving and
// eating. These are the seams that the enemies and level objects plug into; until they exist the
// arm aims, punches and retracts without touching anything.
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "game/arm/ArmController.h"

namespace game {

// Contact handling of the arm's collider: cooldown, camera shake, haptics, sounds, enemy ragdoll
// and kill count, level-object reactions.
void ArmController::OnCollisionEnter(const engine::Collision& /*collision*/) {}

// Beam mode, each aiming frame: the arm stretches continuously toward the aim point.
void ArmController::Beam() {}

// Grab mode, each aiming frame until something is seized: seizes the hit's rigid body.
void ArmController::Grab(const engine::RaycastHit& /*hit*/) {}

// Each aiming frame while a working grab arm carries something: dissolves a seized enemy.
void ArmController::ChangeMaterialValues() {}

// When retractAll is seen with eatPerson off: the arm shoots out and eats.
void ArmController::EatPerson() {}

// Every retracting frame of a grab arm, after the joint has let go: throws, breaks or pushes what
// the grab held.
void ArmController::ReleaseGrab() {}

}  // namespace game
