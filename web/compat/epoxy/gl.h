// The browser build renders with WebGL 2, which is OpenGL ES 3.0: its header stands in for the GL
// loader the native build uses.
#pragma once
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
