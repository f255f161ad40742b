#pragma once
// What one frame shows, as plain data: the renderer draws it and knows nothing of objects,
// components or the game. Built fresh each frame by the render system.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine {

class Mesh;
struct Bitmap;

enum class BlendMode { Opaque, Alpha, Additive };

struct MeshDraw {
  std::shared_ptr<const Mesh> mesh;
  // Drawn into the light's depth map instead of `mesh` when set: a coarser shape with the same
  // bones, whose shadow looks the same.
  std::shared_ptr<const Mesh> shadowMesh;
  glm::mat4 model{1.0f};
  // Skinned meshes: vertices of bone i follow DrawList::bones[firstBone + i]; -1 uses model (the
  // vertices of a mesh drawn that way are all on bone 0).
  int firstBone = -1;
  int boneCount = 0;
  glm::vec4 color{1.0f};
  glm::vec3 emission{0.0f};
  float dissolve = 0.0f;  // 0 intact .. 1 gone
  glm::vec3 dissolveEdgeColor{1.0f, 0.45f, 0.1f};
  float dissolveEdgeWidth = 0.08f;
  float thinWeight = 0.0f;  // blend shape 0 weight: 0 rest, negative thinner
  bool lit = true;
  BlendMode blend = BlendMode::Opaque;
  bool overlay = false;     // drawn last, over everything (markers that must never hide)
  bool castsShadow = true;  // opaque items only; effects and markers never do
  // A pattern laid over the colour in world x/z (the ground): 0 none, 1 checks, 2 stripes, 3 tiles,
  // 4 speckles. The colour is multiplied by patternA or patternB, so whoever sets the colour still
  // decides the hue.
  int pattern = 0;
  float patternScale = 2.0f;  // metres per cell
  glm::vec3 patternA{1.0f};
  glm::vec3 patternB{1.0f};
};

// Screen-space element; rectangles in pixels, origin bottom-left.
struct UiDraw {
  enum class Shape { Rect, RoundedRect, Circle, Star, PlayTriangle, Lock, Picture, Hand };
  Shape shape = Shape::Rect;
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec4 color{1.0f};
  float cornerRadius = 0.0f;              // RoundedRect, in pixels
  float softness = 0.0f;                  // pixels over which the edge fades out (a soft shadow)
  std::shared_ptr<const Bitmap> picture;  // Picture: tinted by color (text is white on clear)
  std::uint64_t pictureId = 0;            // stable while the picture is unchanged
};

struct DrawList {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  bool hasCamera = false;
  glm::vec4 skyColor{0.35f, 0.6f, 0.95f, 1.0f};
  glm::vec4 horizonColor{0.8f, 0.9f, 1.0f, 1.0f};
  glm::vec3 lightDirection{-0.4f, -0.8f, 0.6f};  // the way the light travels
  glm::vec3 lightColor{0.75f, 0.73f, 0.7f};
  glm::vec3 ambientSky{0.4f, 0.42f, 0.48f};
  glm::vec3 ambientGround{0.22f, 0.2f, 0.2f};
  // Far meshes fade into the horizon colour between these distances from the camera, so the floor
  // meets the sky in a soft band instead of an edge.
  float fogStart = 30.0f;
  float fogEnd = 140.0f;
  bool shadows = true;  // the directional light casts a shadow map
  // Samples per pixel for the scene (0 or 1: none). The UI is drawn after the resolve: its shapes
  // are smoothed by their own distance fields.
  int multisample = 0;
  std::vector<glm::mat4> bones;
  std::vector<MeshDraw> meshes;
  std::vector<UiDraw> ui;  // drawn in order, last on top

  void clear() {
    bones.clear();
    meshes.clear();
    ui.clear();
    hasCamera = false;
  }
};

}  // namespace engine
