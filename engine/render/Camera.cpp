/*
 * Converts between world space and screen pixels and supplies the matrices for drawing. The
 * conversions and the projection share one effective field of view, so picking lines up with the
 * picture. The camera looks along its local +z.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace engine {

ENGINE_COMPONENT(Camera)

glm::vec2 Camera::pixelSize() const {
  const glm::ivec2 size = Screen::sizeOf(engine());
  // Clamped to one pixel so that aspect and the conversions don't divide by zero.
  return {std::max(size.x, 1), std::max(size.y, 1)};
}

float Camera::aspect() const {
  const glm::vec2 size = pixelSize();
  return size.x / size.y;
}

float Camera::effectiveFieldOfView() const {
  const float a = aspect();
  if (minAspect <= 0.0f || a >= minAspect) return fieldOfView;
  // On a screen narrower than minAspect, the vertical angle grows to keep the width seen at
  // minAspect. With 60 degrees, minAspect 1.5 and aspect 1, tan 30 * 1.5 = 0.866, giving about 82
  // degrees.
  const float horizontalTan = std::tan(glm::radians(fieldOfView) * 0.5f) * minAspect;
  return glm::degrees(2.0f * std::atan(horizontalTan / a));
}

glm::vec2 Camera::tangents() const {
  // Half the height of the view at distance 1; times the aspect it is half the width.
  const float ty = std::tan(glm::radians(effectiveFieldOfView()) * 0.5f);
  return {ty * aspect(), ty};
}

Ray Camera::screenPointToRay(glm::vec2 screenPoint) const {
  const glm::vec2 size = pixelSize();
  const glm::vec2 ndc = screenPoint / size * 2.0f - 1.0f;
  const glm::vec2 t = tangents();
  const glm::vec3 local(ndc.x * t.x, ndc.y * t.y, 1.0f);
  return {transform().position(), glm::normalize(transform().rotation() * local)};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 worldPoint) const {
  const glm::vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
  const glm::vec2 t = tangents();
  // A point on the camera's own plane has no image; keep the division finite.
  const float z = std::abs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
  const glm::vec2 ndc(local.x / (z * t.x), local.y / (z * t.y));
  const glm::vec2 size = pixelSize();
  // The third component is the signed depth along the view axis, negative behind the camera, where
  // x and y come out mirrored.
  return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, local.z};
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screenPoint) const {
  const glm::vec2 size = pixelSize();
  const glm::vec2 ndc = glm::vec2(screenPoint) / size * 2.0f - 1.0f;
  const glm::vec2 t = tangents();
  // Depth is measured along the view axis, not along the ray, which makes this the inverse of
  // worldToScreenPoint.
  const float d = screenPoint.z;
  return transform().position() + transform().rotation() * glm::vec3(ndc.x * t.x * d, ndc.y * t.y * d, d);
}

glm::mat4 Camera::viewMatrix() const {
  // Built from position and rotation alone, so the object's scale doesn't distort the view.
  const glm::mat4 world =
      glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(effectiveFieldOfView()), aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::main(Engine& engine) {
  Camera* best = nullptr;
  for (Camera* camera : engine.world().findComponents<Camera>()) {
    if (!camera->isActiveAndEnabled()) continue;
    if (camera->object().compareTag("MainCamera")) return camera;
    // Without a tagged camera the greatest depth wins, and a tie keeps the one found first. The
    // result is null when no camera is active.
    if (!best || camera->depth > best->depth) best = camera;
  }
  return best;
}

}  // namespace engine
