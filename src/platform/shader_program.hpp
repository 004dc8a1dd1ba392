#pragma once
// A linked GLSL program. Shader bodies are written once in the common subset of GLSL 3.30 core
// and GLSL ES 3.00; the version line (and, for ES, default precisions) is prepended at load.
#include "platform/gl.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

namespace ls::platform {

enum class GlslDialect { Desktop330, Es300 };

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // The full source for one stage: version line, precision (ES), then the body.
    static std::string source(GlslDialect dialect, std::string_view body);
    // The dialect of the current context (needs a current GL context).
    static GlslDialect currentDialect();

    // Compiles and links; false with the compiler's log in `error`.
    bool build(GlslDialect dialect, std::string_view vertexBody, std::string_view fragmentBody,
               std::string& error);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

  private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace ls::platform
