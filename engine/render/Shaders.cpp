#include "engine/render/Shaders.h"

namespace engine::shaders {

// The mesh shaders are built in variants: the renderer puts #defines in front for what a draw
// needs (SKINNED, LIT, SHADOWS, DISSOLVE, PATTERN 1-4, DEPTH_ONLY). A software rasteriser runs
// both sides of every branch for every pixel, so a feature a draw does not use must not be in its
// shader at all.
const char* const meshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_bone;
layout(location = 3) in float a_thin;
// Every variant puts a vertex at the same depth, so that a mesh drawn twice (the ground, with and
// without shadow lookups) fails the depth test the second time.
invariant gl_Position;
uniform mat4 u_viewProjection;
#ifdef SKINNED
uniform mat4 u_bones[24];
uniform float u_thinWeight;
#else
uniform mat4 u_model;
#endif
#ifndef DEPTH_ONLY
out vec3 v_worldPosition;
out vec3 v_normal;
#endif
#ifdef DISSOLVE
out vec3 v_localPosition;
#endif
#ifdef SHADOWS
uniform mat4 u_lightMatrix;
uniform vec3 u_toLight;
out vec3 v_lightPosition;
#endif
void main() {
#ifdef SKINNED
  vec3 p = a_position + a_normal * a_thin * (u_thinWeight / 100.0);
  mat4 m = u_bones[int(a_bone + 0.5)];
#else
  vec3 p = a_position;
  mat4 m = u_model;
#endif
  vec4 world = m * vec4(p, 1.0);
#ifndef DEPTH_ONLY
  v_worldPosition = world.xyz;
  v_normal = mat3(m) * a_normal;
#endif
#ifdef DISSOLVE
  v_localPosition = a_position;
#endif
#ifdef SHADOWS
  // Where the light's depth map is read: a little off the surface along its normal, more where the
  // light grazes it, so that lit faces do not shadow themselves.
  vec3 n = normalize(v_normal);
  float slope = 1.0 - max(dot(n, u_toLight), 0.0);
  vec4 l = u_lightMatrix * vec4(world.xyz + n * (0.02 + 0.05 * slope), 1.0);
  v_lightPosition = l.xyz / l.w * 0.5 + 0.5;
#endif
  gl_Position = u_viewProjection * world;
}
)";

// The dissolve pattern lives in the mesh's own coordinates so that it sticks to a falling body.
// Shadows: four bilinear comparisons of the light's depth map (sixteen texels) soften the edge.
const char* const meshFragment = R"(
in vec3 v_worldPosition;
in vec3 v_normal;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
out vec4 o_color;

#if defined(DISSOLVE) || PATTERN == 4
float hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float valueNoise(vec3 p) {
  vec3 i = floor(p);
  vec3 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y),
             f.z);
}
#endif

#ifdef DISSOLVE
in vec3 v_localPosition;
uniform float u_dissolve;
uniform vec3 u_edgeColor;
uniform float u_edgeWidth;
#endif

#if PATTERN != 0
uniform float u_patternScale;
uniform vec3 u_patternA;
uniform vec3 u_patternB;
// 0 = pattern colour A, 1 = B; soft-edged so that far cells do not shimmer.
float patternMix(vec2 p) {
  vec2 cell = p / u_patternScale;
  vec2 w = fwidth(cell) + 1e-4;
#if PATTERN == 1
  vec2 s = clamp((abs(fract(cell) - 0.5) - 0.25) / w + 0.5, 0.0, 1.0);
  return abs(s.x - s.y);
#elif PATTERN == 2
  return clamp((abs(fract(cell.y) - 0.5) - 0.25) / w.y + 0.5, 0.0, 1.0);
#elif PATTERN == 3
  vec2 e = abs(fract(cell) - 0.5);
  vec2 g = clamp((e - 0.46) / w + 0.5, 0.0, 1.0);
  return max(g.x, g.y);
#else
  return smoothstep(0.45, 0.8, valueNoise(vec3(cell * 4.0, 0.5))) * 0.6 + valueNoise(vec3(cell * 0.6, 2.0)) * 0.4;
#endif
}
#endif

#ifdef LIT
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
#endif

#ifdef SHADOWS
in vec3 v_lightPosition;
uniform float u_shadowTexel;
uniform sampler2DShadow u_shadowMap;
float lightVisible() {
  vec3 c = v_lightPosition;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  c.z -= 0.0015;
  float t = u_shadowTexel * 1.5;
  float sum = texture(u_shadowMap, vec3(c.xy + vec2(-t, -t), c.z)) + texture(u_shadowMap, vec3(c.xy + vec2(t, -t), c.z)) +
              texture(u_shadowMap, vec3(c.xy + vec2(-t, t), c.z)) + texture(u_shadowMap, vec3(c.xy + vec2(t, t), c.z));
  return sum * 0.25;
}
#endif

void main() {
  vec3 emissive = u_emission;
#ifdef DISSOLVE
  float n = 0.65 * valueNoise(v_localPosition * 6.0) + 0.35 * valueNoise(v_localPosition * 17.0);
  n = clamp(n, 0.0, 0.999);
  if (n < u_dissolve) discard;
  if (n < u_dissolve + u_edgeWidth) emissive += u_edgeColor * 2.0;
#endif
  vec3 base = u_color.rgb;
#if PATTERN != 0
  base *= mix(u_patternA, u_patternB, patternMix(v_worldPosition.xz));
#endif
  vec3 rgb = base;
#ifdef LIT
  vec3 normal = normalize(v_normal);
  float diffuse = max(dot(normal, u_toLight), 0.0);
#ifdef SHADOWS
  diffuse *= lightVisible();
#endif
  vec3 ambient = mix(u_ambientGround, u_ambientSky, normal.y * 0.5 + 0.5);
  vec3 toEye = normalize(u_cameraPosition - v_worldPosition);
  float edge = 1.0 - max(dot(normal, toEye), 0.0);
  float rim = edge * edge * edge * 0.25;
  rgb = base * (ambient + u_lightColor * diffuse) + vec3(rim);
#endif
  rgb = clamp(rgb + emissive, 0.0, 1.0);
  float fog = smoothstep(u_fog.x, u_fog.y, length(v_worldPosition - u_cameraPosition));
  o_color = vec4(mix(rgb, u_fogColor, fog), clamp(u_color.a, 0.0, 1.0));
}
)";

// Depth only, from the light, behind the colour pass's vertex shader (so skinned meshes move alike).
const char* const shadowFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Covers the screen with one triangle and no vertex buffers: vertex ids 0, 1 and 2 give corners
// (0,0), (2,0) and (0,2), so clip positions (-1,-1), (3,-1) and (-1,3), and the excess is clipped
// away. Over the visible part v_height runs from 0 at the bottom to 1 at the top. Each corner is
// unprojected on the near and far planes, and the difference is the view direction, which the
// fragment stage normalises after interpolation. Depth comes out as exactly 1, so against a depth
// buffer cleared to 1 the test has to accept equal values.
const char* const skyVertex = R"(
uniform mat4 u_inverseViewProjection;
out float v_height;
out vec3 v_direction;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_height = corner.y;
  vec2 ndc = corner * 2.0 - 1.0;
  vec4 far = u_inverseViewProjection * vec4(ndc, 1.0, 1.0);
  vec4 near = u_inverseViewProjection * vec4(ndc, -1.0, 1.0);
  v_direction = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(ndc, 1.0, 1.0);  // on the far plane: any mesh in front hides it
}
)";

// By the view's elevation: the horizon colour at the horizon, the sky colour itself from about
// twenty degrees up (so the top of a level view is the sky colour exactly), and a slightly deeper
// horizon colour below it, where the floor fades into the fog. Without a camera the screen's height
// stands in for the elevation.
const char* const skyFragment = R"(
in float v_height;
in vec3 v_direction;
uniform vec4 u_skyColor;
uniform vec4 u_horizonColor;
uniform int u_hasCamera;
out vec4 o_color;
void main() {
  if (u_hasCamera == 0) {
    float t = smoothstep(0.0, 0.75, v_height);
    o_color = vec4(clamp(mix(u_horizonColor.rgb, u_skyColor.rgb, t), 0.0, 1.0), 1.0);
    return;
  }
  float e = normalize(v_direction).y;
  vec3 rgb = e >= 0.0 ? mix(u_horizonColor.rgb, u_skyColor.rgb, smoothstep(0.0, 0.34, e))
                      : mix(u_horizonColor.rgb, u_horizonColor.rgb * 0.92, smoothstep(0.0, -0.3, e));
  o_color = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
)";

// Builds a rectangle from vertex ids 0 to 3 in triangle strip order, with no vertex buffers.
// Pixels count from the bottom-left: on an 800 by 600 screen, a rectangle from (100,50) to
// (300,150) puts vertex 3 at clip position (-0.25,-0.5) with v_local (100,50). v_local is measured
// from the rectangle's centre because the fragment stage's distance functions are centred there; a
// distance of -0.5 gives full coverage, 0 half and 0.5 none. v_uv is flipped so that v is 0 at the
// top edge, for pictures stored top row first.
const char* const uiVertex = R"(
uniform vec2 u_screen;
uniform vec2 u_min;
uniform vec2 u_max;
out vec2 v_local;
out vec2 v_uv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 pixel = mix(u_min, u_max, corner);
  v_local = pixel - (u_min + u_max) * 0.5;
  v_uv = vec2(corner.x, 1.0 - corner.y);
  gl_Position = vec4(pixel / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in pixels, so every size stays crisp and anti-aliased. It is built
// twice: with BASIC defined for what most of the interface is (rectangles, rounded or not, and
// pictures: panels, buttons, the banner, text), and whole for the icons. A software rasteriser runs
// every branch of a shader over every pixel, so a panel or a label must not pay for the star's, the
// triangle's and the hand's distance maths.
const char* const uiFragment = R"(
in vec2 v_local;
in vec2 v_uv;
uniform vec2 u_min;
uniform vec2 u_max;
uniform vec4 u_color;
uniform int u_shape;
uniform float u_radius;
uniform float u_softness;
uniform sampler2D u_picture;
out vec4 o_color;

float box(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#ifndef BASIC
float triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                   vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float segment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}
float star(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
#endif

void main() {
  vec2 h = (u_max - u_min) * 0.5;
  float s = min(h.x, h.y);
  vec2 p = v_local;
  float d;
  if (u_shape == 6) {
    vec4 texel = texture(u_picture, v_uv);
    o_color = texel * u_color;
    return;
  }
#ifdef BASIC
  // A plain rectangle is a rounded one with no radius (the renderer sends 0).
  d = box(p, h, min(u_radius, s));
#else
  if (u_shape == 1) {
    d = box(p, h, min(u_radius, s));
  } else if (u_shape == 2) {
    d = length(p) - s;
  } else if (u_shape == 3) {
    d = star(vec2(p.x, p.y + 0.08 * s), s * 0.95, 0.45);
  } else if (u_shape == 4) {
    d = triangle(p, vec2(-0.6 * s, -0.75 * s), vec2(0.8 * s, 0.0), vec2(-0.6 * s, 0.75 * s));
  } else if (u_shape == 5) {
    float body = box(p - vec2(0.0, -0.35 * s), vec2(0.75 * s, 0.6 * s), 0.15 * s);
    vec2 q = p - vec2(0.0, 0.25 * s);
    float shackle = q.y > 0.0 ? abs(length(q) - 0.45 * s) - 0.12 * s : abs(abs(q.x) - 0.45 * s) - 0.12 * s;
    d = min(body, shackle);
  } else if (u_shape == 7) {
    // A hand pointing up: the index finger, three folded fingers and the palm, the thumb aside.
    float finger = segment(p, vec2(-0.14, -0.1) * s, vec2(-0.14, 0.62) * s) - 0.16 * s;
    float knuckles = box(p - vec2(0.2, -0.1) * s, vec2(0.3, 0.15) * s, 0.13 * s);
    float palm = box(p - vec2(0.02, -0.47) * s, vec2(0.44, 0.36) * s, 0.22 * s);
    float thumb = segment(p, vec2(-0.4, -0.52) * s, vec2(-0.56, -0.22) * s) - 0.13 * s;
    d = min(min(finger, palm), min(thumb, knuckles));
    // A dark outline reads on light and dark backgrounds alike.
    float outline = clamp(0.5 - (abs(d + 0.04 * s) - 0.04 * s), 0.0, 1.0);
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    o_color = vec4(mix(u_color.rgb, u_color.rgb * 0.25, outline), u_color.a * coverage);
    return;
  } else {
    d = box(p, h, 0.0);
  }
#endif
  // A soft shape (a drop shadow) fades from full inside its edge to nothing at the rectangle's rim.
  float coverage = u_softness > 0.0 ? 1.0 - smoothstep(-u_softness, 0.0, d) : clamp(0.5 - d, 0.0, 1.0);
  o_color = vec4(u_color.rgb, u_color.a * coverage);
}
)";

}  // namespace engine::shaders
