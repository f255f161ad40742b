#pragma once
// The scene's look: its sky material ("_SkyColor" overhead, "_HorizonColor" at the horizon,
// optional), its light and its distance fog. One per scene, as a component on any object; a scene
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
  // Distance fog toward the sky's horizon colour (metres from the camera).
  float fogStart = 30.0f;
  float fogEnd = 140.0f;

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
    f("fogStart", fogStart);
    f("fogEnd", fogEnd);
  }
};

}  // namespace engine
