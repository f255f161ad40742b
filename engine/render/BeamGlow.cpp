/*
 * Queues a beam as two unlit, additive cylinders on one axis: a wide faint halo and a narrow
 * bright core.
 */
#include "engine/render/BeamGlow.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_COMPONENT(BeamGlow)

void BeamGlow::collect(DrawContext& context) {
  if (length <= 0.0f) return;
  const glm::vec3 start = transform().position();
  const Quat rotation = transform().rotation();
  const glm::vec3 centre = start + rotation * glm::vec3(0, 0, length * 0.5f);
  // The cylinder stands along y; the beam runs along the object's z.
  const Quat along = rotation * math::euler(glm::vec3(90.0f, 0.0f, 0.0f));
  // Swings between 0.8 and 1.2, so a radius of 0.12 gives a core of 0.096 to 0.144.
  const float pulse = 1.0f + 0.2f * std::sin(context.time * 18.0f);
  auto layer = [&](float r, glm::vec3 tint, float alpha) {
    MeshDraw item;
    item.mesh = Mesh::primitive(PrimitiveType::Cylinder);
    // These factors suit a cylinder mesh of radius 0.5 and height 2, centred on its origin.
    item.model = math::trs(centre, along, glm::vec3(r * 2.0f, length * 0.5f, r * 2.0f));
    item.color = Color(tint, alpha);
    item.lit = false;
    item.blend = BlendMode::Additive;
    context.list.meshes.push_back(item);
  };
  layer(radius * 2.6f * pulse, glm::vec3(color), 0.35f);
  // The core is 60% white: a red of 0.35 becomes 0.74.
  layer(radius * pulse, glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.6f), 0.9f);
}

}  // namespace engine
