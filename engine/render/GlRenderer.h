#pragma once
// Draws a DrawList with OpenGL 3.3 core or OpenGL ES 3.0 (the shaders compile as both).
// Needs the platform's GL context current on the calling thread; main thread only.
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

struct DrawList;

class GlRenderer {
 public:
  // Null with error set when the shaders do not build on this context.
  static std::unique_ptr<GlRenderer> create(std::string* error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void render(const DrawList& list, glm::ivec2 viewport);
  // Blocks until the GPU has finished everything issued so far (benchmarks).
  void finish() const;
  // The pixels of the frame just rendered (before it is presented).
  Bitmap readPixels(glm::ivec2 size) const;
  // "OpenGL 3.3 ..." or "OpenGL ES 3.0 ..." as the driver reports it.
  const std::string& description() const;
  // Extra samples a pixel are dear here: the context draws on the CPU (Mesa's llvmpipe or softpipe,
  // SwiftShader), where each costs about as much again, or it is a browser's WebGL, which names no
  // GPU ("WebKit WebGL") and whose page already costs several native frames.
  bool samplesCostly() const;

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
