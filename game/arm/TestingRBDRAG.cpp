/*
 * Lets the pointer drag a rigid body by a joint on a kinematic holder. Update turns a press into a
 * raycast, connects the struck body and launches DragObject, which moves the holder along the
 * pointer's ray each frame until release. The two share springJoint: the body must be connected
 * before the routine starts, because the routine finds it through the joint.
 */
#include "game/arm/TestingRBDRAG.h"

#include <cstdint>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "game/opponents/OpponentScript.h"

namespace game {

ENGINE_COMPONENT(TestingRBDRAG)

void TestingRBDRAG::fields(engine::Fields& f) {
  f("maxDistance", maxDistance);
  f("spring", spring);
  f("damper", damper);
  f("drag", drag);
  f("angularDrag", angularDrag);
  f("distance", distance);
  f("attachToCenterOfMass", attachToCenterOfMass);
  f("activeLayer", activeLayer);
}

engine::Camera* TestingRBDRAG::FindCamera() {
  if (auto* own = object().getComponent<engine::Camera>()) return own;
  return engine::Camera::main(engine());
}

void TestingRBDRAG::Update() {
  const engine::Input& input = engine::Input::of(engine());
  if (!input.getMouseButtonDown(0)) return;
  engine::Camera* camera = FindCamera();
  if (!camera) return;
  const engine::Ray ray = camera->screenPointToRay(input.mousePosition());
  engine::RaycastHit hit;
  // activeLayer is passed as a bit mask, not a layer number: 128 selects layer 7 alone.
  if (!engine::PhysicsSystem::of(engine()).raycast(ray.origin, ray.direction, hit, maxDistance,
                                                   static_cast<std::uint32_t>(activeLayer)))
    return;
  if (!hit.rigidbody) return;
  if (hit.collider)
    if (auto* enemy = hit.collider->object().getComponentInParent<OpponentScript>())
      enemy->ActivateRagdoll(transform().forward(), 0.0f);
  if (!springJoint) {
    engine::Object& dragger = engine().world().createObject("Rigidbody dragger");
    dragger.addComponent<engine::Rigidbody>().setKinematic(true);
    springJoint = &dragger.addComponent<engine::CharacterJoint>();
  }
  engine::Transform& holder = springJoint->transform();
  // Placed first, since the anchor below is expressed in the holder's local space.
  holder.setPosition(hit.point);
  engine::Vec3 anchor(0.0f);
  if (attachToCenterOfMass)
    anchor = holder.inverseTransformPoint(transform().rotation() * hit.rigidbody->centerOfMass() +
                                          hit.rigidbody->transform().position());
  springJoint->setAnchor(anchor);
  springJoint->setConnectedBody(hit.rigidbody);
  // The hit distance stays fixed for the whole drag: a body struck 12 units away is held 12 units
  // along the current pointer ray, so it moves sideways but not nearer.
  startRoutine(DragObject(hit.distance));
}

engine::Routine TestingRBDRAG::DragObject(float dragDistance) {
  engine::Ref<engine::Rigidbody> body = springJoint ? springJoint->connectedBody() : nullptr;
  // The zeros are mere fallbacks for a missing body and are never written back, as the restore
  // below checks body again.
  const float oldDrag = body ? body->drag() : 0.0f;
  const float oldAngularDrag = body ? body->angularDrag() : 0.0f;
  if (body) {
    body->setDrag(drag);
    body->setAngularDrag(angularDrag);
  }
  engine::Ref<engine::Camera> camera = FindCamera();
  const engine::Input& input = engine::Input::of(engine());
  // The camera and the joint are tested every frame because either may go away while the routine
  // waits.
  while (input.getMouseButton(0) && camera && springJoint) {
    springJoint->transform().setPosition(camera->screenPointToRay(input.mousePosition()).getPoint(dragDistance));
    co_await engine::NextFrame{};
  }
  if (springJoint && springJoint->connectedBody()) {
    if (body) {
      body->setDrag(oldDrag);
      body->setAngularDrag(oldAngularDrag);
    }
    springJoint->setConnectedBody(nullptr);
  }
}

}  // namespace game
