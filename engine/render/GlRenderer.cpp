#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {

std::string versionHeader() {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint compile(GLenum type, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(const char* vertex, const char* fragment, std::string* error) {
  const std::string header = versionHeader();
  GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::weak_ptr<const Mesh> source;
};

struct GpuTexture {
  GLuint texture = 0;
  std::uint64_t lastFrame = 0;
};

}  // namespace

struct GlRenderer::Impl {
  GLuint meshProgram = 0, skyProgram = 0, uiProgram = 0;
  GLuint emptyVao = 0;
  std::string description;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  std::uint64_t frame = 0;

  struct MeshUniforms {
    GLint viewProjection, bones, thinWeight, color, emission, dissolve, edgeColor, edgeWidth, lit, lightDirection,
        lightColor, ambientSky, ambientGround, cameraPosition;
  } mu{};
  struct SkyUniforms {
    GLint skyColor, horizonColor;
  } su{};
  struct UiUniforms {
    GLint screen, min, max, color, shape, radius, picture;
  } uu{};

  ~Impl() {
    for (auto& [id, m] : meshes) release(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.texture);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteProgram(meshProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(uiProgram);
  }

  static void release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  bool build(std::string* error) {
    meshProgram = link(shaders::meshVertex, shaders::meshFragment, error);
    if (!meshProgram) return false;
    skyProgram = link(shaders::skyVertex, shaders::skyFragment, error);
    if (!skyProgram) return false;
    uiProgram = link(shaders::uiVertex, shaders::uiFragment, error);
    if (!uiProgram) return false;
    auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    mu = {at(meshProgram, "u_viewProjection"), at(meshProgram, "u_bones"),      at(meshProgram, "u_thinWeight"),
          at(meshProgram, "u_color"),          at(meshProgram, "u_emission"),   at(meshProgram, "u_dissolve"),
          at(meshProgram, "u_edgeColor"),      at(meshProgram, "u_edgeWidth"),  at(meshProgram, "u_lit"),
          at(meshProgram, "u_lightDirection"), at(meshProgram, "u_lightColor"), at(meshProgram, "u_ambientSky"),
          at(meshProgram, "u_ambientGround"),  at(meshProgram, "u_cameraPosition")};
    su = {at(skyProgram, "u_skyColor"), at(skyProgram, "u_horizonColor")};
    uu = {at(uiProgram, "u_screen"), at(uiProgram, "u_min"),    at(uiProgram, "u_max"),    at(uiProgram, "u_color"),
          at(uiProgram, "u_shape"),  at(uiProgram, "u_radius"), at(uiProgram, "u_picture")};
    glGenVertexArrays(1, &emptyVao);
    description = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return true;
  }

  GpuMesh& upload(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes.find(mesh->id());
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    g.source = mesh;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, bone)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, thin)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh->indices.size());
    return meshes.emplace(mesh->id(), g).first->second;
  }

  GLuint texture(const UiDraw& item) {
    auto it = textures.find(item.pictureId);
    if (it != textures.end()) {
      it->second.lastFrame = frame;
      return it->second.texture;
    }
    GpuTexture t;
    t.lastFrame = frame;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, item.picture->width, item.picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 item.picture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures.emplace(item.pictureId, t);
    return t.texture;
  }

  // Meshes and pictures nobody drew for a while are given back.
  void collect() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.source.expired()) {
        release(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastFrame > 120) {
        glDeleteTextures(1, &it->second.texture);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  void drawMesh(const DrawList& list, const MeshDraw& item) {
    if (!item.mesh || item.dissolve >= 1.0f) return;
    GpuMesh& g = upload(item.mesh);
    if (item.firstBone >= 0 && item.boneCount > 0) {
      const int count = std::min(item.boneCount, shaders::kMaxBones);
      glUniformMatrix4fv(mu.bones, count, GL_FALSE, glm::value_ptr(list.bones[item.firstBone]));
    } else {
      glUniformMatrix4fv(mu.bones, 1, GL_FALSE, glm::value_ptr(item.model));
    }
    glUniform1f(mu.thinWeight, item.thinWeight);
    glUniform4fv(mu.color, 1, glm::value_ptr(item.color));
    glUniform3fv(mu.emission, 1, glm::value_ptr(item.emission));
    glUniform1f(mu.dissolve, item.dissolve);
    glUniform3fv(mu.edgeColor, 1, glm::value_ptr(item.dissolveEdgeColor));
    glUniform1f(mu.edgeWidth, item.dissolveEdgeWidth);
    glUniform1i(mu.lit, item.lit ? 1 : 0);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }

  void render(const DrawList& list, glm::ivec2 viewport) {
    ++frame;
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(list.skyColor.r, list.skyColor.g, list.skyColor.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Sky first, behind everything; it writes no depth.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram);
    glUniform4fv(su.skyColor, 1, glm::value_ptr(list.skyColor));
    glUniform4fv(su.horizonColor, 1, glm::value_ptr(list.horizonColor));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    if (list.hasCamera && !list.meshes.empty()) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glUseProgram(meshProgram);
      const glm::mat4 viewProjection = list.projection * list.view;
      glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
      glUniform3fv(mu.lightDirection, 1, glm::value_ptr(list.lightDirection));
      glUniform3fv(mu.lightColor, 1, glm::value_ptr(list.lightColor));
      glUniform3fv(mu.ambientSky, 1, glm::value_ptr(list.ambientSky));
      glUniform3fv(mu.ambientGround, 1, glm::value_ptr(list.ambientGround));
      glUniform3fv(mu.cameraPosition, 1, glm::value_ptr(list.cameraPosition));

      std::vector<const MeshDraw*> blended;
      std::vector<const MeshDraw*> overlays;
      for (const MeshDraw& item : list.meshes) {
        if (item.overlay) {
          overlays.push_back(&item);
        } else if (item.blend == BlendMode::Opaque) {
          drawMesh(list, item);
        } else {
          blended.push_back(&item);
        }
      }
      if (!blended.empty()) {
        // Far to near, so that see-through effects layer correctly.
        auto distance = [&](const MeshDraw* d) {
          const glm::vec3 p = d->firstBone >= 0 ? glm::vec3(list.bones[d->firstBone][3]) : glm::vec3(d->model[3]);
          const glm::vec3 v = p - list.cameraPosition;
          return glm::dot(v, v);
        };
        std::stable_sort(blended.begin(), blended.end(),
                         [&](const MeshDraw* a, const MeshDraw* b) { return distance(a) > distance(b); });
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const MeshDraw* item : blended) {
          if (item->blend == BlendMode::Additive) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
          } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          }
          drawMesh(list, *item);
        }
        glDepthMask(GL_TRUE);
      }
      if (!overlays.empty()) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const MeshDraw* item : overlays) drawMesh(list, *item);
      }
    }

    if (!list.ui.empty()) {
      glDisable(GL_DEPTH_TEST);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glUseProgram(uiProgram);
      glUniform2f(uu.screen, static_cast<float>(viewport.x), static_cast<float>(viewport.y));
      glUniform1i(uu.picture, 0);
      glActiveTexture(GL_TEXTURE0);
      glBindVertexArray(emptyVao);
      for (const UiDraw& item : list.ui) {
        if (item.shape == UiDraw::Shape::Picture) {
          if (!item.picture || item.picture->empty()) continue;
          glBindTexture(GL_TEXTURE_2D, texture(item));
        }
        glUniform2fv(uu.min, 1, glm::value_ptr(item.min));
        glUniform2fv(uu.max, 1, glm::value_ptr(item.max));
        glUniform4fv(uu.color, 1, glm::value_ptr(item.color));
        glUniform1i(uu.shape, static_cast<int>(item.shape));
        glUniform1f(uu.radius, item.cornerRadius);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    if (frame % 60 == 0) collect();
  }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(std::string* error) {
  auto impl = std::make_unique<Impl>();
  if (!impl->build(error)) return nullptr;
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::render(const DrawList& list, glm::ivec2 viewport) { impl_->render(list, viewport); }

const std::string& GlRenderer::description() const { return impl_->description; }

Bitmap GlRenderer::readPixels(glm::ivec2 size) const {
  Bitmap image;
  image.width = size.x;
  image.height = size.y;
  image.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(image.rgba.size());
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows start at the bottom; pictures start at the top. Alpha is the window's, so it is opaque.
  const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
  for (int y = 0; y < size.y; ++y) {
    std::copy_n(rows.data() + (size.y - 1 - y) * stride, stride, image.rgba.data() + y * stride);
  }
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

}  // namespace engine
