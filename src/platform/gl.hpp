#pragma once
// The OpenGL API the backend draws with. On the desktop libepoxy resolves the entry points of the
// context SDL made (OpenGL 3.3 core or OpenGL ES 3.0); on Android, where ES is the only API, the
// NDK's GLES 3.0 library is linked directly. LANESMASH_GLES3_ONLY compiles the desktop build against
// the GLES 3.0 header the same way, so a call ES 3.0 lacks fails to compile (see CMakeLists.txt). A
// page's WebGL 2 is OpenGL ES 3.0 too (src/web).
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__) || defined(LANESMASH_GLES3_ONLY)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace ls::platform {

// True on a desktop OpenGL context, false on OpenGL ES (needs a current context).
inline bool glIsDesktop() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__) || defined(LANESMASH_GLES3_ONLY)
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// The current context's version as 10 * major + minor: 33 for 3.3, 30 for ES 3.0.
inline int glVersion() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__) || defined(LANESMASH_GLES3_ONLY)
    GLint major = 0, minor = 0;  // left at 0 by an ES 2.0 context, which lacks these queries
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return 10 * major + minor;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace ls::platform
