/*
 * Works out which parts of the screen a shadow can reach, always erring on the large side. A mesh
 * is first reduced to its reach, which needs no pose; each draw then turns that reach into a world
 * box using its model matrix or bones. The boxes are swept along the light down to the floor,
 * projected to pixel rectangles, clipped to the viewport and merged. Where a projection cannot be
 * bounded, the whole viewport is returned instead.
 */
#include "engine/render/ShadowRegions.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

void grow(WorldBox& box, glm::vec3 p) {
  box.lo = glm::min(box.lo, p);
  box.hi = glm::max(box.hi, p);
}

// Inside out on purpose: the first grown point replaces both corners. A box that is never grown
// keeps lo above hi, which shadowRectangles() takes as nothing drawn.
WorldBox emptyBox() { return {glm::vec3(INFINITY), glm::vec3(-INFINITY)}; }

// Widened before multiplying so that large rectangles do not overflow an int.
long long area(const glm::ivec4& r) { return static_cast<long long>(r.z) * r.w; }

glm::ivec4 unite(const glm::ivec4& a, const glm::ivec4& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.z, b.x + b.z), y1 = std::max(a.y + a.w, b.y + b.w);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that only share an edge count as overlapping and get merged too.
bool overlap(const glm::ivec4& a, const glm::ivec4& b) {
  return a.x <= b.x + b.z && b.x <= a.x + a.z && a.y <= b.y + b.w && b.y <= a.y + a.w;
}

// Merges overlapping rectangles until none overlap, then the cheapest pairs until few enough.
void merge(std::vector<glm::ivec4>& rects, std::size_t maxRectangles) {
  // Each union starts the scan over, since the larger rectangle may now reach ones already
  // compared.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (!overlap(rects[i], rects[j])) continue;
        rects[i] = unite(rects[i], rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
  while (rects.size() > std::max<std::size_t>(maxRectangles, 1)) {
    std::size_t bestI = 0, bestJ = 1;
    // Disjoint rectangles never give a negative growth, so -1 can mean that no pair has been tried
    // yet.
    long long bestGrowth = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        // The pixels a union adds that neither rectangle had: two 10 by 10 squares with a gap of
        // 10 between them unite to 300 pixels, a growth of 100.
        const long long growth = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (bestGrowth < 0 || growth < bestGrowth) {
          bestGrowth = growth;
          bestI = i;
          bestJ = j;
        }
      }
    }
    rects[bestI] = unite(rects[bestI], rects[bestJ]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    // With the current count as its limit, this call only resolves overlaps and does not recurse
    // again.
    merge(rects, rects.size());  // the union may now overlap others
  }
}

}  // namespace

MeshReach reachOf(const Mesh& mesh) {
  MeshReach reach;
  WorldBox box = emptyBox();
  for (const MeshVertex& v : mesh.vertices) {
    // Grown by the absolute distance in both directions, so the box holds whichever way the blend
    // shape moves the vertex.
    const float thin = std::abs(v.thin);
    grow(box, v.position - glm::vec3(thin));
    grow(box, v.position + glm::vec3(thin));
    // Rounds as the vertex shader does, so a vertex counts toward the bone that will move it;
    // negative values fall to bone 0.
    const auto bone = static_cast<std::size_t>(std::max(0.0f, v.bone + 0.5f));
    if (reach.boneReach.size() <= bone) reach.boneReach.resize(bone + 1, 0.0f);
    reach.boneReach[bone] = std::max(reach.boneReach[bone], glm::length(v.position) + thin);
  }
  // A mesh without vertices keeps the zero box rather than passing infinities on.
  if (!mesh.vertices.empty()) {
    reach.lo = box.lo;
    reach.hi = box.hi;
  }
  return reach;
}

WorldBox worldBoxOf(const MeshReach& reach, const MeshDraw& item, std::span<const glm::mat4> bones) {
  WorldBox box = emptyBox();
  if (item.firstBone >= 0) {
    // Blend shape 0 moves a vertex by its thin distance times the weight over 100.
    const float weight = std::max(1.0f, std::abs(item.thinWeight) / 100.0f);
    for (int b = 0; b < item.boneCount; ++b) {
      const auto index = static_cast<std::size_t>(item.firstBone + b);
      if (index >= bones.size()) break;
      const float r = (static_cast<std::size_t>(b) < reach.boneReach.size() ? reach.boneReach[b] : 0.0f) * weight;
      // The matrix's last column is where the bone's origin lands. Turning the bone keeps its
      // vertices within r of that point, so no vertex needs transforming; this relies on bone
      // matrices that do not enlarge.
      const glm::vec3 origin(bones[index][3]);
      grow(box, origin - glm::vec3(r));
      grow(box, origin + glm::vec3(r));
    }
    return box;
  }
  // The bits of the counter pick the low or high side per axis, so corner 5 is high x, low y, high
  // z. All eight are needed because a rotation can make any of them the extreme.
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local((corner & 1) ? reach.hi.x : reach.lo.x, (corner & 2) ? reach.hi.y : reach.lo.y,
                          (corner & 4) ? reach.hi.z : reach.lo.z);
    grow(box, glm::vec3(item.model * glm::vec4(local, 1.0f)));
  }
  return box;
}

std::vector<glm::ivec4> shadowRectangles(std::span<const WorldBox> casters, glm::vec3 lightDirection, float floorY,
                                         const glm::mat4& viewProjection, glm::ivec2 viewport, float margin,
                                         std::size_t maxRectangles) {
  const std::vector<glm::ivec4> whole{{0, 0, viewport.x, viewport.y}};
  // Checked first because a zero vector cannot be normalised.
  if (glm::length(lightDirection) < 1e-6f) return whole;
  const glm::vec3 d = glm::normalize(lightDirection);
  // A nearly level light would need an almost endless sweep to reach the floor, and a rising one
  // never does.
  if (d.y > -1e-3f) return whole;
  std::vector<glm::ivec4> rects;
  for (const WorldBox& caster : casters) {
    // Written as a negated comparison so that NaN bounds are skipped as well.
    if (!(caster.lo.x <= caster.hi.x)) continue;  // nothing drawn
    const glm::vec3 lo = caster.lo - glm::vec3(margin), hi = caster.hi + glm::vec3(margin);
    // The shadow above the floor is the box swept along the light until its highest corner
    // reaches the floor: the hull of the corners and the corners moved that far.
    const float sweep = std::max(0.0f, (hi.y - floorY) / -d.y);
    glm::vec2 low(INFINITY), high(-INFINITY);
    for (int corner = 0; corner < 16; ++corner) {
      glm::vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
      // The upper eight counts repeat the corners after the sweep: with the top at 2, the floor at
      // 0 and d.y at -0.8, they move 2.5 along the light.
      if (corner & 8) p += d * sweep;
      const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
      // A corner at or behind the eye has no usable perspective divide, so this one caster settles
      // the result for all.
      if (clip.w <= 1e-4f) return whole;
      const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(viewport);
      low = glm::min(low, pixel);
      high = glm::max(high, pixel);
    }
    // A pixel or two more for the rasteriser's rounding.
    const int x0 = std::max(0, static_cast<int>(std::floor(low.x)) - 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(low.y)) - 2);
    const int x1 = std::min(viewport.x, static_cast<int>(std::ceil(high.x)) + 2);
    const int y1 = std::min(viewport.y, static_cast<int>(std::ceil(high.y)) + 2);
    if (x1 <= x0 || y1 <= y0) continue;  // off screen
    rects.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  merge(rects, maxRectangles);
  // An empty result means that no caster's shadow reaches the screen.
  return rects;
}

}  // namespace engine
