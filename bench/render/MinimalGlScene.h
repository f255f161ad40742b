#pragma once
// The render benchmark's baseline: the triangles of one engine frame drawn by the least a GL
// program needs (one buffer per mesh, one lit shader, one draw per mesh, no UI, no sky pass), in
// the GL context of a bare platform. Skinned meshes are posed once on the CPU, so the same
// triangles land on the same pixels.

#include <memory>

#include "engine/render/DrawList.h"

namespace renderbench {

class MinimalGlScene {
 public:
  // Uploads the meshes of `frame`; the GL context must be current.
  explicit MinimalGlScene(const engine::DrawList& frame);
  ~MinimalGlScene();
  MinimalGlScene(const MinimalGlScene&) = delete;
  MinimalGlScene& operator=(const MinimalGlScene&) = delete;

  // Clears and draws every mesh once, then waits until the GPU has finished.
  void drawAndFinish(int width, int height);
  std::size_t triangles() const;

 private:
  struct Gl;
  std::unique_ptr<Gl> gl_;
};

// Waits until the GPU has done everything asked of it so far (glFinish).
void finishGpu();
// The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
const char* glRendererName();

}  // namespace renderbench
