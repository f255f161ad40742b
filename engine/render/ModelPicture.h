#pragma once
// A small picture of a model painted on the CPU: its meshes seen from one side, lit by a key light
// and a rim light, on a clear background. Menus show what a template looks like with it (a weapon
// tile shows the weapon), without a second camera, a GPU or a display: the same picture comes out
// windowed, offscreen, headless and in the browser.
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"

namespace engine {

class Object;

struct ModelPictureView {
  // Turns the model's space into the picture's: x to the right, y up, +z toward the eye.
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  int width = 128;  // pixels
  int height = 128;
  int supersample = 3;   // samples per pixel along each side, so edges are smooth
  float margin = 0.08f;  // of the side left clear around the model
};

// The mesh items the renderers in `root`'s tree (a template or a live object) would draw, in the
// root's own space. Skinned items are left out.
std::vector<MeshDraw> modelDraws(const Object& root);

// The items drawn orthographically, as large as the whole model fits the picture. Pixels the
// model does not cover are clear (alpha 0); the colours are not premultiplied. An empty list or
// a model without extent gives an empty picture.
Bitmap paintModel(std::span<const MeshDraw> items, const ModelPictureView& view);

// The same picture for a locked item: a flat light grey of the colour picture's brightness.
Bitmap greyedOut(const Bitmap& picture);

}  // namespace engine
