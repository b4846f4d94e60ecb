/*
 * Looks up the driver's functions for GlApi and answers the questions that depend on the context:
 * which shader header to use and what to log about it.
 */
#include "platform/render/gl/gl_api.hpp"

namespace zb::gl {

// Stops at the first missing symbol, leaving that pointer and the later ones unset, so after false
// the object must not be used for drawing.
bool GlApi::load(ProcLoader loader, bool esContext, std::string& error) {
    es = esContext;
#define ZB_GL_LOAD(type, name, symbol)                        \
    name = reinterpret_cast<type>(loader(symbol));            \
    if (!name) {                                              \
        error = std::string("the OpenGL driver lacks ") + symbol; \
        return false;                                         \
    }
    ZB_GL_FUNCTIONS(ZB_GL_LOAD)
#undef ZB_GL_LOAD
    return true;
}

std::string GlApi::shaderHeader() const {
    if (es) return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
    return "#version 330 core\n";
}

std::string GlApi::describe() const {
    auto text = [&](GLenum what) {
        const GLubyte* s = GetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace zb::gl
