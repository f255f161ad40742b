/*
 * Turns the age of one enabled object into additive sphere draws. OnEnable stamps the start time,
 * and Update destroys the object once its age reaches the duration. In between, collect rebuilds
 * the whole burst from that age, so no spark keeps state between frames and enabling again
 * restarts it.
 */
#include "engine/render/ImpactFlash.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_COMPONENT(ImpactFlash)

void ImpactFlash::OnEnable() { startTime_ = engine().time().time(); }

void ImpactFlash::Update() {
  if (engine().time().time() - startTime_ >= duration) destroy(object());
}

void ImpactFlash::collect(DrawContext& context) {
  const float t = (context.time - startTime_) / std::max(duration, 1e-3f);
  // Nothing is drawn outside the life span, which also keeps fade above 0 and at most 1 below.
  if (t < 0.0f || t >= 1.0f) return;
  const glm::vec3 centre = transform().position();
  // Cubic ease-out, fast at first and then settling: t = 0.5 gives 1 - 0.125 = 0.875, so the
  // coloured sphere is then radius * 2.0 across.
  const float swell = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
  auto add = [&](const glm::mat4& model, glm::vec3 tint, float alpha) {
    MeshDraw item;
    item.mesh = Mesh::primitive(PrimitiveType::Sphere);
    item.model = model;
    item.color = Color(tint, alpha);
    item.lit = false;
    item.blend = BlendMode::Additive;
    item.castsShadow = false;
    context.list.meshes.push_back(item);
  };
  const float fade = 1.0f - t;
  add(math::trs(centre, Quat(1, 0, 0, 0), glm::vec3(radius * (0.6f + 1.6f * swell))), glm::vec3(color), 0.7f * fade);
  add(math::trs(centre, Quat(1, 0, 0, 0), glm::vec3(radius * (0.5f + 0.6f * swell))), glm::vec3(1.0f), fade * fade);
  // Zero or fewer sparks skip the loop and its division by sparks. Ten sparks put y at 0.9, 0.7
  // and so on to -0.9, never on a pole.
  for (int i = 0; i < sparks; ++i) {
    // Golden-angle directions over the sphere: the same burst every time.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sparks);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = 2.39996f * static_cast<float>(i);
    const glm::vec3 dir(std::cos(a) * r, y, std::sin(a) * r);
    const glm::vec3 p = centre + dir * (radius * (0.4f + 2.4f * swell));
    // A streak: a sphere drawn long along its flight.
    const Quat along = math::lookRotation(dir);
    add(math::trs(p, along, glm::vec3(radius * 0.12f * fade, radius * 0.12f * fade, radius * 0.7f * fade)),
        glm::vec3(color), fade);
  }
}

}  // namespace engine
