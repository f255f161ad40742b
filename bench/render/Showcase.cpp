/*
 * Fills the engine's world with a fixed scene: camera, ground, props, a grid of figures, effects
 * and a UI canvas. Everything is placed from constants, with no clock or random source, so equal
 * options give equal scenes. Without the renderers option the ground, props, figures and UI
 * objects still get their transforms but no mesh, image, text or button, and the sky, fire, beam
 * and crosshair are left out. Call it once on a new engine, since it adds to the world and clears
 * nothing; the caller then runs the frames.
 */
#include "Showcase.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CrosshairMarker.h"
#include "engine/render/FlameEffect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace renderbench {

using engine::Object;

namespace {

// The root and its bones are created in both modes, so the undrawn baseline carries their
// transforms too; only the child with the skinned mesh depends on draw.
void stickman(engine::Engine& e, glm::vec3 at, float yaw, engine::Color color, bool draw, float thin, float dissolve) {
  Object& root = e.world().createObject("Enemy");
  root.transform().setPosition(at);
  root.transform().setEulerAngles({0, yaw, 0});
  // Positions in the root's space, matched to boneNames() by order alone. There are eleven, so a
  // twelfth name would read past the end of the array.
  const glm::vec3 bones[] = {{0, 1.0f, 0},      {0, 1.45f, 0},     {0, 1.75f, 0},    {-0.25f, 1.68f, 0},
                             {-0.5f, 1.35f, 0}, {0.25f, 1.68f, 0}, {0.5f, 1.35f, 0}, {-0.15f, 0.95f, 0},
                             {-0.17f, 0.5f, 0}, {0.15f, 0.95f, 0}, {0.17f, 0.5f, 0}};
  int i = 0;
  for (const char* name : engine::SkinnedMeshRenderer::boneNames()) {
    e.world().createObject(name, &root).transform().setLocalPosition(bones[i++]);
  }
  if (!draw) return;
  auto& body = e.world().createObject("Stickman_base", &root).addComponent<engine::SkinnedMeshRenderer>();
  body.material().setColor("_Color", color);
  body.material().setFloat("_DissolveAmount", dissolve);
  body.setBlendShapeWeight(0, thin);
}

void uiRect(Object& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& r = o.addComponent<engine::RectTransform>();
  // With both anchors at one point the rectangle does not stretch with its parent, and sizeDelta
  // is its whole size. For the label, {0.5, 1} is the middle of the top edge.
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = position;
  r.sizeDelta = size;
}

}  // namespace

void buildShowcase(engine::Engine& e, const ShowcaseOptions& options) {
  const bool draw = options.renderers;
  Object& cam = e.world().createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 4.2f, -9.5f});
  cam.transform().setEulerAngles({16, 0, 0});
  cam.addComponent<engine::Camera>().fieldOfView = 55;

  if (draw) {
    auto sky = std::make_shared<engine::Material>();
    sky->setColor("_SkyColor", {0.32f, 0.62f, 1.0f, 1.0f});
    sky->setColor("_HorizonColor", {0.85f, 0.93f, 1.0f, 1.0f});
    e.world().createObject("Lighting").addComponent<engine::RenderSettings>().skybox =
        engine::AssetRef<engine::Material>(sky);
  }

  Object& ground = e.world().createObject("Ground");
  ground.transform().setLocalScale({3, 1, 3});
  if (draw) ground.addComponent<engine::MeshRenderer>().mesh = engine::PrimitiveType::Plane;
  if (draw) ground.getComponent<engine::MeshRenderer>()->material().setColor("_Color", {0.93f, 0.78f, 0.55f, 1});

  auto prop = [&](engine::PrimitiveType type, glm::vec3 at, glm::vec3 scale, engine::Color color) {
    Object& o = e.world().createObject(engine::toString(type));
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    if (!draw) return;
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = type;
    r.material().setColor("_Color", color);
  };
  // Unscaled, the box and sphere are 1 high and the cylinder and capsule 2, so these heights rest
  // each prop on the ground: the cylinder, scaled 0.8 in y, is 1.6 high and centred at 0.8.
  prop(engine::PrimitiveType::Box, {-4.5f, 0.75f, 3.0f}, {1.5f, 1.5f, 1.5f}, {0.85f, 0.25f, 0.2f, 1});
  prop(engine::PrimitiveType::Cylinder, {4.6f, 0.8f, 3.5f}, {0.9f, 0.8f, 0.9f}, {0.3f, 0.55f, 0.85f, 1});
  prop(engine::PrimitiveType::Sphere, {3.2f, 0.5f, 0.5f}, {1, 1, 1}, {0.25f, 0.7f, 0.35f, 1});
  prop(engine::PrimitiveType::Capsule, {-3.0f, 1.0f, 6.0f}, {0.8f, 1, 0.8f}, {0.9f, 0.75f, 0.2f, 1});

  const engine::Color shirts[] = {{0.95f, 0.95f, 0.95f, 1}, {0.2f, 0.2f, 0.22f, 1}, {0.9f, 0.35f, 0.3f, 1}};
  for (int i = 0; i < options.stickmen; ++i) {
    const int row = i / 5, column = i % 5;
    // Rows of five, 1.8 apart, odd rows shifted by 0.6. For i = 7, row 1 and column 2 give x =
    // -3.6 + 3.6 + 0.6 = 0.6 and z = 3.4, close to the crosshair at x = 0.4.
    const glm::vec3 at(-3.6f + column * 1.8f + (row % 2) * 0.6f, 0.0f, 1.0f + row * 2.4f);
    // One figure uses the blend shape and another the dissolve. They need at least 8 and 13
    // figures, so a scene with one stickman has neither.
    const float thin = i == 7 ? -80.0f : 0.0f;
    const float dissolve = i == 12 ? 0.45f : 0.0f;
    // The yaw fans out around a half turn: column 0 gets 156 degrees, column 4 gets 204.
    stickman(e, at, 180.0f + (column - 2) * 12.0f, shirts[i % 3], draw, thin, dissolve);
  }

  if (draw) {
    Object& fire = e.world().createObject("Flames");
    // The top of the box prop: its centre at 0.75 plus half its height of 1.5.
    fire.transform().setPosition({-4.5f, 1.5f, 3.0f});
    fire.addComponent<engine::FlameEffect>();
    // The beam weapon's look: a glow and a core, unlit additive cylinders (as its materials in
    // content/materials/weapons/ are), 7.5 m from the emitter toward the crosshair.
    Object& beam = e.world().createObject("Beam");
    beam.transform().setPosition({1.5f, 2.5f, -4.0f});
    beam.transform().lookAt({0.4f, 1.3f, 3.4f});
    auto beamPart = [&](float radius, engine::Color color) {
      Object& part = e.world().createObject("BeamPart", &beam);
      // The unscaled cylinder is 2 long and 1 across, so a y scale of 3.75 makes it 7.5 long and
      // the radius is doubled for the width. Moving the centre 3.75 along the parent's z, which
      // lookAt has aimed, puts one end at the emitter.
      part.transform().setLocalPosition({0, 0, 3.75f});
      part.transform().setLocalEulerAngles({90, 0, 0});  // the cylinder stands along y
      part.transform().setLocalScale({radius * 2.0f, 3.75f, radius * 2.0f});
      auto& r = part.addComponent<engine::MeshRenderer>();
      r.mesh = engine::PrimitiveType::Cylinder;
      engine::Material& m = r.material();
      m.setColor("_Color", color);
      m.blend = engine::BlendMode::Additive;
      m.lit = false;
    };
    beamPart(0.31f, {0.2f, 0.6f, 1.0f, 0.35f});
    beamPart(0.12f, {0.75f, 0.95f, 1.0f, 0.95f});
    Object& crosshair = e.world().createObject("Crosshair");
    // Keep this equal to the point the beam looks at, or the beam no longer aims at the marker.
    crosshair.transform().setPosition({0.4f, 1.3f, 3.4f});
    crosshair.addComponent<engine::CrosshairMarker>();
  }

  Object& canvasObject = e.world().createObject("Canvas");
  canvasObject.addComponent<engine::Canvas>();
  Object& label = e.world().createObject("levleNo_UI", &canvasObject);
  uiRect(label, {0.5f, 1.0f}, {0, -90}, {700, 120});
  Object& skip = e.world().createObject("skipBtn", &canvasObject);
  uiRect(skip, {1.0f, 0.0f}, {-170, 140}, {260, 120});
  Object& skipIcon = e.world().createObject("Icon", &skip);
  uiRect(skipIcon, {0.5f, 0.5f}, {0, 0}, {70, 70});
  Object& lock = e.world().createObject("Lock", &canvasObject);
  uiRect(lock, {0.0f, 0.0f}, {150, 140}, {120, 120});
  Object& star = e.world().createObject("Star", &canvasObject);
  uiRect(star, {0.0f, 0.0f}, {300, 140}, {110, 110});
  if (draw) {
    auto& text = label.addComponent<engine::Text>();
    text.text = "关卡:12";
    text.fontSize = 80;
    text.color = {1, 1, 1, 1};
    auto& skipImage = skip.addComponent<engine::Image>();
    skipImage.shape = engine::ImageShape::RoundedRect;
    skipImage.cornerRadius = 30;
    skipImage.color = {0.2f, 0.75f, 0.35f, 0.95f};
    skip.addComponent<engine::Button>();
    auto& play = skipIcon.addComponent<engine::Image>();
    play.shape = engine::ImageShape::PlayTriangle;
    play.color = {1, 1, 1, 1};
    auto& lockImage = lock.addComponent<engine::Image>();
    lockImage.shape = engine::ImageShape::Lock;
    lockImage.color = {0.2f, 0.2f, 0.25f, 0.9f};
    auto& starImage = star.addComponent<engine::Image>();
    starImage.shape = engine::ImageShape::Star;
    starImage.color = {1.0f, 0.8f, 0.1f, 1};
  }
}

}  // namespace renderbench
