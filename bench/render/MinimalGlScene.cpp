/*
 * Draws the meshes of one captured frame with bare GL calls. The constructor moves the vertices to
 * their world places on the CPU and uploads them, so drawing needs one camera matrix for the whole
 * scene and one colour per mesh. No reference to the captured frame is kept afterwards. The same
 * GL context has to be current from construction through drawing to destruction.
 */
#include "MinimalGlScene.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/render/Mesh.h"

namespace renderbench {

namespace {

const char* header() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

const char* kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 viewProjection;
out vec3 worldNormal;
void main() {
  worldNormal = normal;
  gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// Light is 0.45 on a face turned away, and 0.45 + 0.55 * 0.8 = 0.89 on one facing straight up. The
// normal is normalised here because interpolation and scaled model matrices change its length.
const char* kFragment = R"(
in vec3 worldNormal;
uniform vec4 color;
out vec4 fragColor;
void main() {
  float light = 0.45 + 0.55 * max(dot(normalize(worldNormal), vec3(0.4, 0.8, -0.6)), 0.0);
  fragColor = vec4(color.rgb * light, color.a);
}
)";

GLuint compile(GLenum type, const char* body) {
  // The version line has to come first in the source, so it goes ahead of the body as a string of
  // its own; one body then serves both desktop GL and GLES.
  const char* parts[] = {header(), body};
  GLuint s = glCreateShader(type);
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  return s;
}

}  // namespace

struct MinimalGlScene::Gl {
  struct Draw {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indices = 0;
    glm::vec4 color{1.0f};
  };
  GLuint program = 0;
  GLint viewProjection = -1, color = -1;
  glm::mat4 camera{1.0f};
  std::vector<Draw> draws;
  std::size_t triangles = 0;
};

MinimalGlScene::MinimalGlScene(const engine::DrawList& frame) : gl_(std::make_unique<Gl>()) {
  Gl& g = *gl_;
  g.program = glCreateProgram();
  GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
  glAttachShader(g.program, vs);
  glAttachShader(g.program, fs);
  glLinkProgram(g.program);
  // The program still holds the attached shaders, so they are freed along with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  g.viewProjection = glGetUniformLocation(g.program, "viewProjection");
  g.color = glGetUniformLocation(g.program, "color");
  g.camera = frame.projection * frame.view;

  struct Vertex {
    glm::vec3 position, normal;
  };
  for (const engine::MeshDraw& d : frame.meshes) {
    if (!d.mesh || d.mesh->indices.empty()) continue;
    std::vector<Vertex> vertices;
    vertices.reserve(d.mesh->vertices.size());
    for (const engine::MeshVertex& v : d.mesh->vertices) {
      glm::mat4 m = d.model;
      if (d.firstBone >= 0) {
        const int bone = static_cast<int>(v.bone);
        // Each vertex follows one bone: firstBone 12 and bone 3 read bones[15]. A bone number
        // outside the draw's range keeps the model matrix.
        if (bone >= 0 && bone < d.boneCount) m = frame.bones[static_cast<std::size_t>(d.firstBone + bone)];
      }
      vertices.push_back({glm::vec3(m * glm::vec4(v.position, 1.0f)), glm::mat3(m) * v.normal});
    }
    Gl::Draw draw;
    draw.indices = static_cast<GLsizei>(d.mesh->indices.size());
    draw.color = d.color;
    glGenVertexArrays(1, &draw.vao);
    glBindVertexArray(draw.vao);
    glGenBuffers(1, &draw.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, draw.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &draw.ibo);
    // The vertex array records this binding, so it is made while the array is bound; drawing then
    // has to bind just the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, draw.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.mesh->indices.size() * sizeof(std::uint32_t)),
                 d.mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // Normals start after the three floats of the position, 12 bytes into each 24-byte vertex.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(glm::vec3)));
    glBindVertexArray(0);
    g.triangles += d.mesh->indices.size() / 3;
    g.draws.push_back(draw);
  }
}

MinimalGlScene::~MinimalGlScene() {
  for (const Gl::Draw& d : gl_->draws) {
    glDeleteVertexArrays(1, &d.vao);
    glDeleteBuffers(1, &d.vbo);
    glDeleteBuffers(1, &d.ibo);
  }
  glDeleteProgram(gl_->program);
}

void MinimalGlScene::drawAndFinish(int width, int height) {
  const Gl& g = *gl_;
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glClearColor(0.35f, 0.6f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(g.program);
  glUniformMatrix4fv(g.viewProjection, 1, GL_FALSE, glm::value_ptr(g.camera));
  for (const Gl::Draw& d : g.draws) {
    glUniform4fv(g.color, 1, glm::value_ptr(d.color));
    glBindVertexArray(d.vao);
    glDrawElements(GL_TRIANGLES, d.indices, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  // Waits for the GPU, so a clock read after this call counts the drawing and not just its
  // submission.
  glFinish();
}

std::size_t MinimalGlScene::triangles() const { return gl_->triangles; }

void finishGpu() { glFinish(); }

const char* glRendererName() {
  // glGetString gives null on an error, and callers get a printable name even then.
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace renderbench
