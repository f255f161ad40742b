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

// Merges the pair whose union adds the least area, while that adds none (one nearly holds the
// other) or there are too many. Overlapping rectangles may stay apart: the receiver drawn in the
// second fails the depth test where the first already drew it, so no pixel is shaded twice, and
// the union of a chain of neighbours (a row of stickmen, trees on both sides) would cover the
// ground between them.
void merge(std::vector<glm::ivec4>& rects, std::size_t maxRectangles) {
  while (rects.size() > 1) {
    std::size_t bestI = 0, bestJ = 1;
    long long bestGrowth = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long long growth = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (bestGrowth < 0 || growth < bestGrowth) {
          bestGrowth = growth;
          bestI = i;
          bestJ = j;
        }
      }
    }
    if (bestGrowth > 0 && rects.size() <= std::max<std::size_t>(maxRectangles, 1)) break;
    rects[bestI] = unite(rects[bestI], rects[bestJ]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
  }
}

// The pixel rectangle around points in clip space (all in front of the camera), a pixel or two
// more for the rasteriser's rounding; false when it is off screen.
bool onScreenRectangle(std::span<const glm::vec4> clip, glm::ivec2 viewport, glm::ivec4& rect) {
  if (clip.empty()) return false;
  glm::vec2 low(INFINITY), high(-INFINITY);
  for (const glm::vec4& c : clip) {
    const glm::vec2 pixel = (glm::vec2(c) / c.w * 0.5f + 0.5f) * glm::vec2(viewport);
    low = glm::min(low, pixel);
    high = glm::max(high, pixel);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(low.x)) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(low.y)) - 2);
  const int x1 = std::min(viewport.x, static_cast<int>(std::ceil(high.x)) + 2);
  const int y1 = std::min(viewport.y, static_cast<int>(std::ceil(high.y)) + 2);
  if (x1 <= x0 || y1 <= y0) return false;
  rect = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The convex hull of points on the floor (x, z), counter-clockwise (Andrew's monotone chain).
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> points) {
  std::sort(points.begin(), points.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto turn = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(2 * points.size());
  std::size_t k = 0;
  for (const glm::vec2& p : points) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
    hull[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

// The part of a polygon in clip space that lies in front of the camera and inside the view's
// sides (Sutherland-Hodgman): a floor shadow reaching under or behind the camera keeps only what
// is on screen instead of blowing up to the whole width.
std::vector<glm::vec4> clipToView(std::vector<glm::vec4> polygon) {
  const glm::vec4 planes[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}};
  for (const glm::vec4& plane : planes) {
    std::vector<glm::vec4> kept;
    const float near = plane.x == 0.0f && plane.y == 0.0f ? 1e-4f : 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const glm::vec4 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      const float da = glm::dot(plane, a) - near, db = glm::dot(plane, b) - near;
      if (da >= 0.0f) kept.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) kept.push_back(a + (b - a) * (da / (da - db)));
    }
    polygon.swap(kept);
    if (polygon.empty()) break;
  }
  return polygon;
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
                                         std::size_t maxRectangles, bool onTheFloor) {
  const std::vector<glm::ivec4> whole{{0, 0, viewport.x, viewport.y}};
  if (glm::length(lightDirection) < 1e-6f) return whole;
  const glm::vec3 d = glm::normalize(lightDirection);
  if (d.y > -1e-3f) return whole;
  std::vector<glm::ivec4> rects;
  for (const WorldBox& caster : casters) {
    if (!(caster.lo.x <= caster.hi.x)) continue;  // nothing drawn
    const glm::vec3 lo = caster.lo - glm::vec3(margin), hi = caster.hi + glm::vec3(margin);
    // The shadow above the floor is the box swept along the light until its highest corner
    // reaches the floor: the hull of the corners and the corners moved that far. On the floor
    // itself it is the corners each moved along the light to the floor.
    glm::ivec4 rect;
    if (onTheFloor) {
      std::vector<glm::vec2> floorPoints;
      for (int corner = 0; corner < 8; ++corner) {
        glm::vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        p += d * ((p.y - floorY) / -d.y);
        floorPoints.push_back({p.x, p.z});
      }
      std::vector<glm::vec4> polygon;
      for (const glm::vec2& p : convexHull(floorPoints))
        polygon.push_back(viewProjection * glm::vec4(p.x, floorY, p.y, 1));
      if (onScreenRectangle(clipToView(std::move(polygon)), viewport, rect)) rects.push_back(rect);
      continue;
    }
    const float sweep = std::max(0.0f, (hi.y - floorY) / -d.y);
    glm::vec3 points[16];
    for (int corner = 0; corner < 16; ++corner) {
      glm::vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
      if (corner & 8) p += d * sweep;
      points[corner] = p;
    }
    std::vector<glm::vec4> clipped;
    for (const glm::vec3& p : points) {
      clipped.push_back(viewProjection * glm::vec4(p, 1.0f));
      if (clipped.back().w <= 1e-4f) return whole;
    }
    if (onScreenRectangle(clipped, viewport, rect)) rects.push_back(rect);
  }
  merge(rects, maxRectangles);
  return rects;
}

}  // namespace engine
