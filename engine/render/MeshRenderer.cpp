#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_COMPONENT(MeshRenderer)

void MeshRenderer::collect(DrawContext& context) {
  MeshDraw item = itemFromMaterial();
  if (item.dissolve >= 1.0f) return;
  item.mesh = Mesh::primitive(mesh);
  item.model = transform().localToWorldMatrix();
  // A plane is ground: it takes shadows and has nothing under it to cast one on, and filling the
  // light's whole depth map with it would cost more than every other caster together.
  if (mesh == PrimitiveType::Plane) item.castsShadow = false;
  context.list.meshes.push_back(std::move(item));
}

}  // namespace engine
