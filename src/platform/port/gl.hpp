#pragma once
// The OpenGL declarations the renderer is written against: the desktop core header natively,
// OpenGL ES 3 (WebGL 2) in the browser. Both declare the same PFNGL...PROC types; the renderer
// loads every entry point itself, so no prototypes.

#if defined(__EMSCRIPTEN__)
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace zb::port {
// Whether the renderer may block on a fence with glClientWaitSync. WebGL allows no wait (and its
// entry point takes the 64-bit timeout in another form than a loaded pointer's); the browser
// paces frames itself, so the browser build keeps no fences at all.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kClientWaits = false;
#else
inline constexpr bool kClientWaits = true;
#endif
}  // namespace zb::port
