#pragma once
// The scene's look: its sky material ("_SkyColor" fills the top of the screen, "_HorizonColor"
// the bottom, optional) and its light. One per scene, as a component on any object; a scene
// without one uses an engine-wide default sky, so game code always finds a sky material.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Engine;

class RenderSettings : public Component {
 public:
  AssetRef<Material> skybox;
  Vec3 lightDirection{-0.4f, -0.8f, 0.6f};  // the way the light travels
  Color lightColor{0.75f, 0.73f, 0.7f, 1.0f};
  Color ambientSkyColor{0.4f, 0.42f, 0.48f, 1.0f};
  Color ambientGroundColor{0.22f, 0.2f, 0.2f, 1.0f};

  // The active scene's RenderSettings, or null.
  static RenderSettings* find(Engine& engine);
  // The scene's sky material: the active RenderSettings' skybox, else the default sky asset
  // ("Default-Skybox", made on first use). Never null.
  static Material& skyboxMaterial(Engine& engine);

  void fields(Fields& f) override {
    f("skybox", skybox);
    f("lightDirection", lightDirection);
    f("lightColor", lightColor);
    f("ambientSkyColor", ambientSkyColor);
    f("ambientGroundColor", ambientGroundColor);
  }
};

}  // namespace engine
