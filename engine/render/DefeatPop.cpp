/*
 * Turns the time since the object was enabled into a puff and a fan of tumbling boxes. OnEnable
 * stamps the start, collect derives the whole picture from that stamp without storing any
 * per-piece state, and Update destroys the object once the duration has passed.
 */
#include "engine/render/DefeatPop.h"

#include <array>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_COMPONENT(DefeatPop)

namespace {
constexpr std::array<glm::vec3, 5> kConfetti{
    {{1.0f, 0.84f, 0.2f}, {0.3f, 0.8f, 1.0f}, {1.0f, 0.4f, 0.55f}, {0.5f, 1.0f, 0.45f}, {1.0f, 1.0f, 1.0f}}};
}

void DefeatPop::OnEnable() { startTime_ = engine().time().time(); }

void DefeatPop::Update() {
  if (engine().time().time() - startTime_ >= duration) destroy(object());
}

void DefeatPop::collect(DrawContext& context) {
  // Progress from 0 to 1; the floor on duration avoids dividing by zero.
  const float t = (context.time - startTime_) / std::max(duration, 1e-3f);
  if (t < 0.0f || t >= 1.0f) return;
  const glm::vec3 centre = transform().position();
  // Fast at first, then slowing: halfway through, the spread is already 0.75 of its final width.
  const float out = 1.0f - (1.0f - t) * (1.0f - t);
  const float fade = 1.0f - t;
  // The puff: a pale ring that widens and thins.
  MeshDraw puff;
  puff.mesh = Mesh::primitive(PrimitiveType::Sphere);
  puff.model =
      math::trs(centre, Quat(1, 0, 0, 0),
                glm::vec3(radius * (0.5f + 1.5f * out), radius * 0.25f * fade + 0.02f, radius * (0.5f + 1.5f * out)));
  puff.color = Color(1.0f, 1.0f, 1.0f, 0.45f * fade);
  puff.lit = false;
  puff.blend = BlendMode::Alpha;
  puff.castsShadow = false;
  context.list.meshes.push_back(puff);
  for (int i = 0; i < pieces; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(pieces);
    // Three launch strengths, 1.6, 2.1 and 2.6, repeat around the circle. With the 2.2 pull below,
    // the weakest peaks at about t = 0.36 and ends 0.6 radius below the centre, while the
    // strongest ends 0.4 above it.
    const float rise = 1.6f + 0.5f * static_cast<float>(i % 3);
    const glm::vec3 p = centre + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (radius * 1.4f * out) +
                        glm::vec3(0.0f, radius * (rise * t - 2.2f * t * t), 0.0f);
    MeshDraw piece;
    piece.mesh = Mesh::primitive(PrimitiveType::Box);
    piece.model = math::trs(p, math::euler(glm::vec3(a * 57.0f + t * 720.0f, a * 30.0f, t * 360.0f)),
                            glm::vec3(radius * 0.16f, radius * 0.16f, radius * 0.04f) * (0.4f + 0.6f * fade));
    piece.color = Color(kConfetti[static_cast<std::size_t>(i) % kConfetti.size()], 1.0f);
    piece.emission = glm::vec3(piece.color) * 0.35f;
    // Pieces are opaque, so without this they would be drawn into the shadow map.
    piece.castsShadow = false;
    context.list.meshes.push_back(piece);
  }
}

}  // namespace engine
