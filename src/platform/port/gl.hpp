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
// The longest glClientWaitSync a context allows: WebGL allows no wait at all, and the browser
// paces frames itself; natively a bound long enough never to cut a real frame short.
#if defined(__EMSCRIPTEN__)
inline constexpr GLuint64 kMaxClientWaitNs = 0;
#else
inline constexpr GLuint64 kMaxClientWaitNs = 2'000'000'000;
#endif
}  // namespace zb::port
