/*
 * Draws a burst as a pure function of the time since OnEnable: two blended spheres, then opaque
 * debris boxes. The object is left in place when the burst ends, so enabling it again restarts the
 * effect, and playing() tells whether it is still running.
 */
#include "engine/render/ExplosionEffect.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_COMPONENT(ExplosionEffect)

void ExplosionEffect::OnEnable() { startTime_ = engine().time().time(); }

bool ExplosionEffect::playing() const { return isActiveAndEnabled() && engine().time().time() - startTime_ < duration; }

void ExplosionEffect::collect(DrawContext& context) {
  const float t = (context.time - startTime_) / std::max(duration, 1e-3f);
  if (t < 0.0f || t >= 1.0f) return;
  const glm::vec3 centre = transform().position();
  const float swell = 1.0f - (1.0f - t) * (1.0f - t);
  auto ball = [&](float scale, glm::vec3 tint, float alpha) {
    MeshDraw item;
    item.mesh = Mesh::primitive(PrimitiveType::Sphere);
    item.model = math::trs(centre, Quat(1, 0, 0, 0), glm::vec3(scale));
    item.color = Color(tint, alpha);
    item.lit = false;
    // Blended, not added: a fireball must read as fire over a pale floor or sky too.
    item.blend = BlendMode::Alpha;
    context.list.meshes.push_back(item);
  };
  // Both balls share a centre, and the renderer's stable sort keeps equal distances in list order,
  // so the larger one must be added first for the yellow core to blend on top. The core also fades
  // sooner: at t = 0.5 the alphas are about 0.43 and 0.25.
  ball(radius * 2.0f * swell, glm::vec3(color), 0.85f * (1.0f - t));
  ball(radius * 1.2f * swell, glm::vec3(1.0f, 0.85f, 0.35f), (1.0f - t) * (1.0f - t));
  for (int i = 0; i < debris; ++i) {
    // Fixed directions from a golden-angle spiral: the same burst every time.
    const float y = 1.0f - 2.0f * (i + 0.5f) / debris;
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = 2.39996f * i;
    // Taking the absolute y sends the lower half of the spiral upward too. With 14 pieces the
    // upward part runs from about 0.26 to 0.94, so nothing starts towards the floor.
    const glm::vec3 dir(std::cos(a) * r, std::abs(y) * 0.8f + 0.2f, std::sin(a) * r);
    const float travel = radius * 1.8f * swell;
    const glm::vec3 p = centre + dir * travel - glm::vec3(0, 2.5f * t * t, 0);
    MeshDraw item;
    item.mesh = Mesh::primitive(PrimitiveType::Box);
    // The boxes shrink to nothing by t = 1, so they do not vanish abruptly.
    item.model = math::trs(p, math::euler(glm::vec3(a * 40.0f, t * 500.0f, 0)), glm::vec3(0.18f * (1.0f - t) * radius));
    item.color = Color(0.25f, 0.2f, 0.18f, 1.0f);
    item.emission = glm::vec3(color) * (1.0f - t) * 0.6f;
    context.list.meshes.push_back(item);
  }
}

}  // namespace engine
