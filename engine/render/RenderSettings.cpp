/*
 * Looks up the enabled settings component of the open scene and picks the sky material to draw
 * with, falling back to a default that is created once and then shared by name.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

namespace engine {

ENGINE_COMPONENT(RenderSettings)

RenderSettings* RenderSettings::find(Engine& engine) {
  for (RenderSettings* s : engine.world().findComponents<RenderSettings>()) {
    if (s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

Material& RenderSettings::skyboxMaterial(Engine& engine) {
  // This is the referenced asset itself, not a copy, so writing to it changes the sky for
  // everything that refers to it.
  if (RenderSettings* s = find(engine); s && s->skybox) return *s->skybox.get();
  auto sky = engine.assets().find<Material>("Default-Skybox");
  if (!sky) {
    sky = std::make_shared<Material>();
    sky->setColor("_SkyColor", Color(0.35f, 0.6f, 0.95f, 1.0f));
    // Registered under the name looked up above, so the next call finds this material, with
    // changes made to it, instead of building another.
    engine.assets().add<Material>("Default-Skybox", sky);
  }
  return *sky;
}

}  // namespace engine
