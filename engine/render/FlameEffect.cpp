/*
 * Draws seven overlapping spheres whose place, size and colour follow from the frame time alone.
 * Nothing is stored between frames, so flames with equal settings flicker in step.
 */
#include "engine/render/FlameEffect.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_COMPONENT(FlameEffect)

void FlameEffect::collect(DrawContext& context) {
  const glm::vec3 base = transform().position();
  const glm::vec3 scale = transform().lossyScale();
  // Averages the axis scales so that a stretched parent does not distort the flame: (1, 2, 3)
  // gives 2.
  const float s = (std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z)) / 3.0f;
  constexpr int kTongues = 7;
  for (int i = 0; i < kTongues; ++i) {
    // Each tongue rises, shrinks and reddens, then starts again at the bottom.
    const float phase = std::fmod(context.time * 1.7f + i / static_cast<float>(kTongues), 1.0f);
    const float sway = std::sin(context.time * 9.0f + i * 1.7f) * 0.25f * radius;
    const float angle = i * 2.39996f;
    const glm::vec3 offset(std::cos(angle) * radius * 0.45f + sway, phase * height, std::sin(angle) * radius * 0.45f);
    const float size = radius * (1.0f - phase * 0.8f) * 1.6f;
    MeshDraw item;
    item.mesh = Mesh::primitive(PrimitiveType::Sphere);
    item.model = math::trs(base + offset * s, Quat(1, 0, 0, 0), glm::vec3(size, size * 1.6f, size) * s);
    // Blended rather than added: overlapping tongues would otherwise wash out to white.
    item.color =
        Color(glm::mix(glm::vec3(1.0f, 0.78f, 0.2f), glm::vec3(color), std::sqrt(phase)), 0.8f * (1.0f - phase));
    item.lit = false;
    item.blend = BlendMode::Alpha;
    context.list.meshes.push_back(item);
  }
}

}  // namespace engine
