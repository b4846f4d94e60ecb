#pragma once
// A linked shader program with its uniform locations looked up by name once.

#include <map>
#include <string>
#include <string_view>

#include "platform/render/gl/gl_api.hpp"

namespace zb::gl {

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links; false with the driver's message, prefixed with `name`.
    bool build(const GlApi& gl, std::string_view name, std::string_view vertex,
               std::string_view fragment, std::string& error);
    void use() const { gl_->UseProgram(program_); }
    GLint uniform(const char* name);  // -1 for a uniform the compiler dropped
    GLuint id() const { return program_; }

private:
    const GlApi* gl_ = nullptr;
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace zb::gl
