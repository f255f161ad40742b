#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"
#include "engine/render/ShadowRegions.h"
#include "engine/render/WarmupFrames.h"

namespace engine {
namespace {

std::string versionHeader() {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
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

GLuint link(const char* vertex, const char* fragment, std::string* error, const std::string& defines = "") {
  const std::string header = versionHeader() + defines;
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
  MeshReach reach;
};

struct GpuTexture {
  GLuint texture = 0;
  std::uint64_t lastFrame = 0;
};

// The light's depth map covers a square of the play area in front of the camera; 1024 texels over
// it keep a stickman's shadow readable while the depth pass stays cheap on a software rasteriser.
constexpr int kShadowSize = 1024;
constexpr float kShadowRadius = 13.0f;  // metres around the centre the map covers
constexpr float kShadowAhead = 11.0f;   // how far in front of the camera its centre sits
// How far past a caster its soft edge can reach: the lookups' spread (two and a half texels), the
// receiver's offset along its normal (at most 7 cm) and a little to spare.
constexpr float kShadowMargin = 2.5f * 2.0f * kShadowRadius / kShadowSize + 0.07f + 0.05f;
constexpr std::size_t kMaxShadowRectangles = 32;
// A receiver no taller than this (metres) lies flat on its floor.
constexpr float kFlat = 1e-3f;
// How far two light views may differ, in the light's clip units (the square is 2 wide), for a map
// of one to be read in the other: about 0.3 m.
constexpr float kSameSquare = 0.025f;

// What a mesh draw asks of its shader; each combination is one program, built when first drawn.
enum MeshFeature : unsigned {
  kSkinned = 1u << 0,
  kLit = 1u << 1,
  kShadows = 1u << 2,
  kDissolve = 1u << 3,
  kDepthOnly = 1u << 4,
  kPatternShift = 5u,  // the ground pattern (0-4) in the bits from here
};

unsigned featuresOf(const MeshDraw& item, bool shadows) {
  unsigned features = item.firstBone >= 0 ? kSkinned : 0u;
  if (item.lit) features |= kLit;
  if (item.lit && shadows) features |= kShadows;
  if (item.dissolve > 0.0f) features |= kDissolve;
  if (item.pattern > 0 && item.pattern <= 4) features |= static_cast<unsigned>(item.pattern) << kPatternShift;
  return features;
}

std::string definesOf(unsigned features) {
  std::string defines;
  if (features & kSkinned) defines += "#define SKINNED\n";
  if (features & kLit) defines += "#define LIT\n";
  if (features & kShadows) defines += "#define SHADOWS\n";
  if (features & kDissolve) defines += "#define DISSOLVE\n";
  if (features & kDepthOnly) defines += "#define DEPTH_ONLY\n";
  defines += "#define PATTERN " + std::to_string(features >> kPatternShift) + "\n";
  return defines;
}

// The frame's shared values, set once a frame on each program that draws.
struct FrameUniforms {
  glm::mat4 viewProjection{1.0f}, lightMatrix{1.0f};
  glm::vec3 toLight{0, 1, 0}, lightColor{1.0f}, ambientSky{0.0f}, ambientGround{0.0f}, cameraPosition{0.0f};
  glm::vec3 fogColor{1.0f};
  glm::vec2 fog{30.0f, 140.0f};
};

struct MeshProgram {
  GLuint program = 0;
  std::uint64_t frameSet = 0;  // the frame whose shared values it holds
  // The material last sent: draws of one colour in a row (a stickman's parts, a row of crates)
  // send it once.
  glm::vec4 sentColor{-1.0f};
  glm::vec3 sentEmission{-1.0f};
  GLint viewProjection = -1, model = -1, bones = -1, thinWeight = -1, color = -1, emission = -1, dissolve = -1,
        edgeColor = -1, edgeWidth = -1, toLight = -1, lightColor = -1, ambientSky = -1, ambientGround = -1,
        cameraPosition = -1, patternScale = -1, patternA = -1, patternB = -1, fogColor = -1, fog = -1, lightMatrix = -1,
        shadowTexel = -1, shadowMap = -1;

  void locate() {
    auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
    viewProjection = at("u_viewProjection");
    model = at("u_model");
    bones = at("u_bones");
    thinWeight = at("u_thinWeight");
    color = at("u_color");
    emission = at("u_emission");
    dissolve = at("u_dissolve");
    edgeColor = at("u_edgeColor");
    edgeWidth = at("u_edgeWidth");
    toLight = at("u_toLight");
    lightColor = at("u_lightColor");
    ambientSky = at("u_ambientSky");
    ambientGround = at("u_ambientGround");
    cameraPosition = at("u_cameraPosition");
    patternScale = at("u_patternScale");
    patternA = at("u_patternA");
    patternB = at("u_patternB");
    fogColor = at("u_fogColor");
    fog = at("u_fog");
    lightMatrix = at("u_lightMatrix");
    shadowTexel = at("u_shadowTexel");
    shadowMap = at("u_shadowMap");
  }

  void setFrame(const FrameUniforms& f, std::uint64_t frame) {
    if (frameSet == frame) return;
    frameSet = frame;
    glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
    glUniformMatrix4fv(lightMatrix, 1, GL_FALSE, glm::value_ptr(f.lightMatrix));
    glUniform3fv(toLight, 1, glm::value_ptr(f.toLight));
    glUniform3fv(lightColor, 1, glm::value_ptr(f.lightColor));
    glUniform3fv(ambientSky, 1, glm::value_ptr(f.ambientSky));
    glUniform3fv(ambientGround, 1, glm::value_ptr(f.ambientGround));
    glUniform3fv(cameraPosition, 1, glm::value_ptr(f.cameraPosition));
    glUniform3fv(fogColor, 1, glm::value_ptr(f.fogColor));
    glUniform2fv(fog, 1, glm::value_ptr(f.fog));
    glUniform1f(shadowTexel, 1.0f / kShadowSize);
    glUniform1i(shadowMap, 1);
  }
};

// One variant of the interface shader. The values last sent are kept, so that a run of items
// alike (the labels of a panel, a row of buttons) sends little more than where each one is.
struct UiProgram {
  GLuint program = 0;
  bool tried = false;  // built, or failed to build (logged once)
  GLint screen = -1, min = -1, max = -1, color = -1, shape = -1, radius = -1, softness = -1, picture = -1;
  glm::vec2 sentScreen{-1.0f};
  glm::vec4 sentColor{-1.0f};
  int sentShape = -1;
  float sentRadius = -1.0f, sentSoftness = -1.0f;

  void locate() {
    auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
    screen = at("u_screen");
    min = at("u_min");
    max = at("u_max");
    color = at("u_color");
    shape = at("u_shape");
    radius = at("u_radius");
    softness = at("u_softness");
    picture = at("u_picture");
    glUseProgram(program);
    glUniform1i(picture, 0);
  }

  void set(const UiDraw& item, glm::vec2 viewport) {
    if (sentScreen != viewport) glUniform2fv(screen, 1, glm::value_ptr(viewport));
    sentScreen = viewport;
    glUniform2fv(min, 1, glm::value_ptr(item.min));
    glUniform2fv(max, 1, glm::value_ptr(item.max));
    if (sentColor != item.color) glUniform4fv(color, 1, glm::value_ptr(item.color));
    sentColor = item.color;
    const int s = static_cast<int>(item.shape);
    if (sentShape != s) glUniform1i(shape, s);
    sentShape = s;
    const float r = item.shape == UiDraw::Shape::Rect ? 0.0f : item.cornerRadius;
    if (sentRadius != r) glUniform1f(radius, r);
    sentRadius = r;
    if (sentSoftness != item.softness) glUniform1f(softness, item.softness);
    sentSoftness = item.softness;
  }
};

// The interface shader's variants: rectangles and pictures (most of every screen), and the icons.
enum UiVariant : std::size_t { kUiBasic, kUiIcons, kUiVariants };

UiVariant uiVariantOf(UiDraw::Shape shape) {
  const bool basic =
      shape == UiDraw::Shape::Rect || shape == UiDraw::Shape::RoundedRect || shape == UiDraw::Shape::Picture;
  return basic ? kUiBasic : kUiIcons;
}

}  // namespace

struct GlRenderer::Impl {
  GLuint skyProgram = 0;
  std::array<UiProgram, kUiVariants> uiPrograms;
  // By MeshFeature bits; a variant that did not build stays with program 0 and draws nothing.
  std::unordered_map<unsigned, MeshProgram> meshPrograms;
  GLuint currentProgram = 0;
  FrameUniforms frameUniforms, lightUniforms;
  float passDeterminant = -1.0f;  // of the view-projection the pass draws with
  // Two depth maps in turn: a frame draws one and reads the one the frame before drew, so a
  // software rasteriser fills this frame's map while it shades the scene instead of first waiting
  // for the map (the shadows are a frame behind the casters, which nobody sees at 60 frames a
  // second). A map is read in the frame that drew it when there is none from the frame before or
  // the view has moved on (a new level, the first frame with shadows). When no caster moved and the
  // light's view is the same, the last map still holds this frame's shadows: no pass is drawn.
  struct ShadowMap {
    GLuint framebuffer = 0, texture = 0;
    glm::mat4 light{1.0f};
    std::vector<WorldBox> casters;     // what the map holds
    std::vector<std::uint32_t> poses;  // the casters' meshes and matrices, bit for bit
    std::uint64_t currentAt = 0;       // the last frame whose casters it shows
  };
  ShadowMap shadowMaps[2];
  int latestMap = 0;                      // the one drawn last
  std::vector<std::uint32_t> poses;       // this frame's casters (ShadowMap::poses)
  const ShadowMap* shadowRead = nullptr;  // the map this frame's meshes read
  glm::ivec2 viewport{1, 1};
  // The multisampled scene, resolved into the frame's own framebuffer before the UI is drawn.
  struct Multisample {
    GLuint framebuffer = 0, color = 0, depth = 0;
    glm::ivec2 size{0};
    int samples = 0;
  } msaa;
  int maxSamples = 0;
  GLuint emptyVao = 0;
  std::string description;
  bool samplesCostly = false;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  std::uint64_t frame = 0;
  // The warm-up frames drawn so far (WarmupFrames.h), and the covered frames seen: the first one is
  // drawn alone, as it is the first picture.
  std::size_t warmedUp = 0, coveredFrames = 0;
  bool warming = false;

  struct SkyUniforms {
    GLint skyColor, horizonColor, hasCamera, inverseViewProjection;
  } su{};

  ~Impl() {
    for (auto& [id, m] : meshes) release(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.texture);
    glDeleteVertexArrays(1, &emptyVao);
    for (ShadowMap& map : shadowMaps) {
      glDeleteFramebuffers(1, &map.framebuffer);
      glDeleteTextures(1, &map.texture);
    }
    releaseMultisample();
    for (auto& [features, p] : meshPrograms) glDeleteProgram(p.program);
    glDeleteProgram(skyProgram);
    for (UiProgram& p : uiPrograms) glDeleteProgram(p.program);
  }

  static void release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // The sky and the UI: every frame draws them, a splash screen of UI alone too. Mesh programs are
  // built when first drawn, so a first frame of UI alone does not wait for the lit shader's compile.
  bool build(std::string* error) {
    skyProgram = link(shaders::skyVertex, shaders::skyFragment, error);
    if (!skyProgram) return false;
    // The rectangles' variant now: every screen has some, and a context that cannot build it cannot
    // draw the interface. The icons' when first drawn.
    if (!uiProgram(UiDraw::Shape::RoundedRect, error)) return false;
    auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    su = {at(skyProgram, "u_skyColor"), at(skyProgram, "u_horizonColor"), at(skyProgram, "u_hasCamera"),
          at(skyProgram, "u_inverseViewProjection")};
    for (ShadowMap& map : shadowMaps)
      if (!buildShadowMap(map, error)) return false;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGenVertexArrays(1, &emptyVao);
    description = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
      std::string lower(name);
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      for (const char* dear : {"llvmpipe", "softpipe", "swiftshader", "software", "webgl"})
        if (lower.find(dear) != std::string::npos) samplesCostly = true;
    }
    return true;
  }

  // The program for these features, built on first use; null (logged once) when it does not build.
  MeshProgram* meshProgram(unsigned features, std::string* error = nullptr) {
    auto it = meshPrograms.find(features);
    if (it == meshPrograms.end()) {
      std::string why;
      MeshProgram p;
      const char* fragment = (features & kDepthOnly) ? shaders::shadowFragment : shaders::meshFragment;
      p.program = link(shaders::meshVertex, fragment, &why, definesOf(features));
      if (p.program) {
        p.locate();
      } else {
        why = "mesh shader (" + definesOf(features) + "): " + why;
        if (error) *error = why;
        log::error("render: " + why);
      }
      it = meshPrograms.emplace(features, p).first;
    }
    return it->second.program ? &it->second : nullptr;
  }

  // The interface variant for a shape, built on first use; null (logged once) when it does not build.
  UiProgram* uiProgram(UiDraw::Shape shape, std::string* error = nullptr) {
    const UiVariant variant = uiVariantOf(shape);
    UiProgram& p = uiPrograms[variant];
    if (!p.tried) {
      p.tried = true;
      std::string why;
      p.program = link(shaders::uiVertex, shaders::uiFragment, &why, variant == kUiBasic ? "#define BASIC\n" : "");
      if (p.program) {
        p.locate();
      } else {
        why = std::string("interface shader (") + (variant == kUiBasic ? "rectangles" : "icons") + "): " + why;
        if (error) *error = why;
        log::error("render: " + why);
      }
    }
    return p.program ? &p : nullptr;
  }

  MeshProgram* use(unsigned features, const FrameUniforms& shared) {
    MeshProgram* p = meshProgram(features);
    if (!p) return nullptr;
    if (currentProgram != p->program) {
      glUseProgram(p->program);
      currentProgram = p->program;
    }
    p->setFrame(shared, frame);
    return p;
  }

  static bool buildShadowMap(ShadowMap& map, std::string* error) {
    glGenTextures(1, &map.texture);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &map.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      if (error) *error = "shadow map framebuffer incomplete";
      return false;
    }
    return true;
  }

  // An orthographic view along the light over the square in front of the camera. Its centre moves
  // in whole texels so that shadow edges stay put while the camera shakes.
  static glm::mat4 lightMatrix(const DrawList& list) {
    const glm::vec3 forward = glm::vec3(glm::inverse(list.view)[2]);  // the view looks along its +z
    glm::vec3 flatForward(forward.x, 0.0f, forward.z);
    flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward) : glm::vec3(0, 0, 1);
    const glm::vec3 centre = glm::vec3(list.cameraPosition.x, 0.0f, list.cameraPosition.z) + flatForward * kShadowAhead;
    glm::vec3 direction = glm::normalize(list.lightDirection);
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(centre - direction * (kShadowRadius * 2.0f), centre, up);
    const float texel = 2.0f * kShadowRadius / kShadowSize;
    const glm::vec4 origin = view * glm::vec4(centre, 1.0f);
    const glm::vec2 snap = glm::vec2(origin) - glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1.0f), glm::vec3(-snap, 0.0f)) * view;
    const glm::mat4 projection =
        glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 0.1f, kShadowRadius * 4.0f);
    return projection * view;
  }

  static bool castsInto(const DrawList& list, const MeshDraw& item, const glm::mat4& light) {
    return item.castsShadow && !item.overlay && item.blend == BlendMode::Opaque && item.mesh && item.dissolve <= 0.0f &&
           withinLight(list, item, light);
  }

  // What the depth map of this frame would be drawn from: each caster's mesh and pose, bit for bit.
  static void posesOf(const DrawList& list, const glm::mat4& light, std::vector<std::uint32_t>& out) {
    out.clear();
    auto add = [&out](const float* values, std::size_t count) {
      const std::size_t at = out.size();
      out.resize(at + count);
      std::memcpy(out.data() + at, values, count * sizeof(float));
    };
    for (const MeshDraw& item : list.meshes) {
      if (!castsInto(list, item, light)) continue;
      const std::uint64_t id = (item.shadowMesh ? item.shadowMesh : item.mesh)->id();
      out.push_back(static_cast<std::uint32_t>(id));
      out.push_back(static_cast<std::uint32_t>(id >> 32));
      if (item.firstBone >= 0 && item.boneCount > 0) {
        const int count = std::min(item.boneCount, shaders::kMaxBones);
        add(glm::value_ptr(list.bones[item.firstBone]), 16u * static_cast<std::size_t>(count));
        add(&item.thinWeight, 1);
      } else {
        add(glm::value_ptr(item.model), 16);
      }
    }
  }

  void renderShadowMap(const DrawList& list, const glm::mat4& light, ShadowMap& map) {
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    lightUniforms.viewProjection = light;
    passDeterminant = glm::determinant(light);
    map.light = light;
    map.currentAt = frame;
    map.poses.swap(poses);
    map.casters.clear();
    for (const MeshDraw& item : list.meshes) {
      if (!castsInto(list, item, light)) continue;
      // One program for every caster (a rigid one is a body of one bone): one shader less to build
      // before the first frame, and the light's view has few rigid vertices.
      MeshProgram* p = use(kDepthOnly | kSkinned, lightUniforms);
      if (!p) continue;
      const std::shared_ptr<const Mesh>& mesh = item.shadowMesh ? item.shadowMesh : item.mesh;
      map.casters.push_back(worldBoxOf(upload(item.mesh).reach, item, list.bones));
      // The faces turned to the light are the nearest to it, so the depth map is the same without
      // the others.
      drawTriangles(list, item, mesh, *p, mesh->closed);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Whether two light views cover nearly the same square (the camera shook or crept, rather than
  // moved to another place): a map drawn for one then serves the other.
  static bool sameSquare(const glm::mat4& a, const glm::mat4& b) {
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row)
        if (std::abs(a[column][row] - b[column][row]) > kSameSquare) return false;
    return true;
  }

  // Whether anything of the item can fall inside the light's square: far backdrop props and hills
  // cost a draw each and cast nothing there. The reach is generous: a unit primitive scaled by the
  // model, or two metres around a skinned body's root.
  static bool withinLight(const DrawList& list, const MeshDraw& item, const glm::mat4& light) {
    const bool skinned = item.firstBone >= 0;
    const glm::mat4& m = skinned ? list.bones[item.firstBone] : item.model;
    const float reach =
        skinned ? 2.0f
                : std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const glm::vec4 at = light * m[3];
    const float margin = 1.0f + reach / kShadowRadius;
    return std::abs(at.x) <= margin && std::abs(at.y) <= margin;
  }

  // The item's pose, and its triangles; faces turned away from the eye are skipped when `cull`.
  void drawTriangles(const DrawList& list, const MeshDraw& item, const std::shared_ptr<const Mesh>& mesh,
                     const MeshProgram& p, bool cull) {
    GpuMesh& g = upload(mesh);
    if (item.firstBone >= 0 && item.boneCount > 0) {
      const int count = std::min(item.boneCount, shaders::kMaxBones);
      glUniformMatrix4fv(p.bones, count, GL_FALSE, glm::value_ptr(list.bones[item.firstBone]));
      glUniform1f(p.thinWeight, item.thinWeight);
    } else if (p.model >= 0) {
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
    } else {
      glUniformMatrix4fv(p.bones, 1, GL_FALSE, glm::value_ptr(item.model));  // its vertices are all on bone 0
      glUniform1f(p.thinWeight, 0.0f);
    }
    if (cull) {
      glEnable(GL_CULL_FACE);
      // Whether a face wound counter-clockwise outside still turns counter-clockwise on screen: the
      // sign of the whole transform's determinant (negative for a right-handed view, positive for
      // the main camera's left-handed one or a mirroring model).
      const float model = item.firstBone >= 0 ? 1.0f : glm::determinant(glm::mat3(item.model));
      glFrontFace(passDeterminant * model < 0.0f ? GL_CCW : GL_CW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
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
    g.reach = reachOf(*mesh);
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

  static void setMaterial(MeshProgram& p, const MeshDraw& item, unsigned features) {
    if (p.sentColor != item.color) glUniform4fv(p.color, 1, glm::value_ptr(item.color));
    if (p.sentEmission != item.emission) glUniform3fv(p.emission, 1, glm::value_ptr(item.emission));
    p.sentColor = item.color;
    p.sentEmission = item.emission;
    if (features & kDissolve) {
      glUniform1f(p.dissolve, item.dissolve);
      glUniform3fv(p.edgeColor, 1, glm::value_ptr(item.dissolveEdgeColor));
      glUniform1f(p.edgeWidth, item.dissolveEdgeWidth);
    }
    if (features >> kPatternShift) {
      glUniform1f(p.patternScale, item.patternScale);
      glUniform3fv(p.patternA, 1, glm::value_ptr(item.patternA));
      glUniform3fv(p.patternB, 1, glm::value_ptr(item.patternB));
    }
  }

  void drawMesh(const DrawList& list, const MeshDraw& item, bool shadows) {
    if (!item.mesh || item.dissolve >= 1.0f) return;
    const unsigned features = featuresOf(item, shadows);
    MeshProgram* p = use(features, frameUniforms);
    if (!p) return;
    setMaterial(*p, item, features);
    // An opaque solid hides its own far side, unless it is dissolving and shows it through holes.
    const bool cull = item.mesh->closed && item.blend == BlendMode::Opaque && !item.overlay && item.dissolve <= 0.0f;
    if ((features & kShadows) && !item.castsShadow && item.blend == BlendMode::Opaque && !item.overlay) {
      drawReceiver(list, item, features, cull);
    } else {
      drawTriangles(list, item, item.mesh, *p, cull);
    }
  }

  // A receiver that casts nothing (the ground) reads the depth map only where a caster's shadow
  // can reach it; everywhere else the variant without lookups draws the same colour. It is drawn
  // first inside those rectangles, then once more everywhere: the depth test (equal depth fails
  // GL_LESS) leaves the pixels already drawn unshaded.
  void drawReceiver(const DrawList& list, const MeshDraw& item, unsigned features, bool cull) {
    const WorldBox box = worldBoxOf(upload(item.mesh).reach, item, list.bones);
    const std::vector<glm::ivec4> rects =
        shadowRectangles(shadowRead->casters, list.lightDirection, box.lo.y, frameUniforms.viewProjection, viewport,
                         kShadowMargin, kMaxShadowRectangles, box.hi.y - box.lo.y <= kFlat);
    if (!rects.empty()) {
      MeshProgram* shadowed = use(features, frameUniforms);
      if (!shadowed) return;
      glEnable(GL_SCISSOR_TEST);
      for (const glm::ivec4& r : rects) {
        glScissor(r.x, r.y, r.z, r.w);
        drawTriangles(list, item, item.mesh, *shadowed, cull);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    MeshProgram* lit = use(features & ~kShadows, frameUniforms);
    if (!lit) return;
    setMaterial(*lit, item, features);
    drawTriangles(list, item, item.mesh, *lit, cull);
  }

  void releaseMultisample() {
    glDeleteFramebuffers(1, &msaa.framebuffer);
    glDeleteRenderbuffers(1, &msaa.color);
    glDeleteRenderbuffers(1, &msaa.depth);
    msaa = {};
  }

  // The multisampled target for this many samples at the viewport's size, made or remade when
  // either changes; false (and none kept) when the context cannot make one.
  bool bindMultisample(int samples) {
    samples = std::min(samples, maxSamples);
    if (samples < 2) return false;
    if (msaa.framebuffer == 0 || msaa.size != viewport || msaa.samples != samples) {
      releaseMultisample();
      glGenFramebuffers(1, &msaa.framebuffer);
      glGenRenderbuffers(1, &msaa.color);
      glGenRenderbuffers(1, &msaa.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, msaa.color);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, viewport.x, viewport.y);
      glBindRenderbuffer(GL_RENDERBUFFER, msaa.depth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, viewport.x, viewport.y);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, msaa.framebuffer);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa.color);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa.depth);
      const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      if (!complete) {
        releaseMultisample();
        maxSamples = 0;  // not offered after all: draw without from now on
        return false;
      }
      msaa.size = viewport;
      msaa.samples = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaa.framebuffer);
    return true;
  }

  void resolveMultisample() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, viewport.x, viewport.y, 0, 0, viewport.x, viewport.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The last UI item that is an opaque rectangle over the whole screen (a splash screen, a full-screen
  // form) hides everything drawn before it: the scene is not drawn under it.
  static std::optional<std::size_t> screenCover(const DrawList& list, glm::ivec2 viewport) {
    for (std::size_t i = list.ui.size(); i-- > 0;) {
      const UiDraw& d = list.ui[i];
      if (d.shape == UiDraw::Shape::Rect && d.color.a >= 1.0f && d.min.x <= 0.0f && d.min.y <= 0.0f &&
          d.max.x >= static_cast<float>(viewport.x) && d.max.y >= static_cast<float>(viewport.y))
        return i;
    }
    return std::nullopt;
  }

  // While a screen covers the scene, one warm-up frame before each frame's own drawing, into a
  // corner of the frame that the frame's clear then wipes: what it shows is unchanged.
  void warmUpWhileCovered(const DrawList& list, glm::ivec2 size) {
    if (warming || warmedUp >= warmupFrameCount() || !screenCover(list, size)) return;
    if (coveredFrames++ == 0) return;
    warming = true;
    render(warmupFrame(warmedUp++, list), glm::min(size, glm::ivec2(64)));
    warming = false;
    // Its shadow map holds the warm-up's box: no frame of the game reads it.
    for (ShadowMap& map : shadowMaps) map.currentAt = 0;
  }

  // Opaque draws near to far, so that the depth test leaves the pixels a nearer solid already
  // covers unshaded: the shader runs about once a pixel instead of once a layer. The surfaces that
  // cast nothing (the ground and other planes, which lie under everything and cover most of the
  // screen) come last, in the list's own order among themselves, so that coplanar ones keep the one
  // drawn first on top as before. The picture is the same in any order, but for exact ties in depth.
  static void nearFirst(const DrawList& list, std::vector<const MeshDraw*>& opaque) {
    auto distance = [&](const MeshDraw* d) {
      if (!d->castsShadow) return std::numeric_limits<float>::infinity();
      const glm::vec3 p = d->firstBone >= 0 ? glm::vec3(list.bones[d->firstBone][3]) : glm::vec3(d->model[3]);
      const glm::vec3 v = p - list.cameraPosition;
      return glm::dot(v, v);
    };
    std::vector<std::pair<float, const MeshDraw*>> keyed;
    keyed.reserve(opaque.size());
    for (const MeshDraw* d : opaque) keyed.emplace_back(distance(d), d);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) opaque[i] = keyed[i].second;
  }

  void render(const DrawList& list, glm::ivec2 size) {
    warmUpWhileCovered(list, size);
    ++frame;
    currentProgram = 0;
    viewport = size;
    shadowRead = nullptr;
    const std::optional<std::size_t> cover = screenCover(list, viewport);
    const std::span<const UiDraw> shownUi = std::span(list.ui).subspan(cover.value_or(0));
    const bool meshes = !cover && list.hasCamera && !list.meshes.empty();
    const bool shadows = list.shadows && meshes;
    if (shadows) {
      const glm::mat4 light = lightMatrix(list);
      ShadowMap& before = shadowMaps[latestMap];
      const bool fresh = before.currentAt != 0 && before.currentAt + 1 == frame;
      posesOf(list, light, poses);
      if (fresh && before.light == light && before.poses == poses) {
        before.currentAt = frame;
        shadowRead = &before;
      } else {
        latestMap = 1 - latestMap;
        ShadowMap& drawn = shadowMaps[latestMap];
        shadowRead = fresh && sameSquare(before.light, light) ? &before : &drawn;
        renderShadowMap(list, light, drawn);
      }
    }
    const bool multisampled = meshes && list.multisample > 1 && bindMultisample(list.multisample);
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(list.skyColor.r, list.skyColor.g, list.skyColor.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    std::vector<const MeshDraw*> blended;
    std::vector<const MeshDraw*> overlays;
    if (meshes) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      FrameUniforms& f = frameUniforms;
      f.viewProjection = list.projection * list.view;
      passDeterminant = glm::determinant(f.viewProjection);
      f.lightMatrix = shadowRead ? shadowRead->light : glm::mat4(1.0f);
      f.toLight = -glm::normalize(list.lightDirection);
      f.lightColor = list.lightColor;
      f.ambientSky = list.ambientSky;
      f.ambientGround = list.ambientGround;
      f.cameraPosition = list.cameraPosition;
      f.fogColor = glm::vec3(list.horizonColor);
      f.fog = {list.fogStart, std::max(list.fogEnd, list.fogStart + 1e-3f)};
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, shadowRead ? shadowRead->texture : shadowMaps[0].texture);
      glActiveTexture(GL_TEXTURE0);
      // Opaque meshes near to far, and those that cast nothing (the ground) after them, so that the
      // pixels a nearer solid covers fail the depth test before they are shaded.
      std::vector<const MeshDraw*> opaque;
      for (const MeshDraw& item : list.meshes) {
        if (item.overlay) {
          overlays.push_back(&item);
        } else if (item.blend == BlendMode::Opaque) {
          opaque.push_back(&item);
        } else {
          blended.push_back(&item);
        }
      }
      nearFirst(list, opaque);
      for (const MeshDraw* item : opaque) drawMesh(list, *item, shadows);
      glDisable(GL_CULL_FACE);
    }

    // The sky behind everything, after the opaque meshes: the depth test leaves the pixels they
    // cover unshaded. It writes no depth.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    currentProgram = skyProgram;
    glUniform4fv(su.skyColor, 1, glm::value_ptr(list.skyColor));
    glUniform4fv(su.horizonColor, 1, glm::value_ptr(list.horizonColor));
    glUniform1i(su.hasCamera, list.hasCamera ? 1 : 0);
    const glm::mat4 inverseViewProjection =
        list.hasCamera ? glm::inverse(list.projection * list.view) : glm::mat4(1.0f);
    glUniformMatrix4fv(su.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
    glBindVertexArray(emptyVao);
    if (!cover) glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);

    if (meshes) {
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
          drawMesh(list, *item, shadows);
        }
        glDepthMask(GL_TRUE);
      }
      if (!overlays.empty()) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const MeshDraw* item : overlays) drawMesh(list, *item, shadows);
      }
      glDisable(GL_CULL_FACE);
    }
    if (multisampled) resolveMultisample();

    if (!shownUi.empty()) {
      glDisable(GL_DEPTH_TEST);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glActiveTexture(GL_TEXTURE0);
      glBindVertexArray(emptyVao);
      const glm::vec2 screen(viewport);
      GLuint boundTexture = 0;
      // Shapes sample nothing, yet the texture bound is part of the state a software rasteriser
      // compiles the shader for: with a picture bound from the start, a first frame whose shapes
      // come before its text compiles one shader instead of two.
      for (const UiDraw& item : shownUi) {
        if (item.shape != UiDraw::Shape::Picture || !item.picture || item.picture->empty()) continue;
        boundTexture = texture(item);
        glBindTexture(GL_TEXTURE_2D, boundTexture);
        break;
      }
      for (const UiDraw& item : shownUi) {
        // Nothing of it would show: an empty picture, a clear colour, no area.
        if (item.color.a <= 0.0f || item.max.x <= item.min.x || item.max.y <= item.min.y) continue;
        if (item.shape == UiDraw::Shape::Picture) {
          if (!item.picture || item.picture->empty()) continue;
          const GLuint t = texture(item);
          if (t != boundTexture) glBindTexture(GL_TEXTURE_2D, t);
          boundTexture = t;
        }
        UiProgram* p = uiProgram(item.shape);
        if (!p) continue;
        if (currentProgram != p->program) glUseProgram(p->program);
        currentProgram = p->program;
        p->set(item, screen);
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

void GlRenderer::finish() const {
#ifdef __EMSCRIPTEN__
  // WebGL's finish need not wait for the GPU process; reading one pixel back does.
  unsigned char pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#else
  glFinish();
#endif
}

const std::string& GlRenderer::description() const { return impl_->description; }

bool GlRenderer::samplesCostly() const { return impl_->samplesCostly; }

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
