/*
 * Flies a camera: mouse button 1 held down turns it, the two movement axes shift it along its own
 * forward and sideways directions, and left Shift picks the fast speed.
 */
#include "game/props/FreeflightCamera.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace game {

ENGINE_COMPONENT(FreeflightCamera)

void FreeflightCamera::fields(engine::Fields& f) {
  f("speedNormal", speedNormal);
  f("speedFast", speedFast);
  f("mouseSensitivityX", mouseSensitivityX);
  f("mouseSensitivityY", mouseSensitivityY);
  f("rotY", rotY);
}

void FreeflightCamera::Start() {
  if (auto* body = object().getComponent<engine::Rigidbody>()) body->setFreezeRotation(true);
}

void FreeflightCamera::Update() {
  const engine::Input& input = engine::Input::of(engine());
  engine::Transform& t = transform();
  if (input.getMouseButton(1)) {
    const float yaw = t.localEulerAngles().y + input.getAxis("Mouse X") * mouseSensitivityX;
    // Pitch is kept in rotY rather than read back, since Euler angles can wrap and would upset the
    // clamp, which stops short of straight up and down.
    rotY = std::clamp(rotY + input.getAxis("Mouse Y") * mouseSensitivityY, -89.5f, 89.5f);
    t.setLocalEulerAngles({-rotY, yaw, 0.0f});
  }
  const float speed = input.getKey(engine::Key::LeftShift) ? speedFast : speedNormal;
  const float dt = engine().time().deltaTime();
  // The axes are applied one after the other, so full diagonal input is faster: at speed 10 it
  // covers about 14.1 a second.
  if (const float v = input.getAxis("Vertical"); v != 0.0f)
    t.setLocalPosition(t.localPosition() + t.localRotation() * engine::Vec3(0.0f, 0.0f, v * speed * dt));
  if (const float h = input.getAxis("Horizontal"); h != 0.0f)
    t.setLocalPosition(t.localPosition() + t.localRotation() * engine::Vec3(h * speed * dt, 0.0f, 0.0f));
}

}  // namespace game
