#include "game/flow/ModelShowcase.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace game {

ENGINE_COMPONENT(ModelShowcase)

void ModelShowcase::fields(engine::Fields& f) {
  f("area", area);
  f("modelSize", modelSize);
  f("fill", fill);
  f("yaw", yaw);
  f("pitch", pitch);
  f("swayDegrees", swayDegrees);
  f("swaySeconds", swaySeconds);
}

void ModelShowcase::LateUpdate() {
  if (swaySeconds > 0.0f) swayTime_ = std::fmod(swayTime_ + engine().time().unscaledDeltaTime(), swaySeconds);
  engine::Camera* camera = engine::Camera::main(engine());
  engine::UiSystem* ui = engine().system<engine::UiSystem>();
  if (!camera || !ui || !area) return;
  const std::optional<engine::UiRect> rect = ui->rectOf(*area);
  const glm::ivec2 screen = engine::Screen::sizeOf(engine());
  if (!rect || screen.y <= 0) return;
  const float shorter = std::min(rect->size().x, rect->size().y);
  if (shorter <= 0.0f) return;
  // At distance d a metre spans screen.y / (2 d tan(fov / 2)) pixels.
  const float halfView = std::tan(glm::radians(camera->effectiveFieldOfView()) * 0.5f);
  const float wanted = std::max(1.0f, fill * shorter);
  const float distance =
      std::max(camera->nearClipPlane * 2.0f, modelSize * static_cast<float>(screen.y) / (2.0f * halfView * wanted));
  const glm::vec2 middle = (rect->min + rect->max) * 0.5f;
  const engine::Vec3 position = camera->screenToWorldPoint(engine::Vec3(middle, distance));
  const float sway =
      swaySeconds > 0.0f ? swayDegrees * std::sin(swayTime_ / swaySeconds * 2.0f * glm::pi<float>()) : 0.0f;
  // In the view's own axes: tip the top toward the eye (-z), after turning about the upright.
  const engine::Quat turn = glm::angleAxis(glm::radians(-pitch), engine::Vec3(1.0f, 0.0f, 0.0f)) *
                            glm::angleAxis(glm::radians(yaw + sway), engine::Vec3(0.0f, 1.0f, 0.0f));
  // Turned from the line the camera sees it along rather than from the camera's forward axis, so
  // a model off the middle of the screen is seen from the same side as one in the middle.
  const engine::Vec3 forward = glm::normalize(position - camera->transform().position());
  const engine::Vec3 right = glm::normalize(glm::cross(camera->transform().up(), forward));
  const engine::Quat along = glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
  transform().setPositionAndRotation(position, along * turn);
}

}  // namespace game
