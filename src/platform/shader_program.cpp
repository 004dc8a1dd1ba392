/*
 * Builds a GLSL program from two shader bodies and keeps its uniform locations. build() prefixes
 * each body for the dialect, compiles both stages, links them and replaces the held program once
 * that has succeeded. uniform() asks the driver once per name and answers from its cache until the
 * next successful build.
 */
#include "platform/shader_program.hpp"

#include <vector>

namespace ls::platform {

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

std::string ShaderProgram::source(GlslDialect dialect, std::string_view body) {
    std::string s =
        dialect == GlslDialect::Desktop330
            ? "#version 330 core\n"
            : "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
    // Restarts the line count, so line numbers in the driver's log refer to the body and not to
    // the prefix.
    s += "#line 1\n";
    s += body;
    return s;
}

GlslDialect ShaderProgram::currentDialect() {
    return glIsDesktop() ? GlslDialect::Desktop330 : GlslDialect::Es300;
}

namespace {

GLuint compile(GLenum stage, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed character, so the buffer reads as an empty string when the driver
        // gives no log.
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool ShaderProgram::build(GlslDialect dialect, std::string_view vertexBody, std::string_view fragmentBody,
                          std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, source(dialect, vertexBody), error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, source(dialect, fragmentBody), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // GL keeps an attached shader until its program goes, so both can be released here whether or
    // not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(prog);
        return false;
    }
    // Reached only after a good link, so a failed rebuild leaves the old program usable. Cached
    // locations belong to the old program and must go with it.
    if (id_) glDeleteProgram(id_);
    id_ = prog;
    uniforms_.clear();
    return true;
}

// A name the program does not use gives -1, which is cached too; GL ignores uniform calls on that
// location.
GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace ls::platform
