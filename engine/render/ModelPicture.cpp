#include "engine/render/ModelPicture.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <limits>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

void collectDraws(const Object& object, DrawContext& context) {
  if (!object.activeSelf()) return;
  for (Renderer* renderer : object.getComponents<Renderer>())
    if (renderer->enabled()) renderer->collect(context);
  for (const auto& child : object.children()) collectDraws(*child, context);
}

// A vertex in picture space: x, y in samples from the bottom-left, z toward the eye.
struct Projected {
  glm::vec3 position;
  glm::vec3 normal;
};

// The nearest surface at each sample: its depth, normal and which item it belongs to. It is lit
// once at the end, so a sample drawn over several times is shaded once.
struct Samples {
  int width = 0, height = 0;
  std::vector<float> depth;
  std::vector<glm::vec3> normal;
  std::vector<int> item;

  explicit Samples(glm::ivec2 size)
      : width(size.x),
        height(size.y),
        depth(static_cast<std::size_t>(size.x) * size.y, -std::numeric_limits<float>::infinity()),
        normal(static_cast<std::size_t>(size.x) * size.y),
        item(static_cast<std::size_t>(size.x) * size.y, -1) {}
  std::size_t at(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// The light of the play scene, roughly: a key light from the upper left in front, sky and ground
// ambient, and a pale rim so that dark metal still stands off a dark tile.
glm::vec3 shade(glm::vec3 base, glm::vec3 emission, glm::vec3 normal, bool lit) {
  if (!lit) return glm::min(base + emission, glm::vec3(1.0f));
  const glm::vec3 n = glm::normalize(normal);
  const glm::vec3 toLight = glm::normalize(glm::vec3(-0.45f, 0.7f, 0.55f));
  const float diffuse = std::max(0.0f, glm::dot(n, toLight));
  const float skyward = 0.5f + 0.5f * n.y;
  const glm::vec3 ambient = glm::mix(glm::vec3(0.28f, 0.26f, 0.26f), glm::vec3(0.5f, 0.52f, 0.58f), skyward);
  const float rim = std::pow(1.0f - std::clamp(n.z, 0.0f, 1.0f), 3.0f) * 0.35f;
  const glm::vec3 halfway = glm::normalize(toLight + glm::vec3(0.0f, 0.0f, 1.0f));
  const float highlight = std::pow(std::max(0.0f, glm::dot(n, halfway)), 24.0f) * 0.25f;
  const glm::vec3 c = base * (ambient + glm::vec3(0.8f * diffuse)) + glm::vec3(rim + highlight) + emission;
  return glm::min(c, glm::vec3(1.0f));
}

void fillTriangle(Samples& s, const Projected& a, const Projected& b, const Projected& c, int item, bool cullBack) {
  const glm::vec2 p0(a.position), p1(b.position), p2(c.position);
  const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (std::abs(area) < 1e-9f || (cullBack && area < 0.0f)) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
  const int x1 = std::min(s.width - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
  const int y1 = std::min(s.height - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float w0 = ((p1.x - p.x) * (p2.y - p.y) - (p2.x - p.x) * (p1.y - p.y)) / area;
      const float w1 = ((p2.x - p.x) * (p0.y - p.y) - (p0.x - p.x) * (p2.y - p.y)) / area;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      const float z = w0 * a.position.z + w1 * b.position.z + w2 * c.position.z;
      const std::size_t i = s.at(x, y);
      if (z <= s.depth[i]) continue;
      s.depth[i] = z;
      glm::vec3 normal = w0 * a.normal + w1 * b.normal + w2 * c.normal;
      if (!cullBack && normal.z < 0.0f) normal = -normal;  // an open quad seen from behind
      s.normal[i] = normal;
      s.item[i] = item;
    }
  }
}

}  // namespace

std::vector<MeshDraw> modelDraws(const Object& root) {
  DrawList list;
  DrawContext context{list};
  collectDraws(root, context);
  std::vector<MeshDraw> out;
  for (MeshDraw& item : list.meshes)
    if (item.mesh && item.firstBone < 0 && item.dissolve < 1.0f) out.push_back(std::move(item));
  // The root's own placement is where a copy would stand, not part of the model's look.
  const glm::mat4 toRoot = glm::inverse(root.transform().localToWorldMatrix());
  for (MeshDraw& item : out) item.model = toRoot * item.model;
  return out;
}

Bitmap paintModel(std::span<const MeshDraw> items, const ModelPictureView& view) {
  Bitmap picture;
  const int width = std::max(1, view.width), height = std::max(1, view.height);
  const int k = std::clamp(view.supersample, 1, 8);
  const glm::mat3 turn = glm::mat3_cast(view.rotation);

  // Every vertex in picture space first, to find the model's extent.
  std::vector<std::vector<Projected>> projected(items.size());
  glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
  for (std::size_t m = 0; m < items.size(); ++m) {
    const MeshDraw& item = items[m];
    const glm::mat3 normals = turn * glm::transpose(glm::inverse(glm::mat3(item.model)));
    projected[m].reserve(item.mesh->vertices.size());
    for (const MeshVertex& v : item.mesh->vertices) {
      const glm::vec3 p = turn * glm::vec3(item.model * glm::vec4(v.position, 1.0f));
      projected[m].push_back({p, normals * v.normal});
      low = glm::min(low, glm::vec2(p));
      high = glm::max(high, glm::vec2(p));
    }
  }
  const glm::vec2 extent = high - low;
  if (items.empty() || !(std::max(extent.x, extent.y) > 0.0f)) return picture;

  const glm::ivec2 sides(width * k, height * k);
  const float border = static_cast<float>(std::min(sides.x, sides.y)) * std::clamp(view.margin, 0.0f, 0.4f);
  const glm::vec2 usable = glm::vec2(sides) - 2.0f * border;
  const float scale = std::min(usable.x / std::max(extent.x, 1e-6f), usable.y / std::max(extent.y, 1e-6f));
  const glm::vec2 centre = (low + high) * 0.5f;
  const glm::vec2 middle = glm::vec2(sides) * 0.5f;
  Samples samples(sides);
  for (std::size_t m = 0; m < items.size(); ++m) {
    const MeshDraw& item = items[m];
    for (Projected& p : projected[m]) {
      p.position = glm::vec3((glm::vec2(p.position) - centre) * scale + middle, p.position.z);
    }
    // A mirrored transform turns the winding round: then no face can be skipped by it.
    const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
    const bool cullBack = item.mesh->closed && !mirrored;
    const std::vector<std::uint32_t>& index = item.mesh->indices;
    for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
      fillTriangle(samples, projected[m][index[t]], projected[m][index[t + 1]], projected[m][index[t + 2]],
                   static_cast<int>(m), cullBack);
    }
  }

  picture.width = width;
  picture.height = height;
  picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      glm::vec3 sum(0.0f);
      int count = 0;
      for (int sy = 0; sy < k; ++sy) {
        for (int sx = 0; sx < k; ++sx) {
          const std::size_t i = samples.at(x * k + sx, y * k + sy);
          if (samples.item[i] < 0) continue;
          const MeshDraw& item = items[static_cast<std::size_t>(samples.item[i])];
          sum += shade(glm::clamp(glm::vec3(item.color), 0.0f, 1.0f), item.emission, samples.normal[i], item.lit);
          ++count;
        }
      }
      if (count == 0) continue;
      // Samples count up from the bottom; the picture's rows go down from the top.
      std::uint8_t* out = &picture.rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
      const glm::vec3 c = sum / static_cast<float>(count);
      for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
      out[3] = static_cast<std::uint8_t>(std::lround(255.0f * static_cast<float>(count) / static_cast<float>(k * k)));
    }
  }
  return picture;
}

Bitmap greyedOut(const Bitmap& picture) {
  Bitmap out = picture;
  for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
    const float grey = 0.299f * out.rgba[i] + 0.587f * out.rgba[i + 1] + 0.114f * out.rgba[i + 2];  // the eye's weights
    // Light enough to read on a dark tile, flat enough that the colour picture stands out beside it.
    const auto value = static_cast<std::uint8_t>(std::lround(grey * 0.45f + 85.0f));
    out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = value;
  }
  return out;
}

}  // namespace engine
