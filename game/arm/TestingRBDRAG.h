#pragma once
// A test tool: the pointer seizes any rigid body under it (within `maxDistance`, on `activeLayer`)
// and drags it with a joint at the distance where it was hit, for as long as the pointer is held.
// A seized enemy goes limp first. While held the body gets `drag` and `angularDrag`; letting go
// gives it its own values back. One joint, on a "Rigidbody dragger" object made at the first
// seizure, is reused. The game ships it switched off, behind the debug menu's "Drag bodies" switch.
//
// Timing: the seizure is checked every frame (Update); the drag routine moves the joint every frame.
// `spring`, `damper` and `distance` are settings no behaviour reads.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class CharacterJoint;
}  // namespace engine

namespace game {

class TestingRBDRAG : public engine::Component {
 public:
  float maxDistance = 100.0f;
  float spring = 50.0f;
  float damper = 5.0f;
  float drag = 10.0f;
  float angularDrag = 5.0f;
  float distance = 0.2f;
  bool attachToCenterOfMass = false;
  int activeLayer = 0;  // a set of physics layers, bit n = layer n
  engine::Ref<engine::CharacterJoint> springJoint;

  void fields(engine::Fields& f) override;
  void Update() override;

  // The camera on this object, else the scene's main camera.
  engine::Camera* FindCamera();
  engine::Routine DragObject(float distance);
};

}  // namespace game
