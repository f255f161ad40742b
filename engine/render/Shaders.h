#pragma once
// GLSL bodies shared by desktop GL 3.3 core and GLES 3.0; the renderer prefixes the version line.
namespace engine::shaders {

inline constexpr int kMaxBones = 24;

extern const char* const meshVertex;
extern const char* const meshFragment;
extern const char* const shadowFragment;
extern const char* const skyVertex;
extern const char* const skyFragment;
extern const char* const uiVertex;
extern const char* const uiFragment;

}  // namespace engine::shaders
