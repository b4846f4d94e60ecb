/*
 * Gathers the OpenGL calls into one struct of function pointers, generated from a single macro
 * list so that the declarations and any other use of the list cannot drift apart. GlRenderer loads
 * the struct first and then hands it to the scene pass, the interface batch, the upscale shader
 * and the font cache, which make their calls through it. Loading has to come before any call,
 * because the pointers start out null. The flag for OpenGL ES sits beside them, since the two
 * kinds of context need different opening lines in their shaders.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded once a context is current. Only calls that
// OpenGL 3.3 core and OpenGL ES 3.0 share are listed, so one renderer serves the desktop
// context and the mobile one; shaders get the matching version line from shaderHeader().

#include "platform/port/gl.hpp"

#include <string>

// Each row gives the pointer type from the OpenGL headers, the member name and the exported
// symbol, and X is whatever macro the user of the list passes in. A new call needs one row here
// and no separate declaration. The member name drops the gl prefix, so glClear is called as
// api.Clear. Every row except the last must end in a backslash with nothing after it, not even a
// space or a comment, or the list may be cut short. A function that only one of the two APIs has
// does not belong here, as loading would fail on the other.
#define ZB_GL_FUNCTIONS(X)                                                 \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, "glActiveTexture")            \
    X(PFNGLATTACHSHADERPROC, AttachShader, "glAttachShader")               \
    X(PFNGLBINDBUFFERPROC, BindBuffer, "glBindBuffer")                     \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, "glBindFramebuffer")     \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, "glBindRenderbuffer")   \
    X(PFNGLBINDTEXTUREPROC, BindTexture, "glBindTexture")                  \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, "glBindVertexArray")      \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, "glBlendFuncSeparate") \
    X(PFNGLBUFFERDATAPROC, BufferData, "glBufferData")                     \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData, "glBufferSubData")            \
    X(PFNGLCLEARPROC, Clear, "glClear")                                    \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, "glCheckFramebufferStatus") \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync, "glClientWaitSync")         \
    X(PFNGLCLEARCOLORPROC, ClearColor, "glClearColor")                     \
    X(PFNGLCOMPILESHADERPROC, CompileShader, "glCompileShader")            \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, "glCreateProgram")            \
    X(PFNGLCREATESHADERPROC, CreateShader, "glCreateShader")               \
    X(PFNGLCULLFACEPROC, CullFace, "glCullFace")                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, "glDeleteBuffers")            \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, "glDeleteFramebuffers") \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, "glDeleteProgram")            \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, "glDeleteRenderbuffers") \
    X(PFNGLDELETESHADERPROC, DeleteShader, "glDeleteShader")               \
    X(PFNGLDELETESYNCPROC, DeleteSync, "glDeleteSync")                     \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, "glDeleteTextures")         \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, "glDeleteVertexArrays") \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, "glDepthFunc")                        \
    X(PFNGLDEPTHMASKPROC, DepthMask, "glDepthMask")                        \
    X(PFNGLDISABLEPROC, Disable, "glDisable")                              \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, "glDrawArrays")                     \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, "glDrawElements")               \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, "glDrawElementsInstanced") \
    X(PFNGLENABLEPROC, Enable, "glEnable")                                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, "glEnableVertexAttribArray") \
    X(PFNGLFENCESYNCPROC, FenceSync, "glFenceSync")                        \
    X(PFNGLFINISHPROC, Finish, "glFinish")                                 \
    X(PFNGLFLUSHPROC, Flush, "glFlush")                                    \
    X(PFNGLFRONTFACEPROC, FrontFace, "glFrontFace")                        \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, "glFramebufferRenderbuffer") \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, "glFramebufferTexture2D") \
    X(PFNGLGENBUFFERSPROC, GenBuffers, "glGenBuffers")                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, "glGenFramebuffers")     \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, "glGenRenderbuffers")   \
    X(PFNGLGENTEXTURESPROC, GenTextures, "glGenTextures")                  \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, "glGenVertexArrays")      \
    X(PFNGLGETERRORPROC, GetError, "glGetError")                           \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, "glGetIntegerv")                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, "glGetProgramInfoLog") \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, "glGetProgramiv")               \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, "glGetShaderInfoLog")   \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, "glGetShaderiv")                  \
    X(PFNGLGETSTRINGPROC, GetString, "glGetString")                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, "glGetUniformLocation") \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, "glLinkProgram")                  \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, "glPixelStorei")                  \
    X(PFNGLREADPIXELSPROC, ReadPixels, "glReadPixels")                     \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, "glRenderbufferStorage") \
    X(PFNGLSCISSORPROC, Scissor, "glScissor")                              \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, "glShaderSource")               \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, "glTexImage2D")                     \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, "glTexParameteri")            \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D, "glTexSubImage2D")            \
    X(PFNGLUNIFORM1FPROC, Uniform1f, "glUniform1f")                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i, "glUniform1i")                        \
    X(PFNGLUNIFORM2FPROC, Uniform2f, "glUniform2f")                        \
    X(PFNGLUNIFORM3FPROC, Uniform3f, "glUniform3f")                        \
    X(PFNGLUNIFORM4FPROC, Uniform4f, "glUniform4f")                        \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, "glUniformMatrix4fv")   \
    X(PFNGLUSEPROGRAMPROC, UseProgram, "glUseProgram")                     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, "glVertexAttribDivisor") \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, "glVertexAttribPointer") \
    X(PFNGLVIEWPORTPROC, Viewport, "glViewport")

namespace zb::gl {

using ProcLoader = void* (*)(const char* name);

// The struct holds plain pointers and owns no OpenGL object, so destroying it frees nothing on the
// driver's side. Users such as FontCache keep a pointer to it and not a copy, so it must stay at
// one address and outlive them. A const reference is enough to draw with, because calling through
// a pointer member does not change the struct. On some platforms the addresses belong to the
// context they were loaded from, so another context needs its own load.
struct GlApi {
// Turns one row into one member: the row for glClear becomes PFNGLCLEARPROC Clear = nullptr. The
// symbol string is not used in this expansion, but the macro must still accept it because each row
// passes three arguments.
#define ZB_GL_DECLARE(type, name, symbol) type name = nullptr;
    // No semicolon follows because each expanded row ends in its own. The helper macro is
    // undefined straight after, so that it does not leak into the files that include this header.
    ZB_GL_FUNCTIONS(ZB_GL_DECLARE)
#undef ZB_GL_DECLARE

    bool es = false;  // an OpenGL ES 3.0 context rather than desktop 3.3 core

    // Loads every entry point through the context's loader; false naming the first missing one.
    bool load(ProcLoader loader, bool esContext, std::string& error);
    // The first lines of every shader: the version and, on ES, default precisions.
    std::string shaderHeader() const;
    // GlRenderer::describe returns this text unchanged, so its wording reaches the callers of that
    // method too.
    std::string describe() const;  // version and renderer, for the log
};

}  // namespace zb::gl
