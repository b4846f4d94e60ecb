/*
 * Compiles a vertex and a fragment source into one linked GL program and remembers its uniform
 * locations by name. build() must succeed before uniform() is called, because the lookup uses the
 * program and GL table stored there.
 */
#include "platform/render/gl/shader.hpp"

#include <vector>

namespace zb::gl {

namespace {

GLuint compile(const GlApi& gl, GLenum kind, const std::string& source, std::string& log) {
    GLuint s = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint length = 0;
    gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // A reported length counts the closing NUL; a length of 0 still gives one zeroed byte, so the
    // log reads as an empty string.
    std::vector<char> buffer(size_t(length > 1 ? length : 1));
    gl.GetShaderInfoLog(s, GLsizei(buffer.size()), nullptr, buffer.data());
    log = buffer.data();
    gl.DeleteShader(s);
    return 0;
}

}  // namespace

Shader::~Shader() {
    if (gl_ && program_) gl_->DeleteProgram(program_);
}

bool Shader::build(const GlApi& gl, std::string_view name, std::string_view vertex,
                   std::string_view fragment, std::string& error) {
    // Kept by address for uniform() and the destructor, so the table must outlive this object.
    gl_ = &gl;
    std::string log;
    GLuint vs = compile(gl, GL_VERTEX_SHADER, gl.shaderHeader() + std::string(vertex), log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER, gl.shaderHeader() + std::string(fragment), log);
    if (!fs) {
        gl.DeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, fs);
    gl.LinkProgram(program_);
    // Attached shaders are only marked here; GL frees them together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    gl.GetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> buffer(size_t(length > 1 ? length : 1));
    gl.GetProgramInfoLog(program_, GLsizei(buffer.size()), nullptr, buffer.data());
    error = std::string(name) + " program: " + buffer.data();
    gl.DeleteProgram(program_);
    // Keeps the destructor from deleting the same program again.
    program_ = 0;
    return false;
}

GLint Shader::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint at = gl_->GetUniformLocation(program_, name);
    // A name without an active uniform is cached as -1 too, which glUniform calls ignore.
    uniforms_.emplace(name, at);
    return at;
}

}  // namespace zb::gl
