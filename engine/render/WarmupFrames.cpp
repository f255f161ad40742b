#include "engine/render/WarmupFrames.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <memory>
#include <optional>

#include "engine/render/Bitmap.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// An unlit box on the ground casting a shadow, in every frame: each frame then has a shadow pass
// and a receiver under a caster (the ground reads the shadow map only there), and the first one
// builds only the small programs (depth, unlit, sky) besides the interface's.
MeshDraw caster() {
  MeshDraw item;
  item.mesh = Mesh::primitive(PrimitiveType::Box);
  item.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.5f, 0.0f));
  item.lit = false;
  return item;
}

MeshDraw lit() {
  MeshDraw item = caster();
  item.model = glm::translate(glm::mat4(1.0f), glm::vec3(-1.5f, 0.5f, 0.0f));
  item.lit = true;
  return item;
}

MeshDraw ground(int pattern) {
  MeshDraw item;
  item.mesh = Mesh::primitive(PrimitiveType::Plane);
  item.castsShadow = false;
  item.pattern = pattern;
  return item;
}

// A lit box whose vertices follow bone 0: a skinned body's program.
MeshDraw skinned(float dissolve) {
  MeshDraw item = lit();
  item.firstBone = 0;
  item.boneCount = 1;
  item.dissolve = dissolve;
  return item;
}

MeshDraw effect(BlendMode blend, bool overlay) {
  MeshDraw item = caster();
  item.blend = blend;
  item.overlay = overlay;
  item.castsShadow = false;
  item.color.a = 0.5f;
  return item;
}

// A picture drawn by the interface pass. A software rasteriser specialises a texture's reads for
// sides that are powers of two or not: a picture of each kind (text of any size is one of them).
UiDraw picture(int kind) {
  static const std::array<std::shared_ptr<const Bitmap>, 4> pictures = {
      std::make_shared<const Bitmap>(Bitmap{2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 255)}),
      std::make_shared<const Bitmap>(Bitmap{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 255)}),
      std::make_shared<const Bitmap>(Bitmap{2, 3, std::vector<std::uint8_t>(2 * 3 * 4, 255)}),
      std::make_shared<const Bitmap>(Bitmap{3, 3, std::vector<std::uint8_t>(3 * 3 * 4, 255)})};
  UiDraw item;
  item.shape = UiDraw::Shape::Picture;
  item.picture = pictures[static_cast<std::size_t>(kind)];
  // Far from the ids the interface hands out, which count up from 1.
  item.pictureId = std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(kind);
  item.max = {4.0f, 4.0f};
  return item;
}

// What a frame adds to the caster: about one program each (20-125 ms on a software rasteriser), so
// that no frame of the covering screen stalls long. A ground pattern is built first without the
// shadow lookups, then with them.
struct Step {
  std::optional<MeshDraw> item;
  bool withoutShadows = false;
  int picture = -1;
  // The interface's icon shapes (circle, star, ...) have a program of their own, built again for
  // each kind of picture bound when they are drawn (the step's picture, drawn first), or none.
  bool icon = false;
};

const std::array<Step, 18>& steps() {
  static const std::array<Step, 18> table = {{
      {std::nullopt, false, 0, true},
      {lit()},
      {ground(0), true},
      {ground(0)},
      {skinned(0.0f)},
      {ground(1), true},
      {ground(1)},
      {ground(2), true},
      {ground(2)},
      {ground(3), true},
      {ground(3)},
      {ground(4), true},
      {ground(4)},
      {effect(BlendMode::Alpha, false), false, 1, true},
      {effect(BlendMode::Additive, false), false, 2, true},
      {effect(BlendMode::Alpha, true), false, 3, true},
      {skinned(0.5f)},
      {std::nullopt, false, -1, true},
  }};
  return table;
}

}  // namespace

std::size_t warmupFrameCount() { return steps().size(); }

DrawList warmupFrame(std::size_t index, const DrawList& like) {
  const Step& step = steps().at(index);
  DrawList frame;
  frame.hasCamera = true;
  frame.cameraPosition = {0.0f, 4.0f, -8.0f};
  frame.view = glm::lookAt(frame.cameraPosition, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  frame.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
  frame.shadows = like.shadows && !step.withoutShadows;
  frame.multisample = like.multisample;
  frame.bones.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0.5f, 0.0f)));
  frame.meshes.push_back(caster());
  if (step.item) frame.meshes.push_back(*step.item);
  if (step.picture >= 0) frame.ui.push_back(picture(step.picture));
  if (step.icon) {
    UiDraw circle;
    circle.shape = UiDraw::Shape::Circle;
    circle.max = {4.0f, 4.0f};
    frame.ui.push_back(circle);
  }
  return frame;
}

}  // namespace engine
