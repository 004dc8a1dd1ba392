#include "platform/renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>

namespace ls::platform {
namespace {

// Fog shared by every lit or blended pass: exp2 beyond a clear zone, toward the horizon colour.
// The density comes premultiplied by sqrt(log2 e), so exp(-d * d) is the cheaper exp2(-d' * d').
// `toCamera` is the point less the camera's position, interpolated per pixel where it must be.
constexpr const char* kFogFn = R"(
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogDensity;
float fogAmount(vec3 toCamera) {
    float d = max(length(toCamera) - uFogStart, 0.0) * uFogDensity;
    return 1.0 - exp2(-d * d);
}
)";

// The meshes are flat shaded (a triangle's three corners share normal and tint), so the light is
// worked out once per corner and the triangle takes it unchanged (flat); only the fog, which
// changes across a face, is left to the pixel.
//
// With WINDOWS (the buildings) the outer walls also carry their windows: each pane is a box
// standing WindowGrid::depth out of the wall, found per pixel by following the view ray from the wall
// back to the panes' front plane. Where the ray crosses that plane is worked out at the corners (it
// is affine across a face), leaving the pixel the pane's test alone. The pane's four sides are lit
// per corner like any face.
constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aTint;
layout(location = 3) in vec4 iM0;  // the model's columns, each with a coordinate of the translation
layout(location = 4) in vec4 iM1;  // in w (the model is affine: its last row is 0 0 0 1)
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iNormal0;  // the normal matrix's columns; iNormal0.w: emission
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
flat out vec4 vColor;
out vec3 vToCamera;
#ifdef WINDOWS
uniform vec4 uWindows;  // columns, rows, the band's bottom and height
uniform float uPaneDepth;
// In cells (one column by one row, from the band's bottom left): where the view ray crosses the
// panes' front plane, and from there to the wall. Both are affine across a face (its distance from
// the camera is the same all over it), so the corners give them exactly.
out vec2 vFront;
out vec2 vToWall;
flat out float vInner;  // 0 on an outer wall, 1 on the other faces
flat out vec3 vLitStart;  // the pane sides facing back along the across axis, forward, down, up
flat out vec3 vLitEnd;
flat out vec3 vLitBelow;
flat out vec3 vLitAbove;
#endif
vec3 lit(vec3 base, vec3 meshNormal) {
    vec3 n = normalize(mat3(iNormal0.xyz, iNormal1, iNormal2) * meshNormal);
    float sun = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    return mix(base * (ambient + uSunColor * sun), base, clamp(iNormal0.w, 0.0, 1.0));
}
void main() {
    vec3 w = mat3(iM0.xyz, iM1.xyz, iM2.xyz) * aPos + vec3(iM0.w, iM1.w, iM2.w);
    vec3 toCamera = w - uCameraPos;
    vToCamera = toCamera;
    vec3 base = aTint * iColor.rgb;
    vColor = vec4(lit(base, aNormal), iColor.a);
#ifdef WINDOWS
    vec3 along = abs(aNormal.z) > 0.5 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 0.0, 1.0);
    float outward = abs(dot(aPos, aNormal));
    bool outer = abs(aNormal.y) < 0.5 && abs(outward - 0.5) < 1e-3;
    // The normal matrix is the inverse transpose times a positive factor, so its transpose takes the
    // world's ray into the mesh's own space: across the wall, up it, outward (below 0 on a face the
    // camera sees).
    vec3 r = transpose(mat3(iNormal0.xyz, iNormal1, iNormal2)) * toCamera;
    vec3 ray = vec3(dot(r, along), r.y, dot(r, aNormal));
    vec2 toCells = vec2(uWindows.x, uWindows.y / uWindows.w);
    vec2 onWall = vec2(dot(aPos, along) + 0.5, aPos.y - uWindows.z) * toCells;
    vToWall = outer ? -ray.xy * (uPaneDepth / min(ray.z, -1e-12)) * toCells : vec2(0.0);
    vFront = onWall - vToWall;
    vInner = outer ? 0.0 : 1.0;
    vLitStart = lit(base, -along);
    vLitEnd = lit(base, along);
    vLitBelow = lit(base, vec3(0.0, -1.0, 0.0));
    vLitAbove = lit(base, vec3(0.0, 1.0, 0.0));
#endif
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

constexpr const char* kMeshFs = R"(
flat in vec4 vColor;
#ifdef FOG_AT_CORNERS
in float vFog;
#else
in vec3 vToCamera;
#endif
out vec4 fragColor;
FOG_FN
#ifdef WINDOWS
in vec2 vFront;
in vec2 vToWall;
flat in float vInner;
flat in vec3 vLitStart;
flat in vec3 vLitEnd;
flat in vec3 vLitBelow;
flat in vec3 vLitAbove;
uniform vec4 uWindows;  // columns, rows, the band's bottom and height
uniform vec3 uPaneTint;
#endif
void main() {
    vec3 c = vColor.rgb;
#ifdef WINDOWS
    if (vInner < 0.5) {
        // In cell units (one column by one row), a pane covers [0.25, 0.75] x [0.3, 0.75] of its
        // cell and stands out of the wall as a box. The ray from the panes' front plane to the wall
        // meets it where it is inside both slabs (the box's extent across and up): from its start,
        // on the pane's front, or else through the side it went in by.
        vec2 front = vFront, d = vToWall;
        vec2 cell = floor(front + d * 0.5);
        vec2 lo = cell + vec2(0.25, 0.3), hi = cell + vec2(0.75, 0.75);
        vec2 across = 1.0 / vec2(abs(d.x) < 1e-6 ? 1e-6 : d.x, abs(d.y) < 1e-6 ? 1e-6 : d.y);
        vec2 t0 = (lo - front) * across, t1 = (hi - front) * across;
        vec2 tIn = min(t0, t1), tOut = max(t0, t1);
        float enter = max(tIn.x, tIn.y);
        if (cell.y >= 0.0 && cell.y < uWindows.y && max(enter, 0.0) <= min(min(tOut.x, tOut.y), 1.0)) {
            vec3 side = tIn.x > tIn.y ? (d.x > 0.0 ? vLitStart : vLitEnd) : (d.y > 0.0 ? vLitBelow : vLitAbove);
            c = (enter < 0.0 ? c : side) * uPaneTint;
        }
    }
#endif
#ifdef FOG_AT_CORNERS
    fragColor = vec4(mix(c, uFogColor, vFog), vColor.a);
#else
    fragColor = vec4(mix(c, uFogColor, fogAmount(vToCamera)), vColor.a);
#endif
}
)";

// The opaque meshes without windows, placed, lit, fogged and culled on the CPU (lit_faces.hpp) and
// drawn as one list of corners in the world. The pixel is the mesh shader's, with the corners' fog
// (FOG_AT_CORNERS) interpolated: the long faces of the road are cut into strips for it (meshes.cpp).
constexpr const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;  // in the world
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aFog;
uniform mat4 uViewProj;
flat out vec4 vColor;
out float vFog;
void main() {
    vFog = aFog;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The view ray is linear across the screen, so the corners give it and the pixel only normalises.
constexpr const char* kSkyVs = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf;
uniform float uShiftY;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDir = uForward + uRight * p.x * uTanHalf.x + uUp * (p.y + uShiftY) * uTanHalf.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float t = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(t, 0.55));
    // The sun's glow, pow(s, 48) by squaring.
    float s = max(dot(dir, uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    c += vec3(1.0, 0.95, 0.8) * (s16 * s16 * s16 * 0.35);
    fragColor = vec4(c, 1.0);
}
)";

// Blob shadows and particles are small, so their fog is taken at the corners.
constexpr const char* kShadowVs = R"(
layout(location = 0) in vec4 iShadow;   // xyz ground point, w radius
layout(location = 1) in float iStrength;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec2 vLocal;
out float vStrength;
FOG_FN
void main() {
    int c = gl_VertexID;
    vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 l = corners[c];
    vLocal = l;
    vec3 w = iShadow.xyz + vec3(l.x * iShadow.w, 0.02, l.y * iShadow.w);
    vStrength = iStrength * (1.0 - fogAmount(w - uCameraPos));
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

constexpr const char* kShadowFs = R"(
in vec2 vLocal;
in float vStrength;
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    if (r >= 1.0) discard;  // the quad's corners: nothing to blend
    fragColor = vec4(uShadowColor, (1.0 - smoothstep(0.25, 1.0, r)) * vStrength);
}
)";

constexpr const char* kParticleVs = R"(
layout(location = 0) in vec4 iPos;    // xyz centre, w size
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCameraPos;
out vec2 vLocal;
out vec4 vColor;
FOG_FN
void main() {
    vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 l = corners[gl_VertexID];
    vLocal = l;
    vec3 w = iPos.xyz + (uCamRight * l.x + uCamUp * l.y) * (iPos.w * 0.5);
    vColor = vec4(iColor.rgb, iColor.a * (1.0 - fogAmount(w - uCameraPos)));
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

constexpr const char* kParticleFs = R"(
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    if (r >= 1.0) discard;
    float a = 1.0 - r;
    a = a * a * (3.0 - 2.0 * a);
    vec3 c = mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.35, r)) * 0.6);
    fragColor = vec4(c, vColor.a * a);
}
)";

std::string withFog(const char* body) {
    std::string s(body);
    const auto at = s.find("FOG_FN");
    if (at != std::string::npos) s.replace(at, 6, kFogFn);
    return s;
}

// The mesh shader of the buildings, which paint their windows.
std::string withWindows(std::string body) {
    return "#define WINDOWS\n" + body;
}

// Per instance, matching kMeshVs: the model's three axes each with a coordinate of its translation,
// the colour, the normal matrix's first column + emission, its other two columns. The model's last
// row (0 0 0 1) is left out: every corner fetches every instance attribute, so each attribute and
// float saved is saved per corner drawn.
struct InstanceAttribute {
    GLint size;
    int offset;  // in floats
};
constexpr std::array<InstanceAttribute, 7> kInstanceLayout{
    {{4, 0}, {4, 4}, {4, 8}, {4, 12}, {4, 16}, {3, 20}, {3, 23}}};
constexpr int kInstanceFloats = 26;
// On a software rasteriser the opaque list is drawn in this many parts, each handed to the
// rasteriser's threads at once (see flushOpaque).
constexpr std::size_t kLitParts = 3;
constexpr GLuint kInstanceAttributes = GLuint(kInstanceLayout.size());
static_assert(kInstanceLayout.back().offset + kInstanceLayout.back().size == kInstanceFloats);

void setVec3(ShaderProgram& p, const char* name, Vec3 v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}
void setColor(ShaderProgram& p, const char* name, Color c) {
    glUniform3f(p.uniform(name), c.r, c.g, c.b);
}
// The fog's uniforms (see kFogFn) and the camera's position.
void setFog(ShaderProgram& p, const Environment& env, Vec3 cameraPos) {
    constexpr float kSqrtLog2E = 1.2011224087864498f;  // exp(-x * x) == exp2(-(x k) * (x k))
    setColor(p, "uFogColor", env.skyHorizon);
    glUniform1f(p.uniform("uFogStart"), env.fogStart);
    glUniform1f(p.uniform("uFogDensity"), env.fogDensity * kSqrtLog2E);
    setVec3(p, "uCameraPos", cameraPos);
}

}  // namespace

bool sphereInView(const Mat4& viewProj, Vec3 centre, float radius) {
    // Each plane is the clip matrix's last row plus or minus one of the others (w +- x, y, z >= 0).
    auto row = [&](int r) {
        return std::array<float, 4>{viewProj.at(r, 0), viewProj.at(r, 1), viewProj.at(r, 2),
                                    viewProj.at(r, 3)};
    };
    const auto w = row(3);
    for (int r = 0; r < 3; ++r) {
        const auto a = row(r);
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n{w[0] + sign * a[0], w[1] + sign * a[1], w[2] + sign * a[2]};
            const float d = w[3] + sign * a[3];
            const float len = n.length();
            if (len <= 0) continue;
            if ((dot(n, centre) + d) / len < -radius) return false;
        }
    }
    return true;
}

float horizonNdcY(const Camera& camera, float aspect) {
    // The sky shader's view ray at (x, y): forward + right x tx + up (y + shift) ty, whose height is
    // linear in x and y; it is zero on the horizon line. The lower of its two ends is the answer.
    const float ty = std::tan(camera.fovY * kDegToRad * 0.5f), tx = ty * aspect;
    const Vec3 f = camera.forward(), r = camera.right(), u = camera.up();
    if (u.y * ty < 1e-4f) return -1;
    float lowest = 1e9f;
    for (float x : {-1.0f, 1.0f})
        lowest = std::min(lowest, -(f.y + r.y * x * tx) / (u.y * ty) - camera.shiftY);
    return std::clamp(lowest, -1.0f, 1.0f);
}

SharedCorners shareCorners(const std::vector<MeshVertex>& triangles) {
    static_assert(sizeof(MeshVertex) == 9 * sizeof(float));
    using Key = std::array<std::uint32_t, 9>;  // the corner's bits: equal only when identical
    std::map<Key, std::uint32_t> seen;
    SharedCorners out;
    out.indices.reserve(triangles.size());
    for (const MeshVertex& v : triangles) {
        Key key;
        std::memcpy(key.data(), &v, sizeof key);
        auto [it, added] = seen.emplace(key, std::uint32_t(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        out.indices.push_back(it->second);
    }
    return out;
}

Renderer::~Renderer() {
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GLuint buffers[] = {instanceVbo_, shadowVbo_, particleVbo_, litVbo_};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {shadowVao_, particleVao_, emptyVao_, litVao_};
    glDeleteVertexArrays(4, vaos);
}

bool Renderer::init(GlslDialect dialect, std::string& error, bool software) {
    software_ = software;
    if (!meshShader_.build(dialect, kMeshVs, withFog(kMeshFs), error) ||
        !windowShader_.build(dialect, withWindows(kMeshVs), withWindows(withFog(kMeshFs)), error) ||
        !litShader_.build(dialect, kLitVs, "#define FOG_AT_CORNERS\n" + withFog(kMeshFs), error) ||
        !skyShader_.build(dialect, kSkyVs, kSkyFs, error) ||
        !shadowShader_.build(dialect, withFog(kShadowVs), kShadowFs, error) ||
        !particleShader_.build(dialect, withFog(kParticleVs), kParticleFs, error)) {
        error = "renderer: " + error;
        return false;
    }
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &shadowVbo_);
    glGenBuffers(1, &particleVbo_);
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &shadowVao_);
    glBindVertexArray(shadowVao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(1, 1);

    static_assert(sizeof(LitCorner) == 8 * sizeof(float));
    glGenBuffers(1, &litVbo_);
    glGenVertexArrays(1, &litVao_);
    glBindVertexArray(litVao_);
    glBindBuffer(GL_ARRAY_BUFFER, litVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitCorner), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LitCorner),
                          reinterpret_cast<void*>(offsetof(LitCorner, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(LitCorner),
                          reinterpret_cast<void*>(offsetof(LitCorner, fog)));

    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);

    for (const MeshData& m : buildAllMeshes()) addMesh(m);
    return true;
}

MeshId Renderer::addMesh(const MeshData& mesh) {
    GpuMesh g;
    g.name = mesh.name;
    g.windows = mesh.windows;
    if (mesh.windows.columns == 0) g.faces = FaceMesh(mesh.vertices);
    const SharedCorners shared = shareCorners(mesh.vertices);
    g.indexCount = GLsizei(shared.indices.size());
    if (!mesh.vertices.empty()) {
        Vec3 lo = mesh.vertices[0].position, hi = lo;
        for (const MeshVertex& v : mesh.vertices) {
            lo = min(lo, v.position);
            hi = max(hi, v.position);
        }
        g.centre = (lo + hi) * 0.5f;
        for (const MeshVertex& v : mesh.vertices)
            g.radius = std::max(g.radius, (v.position - g.centre).length());
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shared.vertices.size() * sizeof(MeshVertex)),
                 shared.vertices.data(), GL_STATIC_DRAW);
    // The index buffer is part of the vertex array's state. Every mesh has far fewer than 65536
    // corners: 16-bit indices halve what the corners' fetch reads.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (shared.vertices.size() <= 0x10000) {
        const std::vector<std::uint16_t> narrow(shared.indices.begin(), shared.indices.end());
        g.indexType = GL_UNSIGNED_SHORT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * sizeof(std::uint16_t)),
                     narrow.data(), GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shared.indices.size() * sizeof(std::uint32_t)),
                     shared.indices.data(), GL_STATIC_DRAW);
    }
    static_assert(sizeof(MeshVertex) == 9 * sizeof(float));
    for (int a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(std::size_t(a) * 3 * sizeof(float)));
    }
    // The per-instance attributes are pointed at the frame's instance buffer at draw time.
    for (GLuint a = 3; a < 3 + kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    const MeshId id = MeshId(meshes_.size());
    auto existing = byName_.find(mesh.name);
    if (existing != byName_.end()) {
        glDeleteVertexArrays(1, &meshes_[size_t(existing->second)].vao);
        glDeleteBuffers(1, &meshes_[size_t(existing->second)].vbo);
        glDeleteBuffers(1, &meshes_[size_t(existing->second)].ibo);
        meshes_[size_t(existing->second)] = g;
        return existing->second;
    }
    meshes_.push_back(g);
    byName_[mesh.name] = id;
    return id;
}

MeshId Renderer::mesh(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? kNoMesh : it->second;
}

void Renderer::beginFrame(const Camera& camera, int viewportW, int viewportH, const Environment& env) {
    camera_ = camera;
    env_ = env;
    viewportW_ = std::max(1, viewportW);
    viewportH_ = std::max(1, viewportH);
    viewProj_ = camera.viewProjection(float(viewportW_) / float(viewportH_));
    opaque_.clear();
    transparent_.clear();
    shadows_.clear();
    particlesAlpha_.clear();
    particlesAdd_.clear();
    stats_ = {};
    hash_.reset();
    hash_.add(viewProj_);
    hash_.add(env_);
    hash_.add(camera_.position);
    // The window asks for no stencil (nothing draws with one). The stencil is cleared with the depth
    // all the same: where a driver gives one anyway, sharing the depth's buffer, clearing the depth
    // alone would make a software rasteriser keep every pixel's stencil (read, mask, write). The
    // colour clears to the horizon, which is the sky wherever
    // the view looks down (see flushOpaque). Cleared here, before the scene is gathered: a software
    // rasteriser handed the clear at once clears its tiles while the frame's instances are collected
    // and placed.
    glViewport(0, 0, viewportW_, viewportH_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(env_.skyHorizon.r, env_.skyHorizon.g, env_.skyHorizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (inParts()) glFlush();
}

void Renderer::submit(MeshId mesh, const Mat4& model, Color color, float emission) {
    if (mesh < 0 || size_t(mesh) >= meshes_.size()) return;
    const Vec3 c0{model.m[0], model.m[1], model.m[2]}, c1{model.m[4], model.m[5], model.m[6]},
        c2{model.m[8], model.m[9], model.m[10]};
    const Vec3 p{model.m[12], model.m[13], model.m[14]};
    // Left out when its bounding sphere is wholly outside the view: a software rasteriser shades every
    // corner of every instance before it clips (the town's buildings behind the camera).
    const GpuMesh& g = meshes_[size_t(mesh)];
    const Vec3 centre = p + c0 * g.centre.x + c1 * g.centre.y + c2 * g.centre.z;
    const float scale = std::max({c0.length(), c1.length(), c2.length()});
    if (!sphereInView(viewProj_, centre, g.radius * scale)) {
        ++stats_.culled;
        return;
    }
    hash_.add(mesh);
    hash_.add(model.m);
    hash_.add(color);
    hash_.add(emission);
    Instance in;
    in.mesh = mesh;
    std::memcpy(in.model, model.m, sizeof(in.model));
    // The inverse transpose of the model's 3x3 (keeps face normals right under non-uniform scale:
    // stretched floors, walls) up to a positive factor: its cofactors, turned over when it mirrors.
    // The shader normalises.
    Vec3 n0 = cross(c1, c2), n1 = cross(c2, c0), n2 = cross(c0, c1);
    if (dot(c0, n0) < 0) {
        n0 = -n0;
        n1 = -n1;
        n2 = -n2;
    }
    const float normal[9] = {n0.x, n0.y, n0.z, n1.x, n1.y, n1.z, n2.x, n2.y, n2.z};
    std::memcpy(in.normal, normal, sizeof(in.normal));
    in.color = color;
    in.emission = emission;
    in.depth = (p - camera_.position).sqrLength();
    (color.a >= 0.999f ? opaque_ : transparent_).push_back(in);
}

void Renderer::addBlobShadow(Vec3 ground, float radius, float strength) {
    hash_.add(ground);
    hash_.add(radius);
    hash_.add(strength);
    shadows_.insert(shadows_.end(), {ground.x, ground.y, ground.z, radius, strength});
}

void Renderer::addParticle(Vec3 p, float size, Color c, bool additive) {
    auto& list = additive ? particlesAdd_ : particlesAlpha_;
    hash_.add(p);
    hash_.add(size);
    hash_.add(c);
    hash_.add(additive ? 1 : 0);
    list.insert(list.end(), {p.x, p.y, p.z, size, c.r, c.g, c.b, c.a});
}

void Renderer::setMeshUniforms(ShaderProgram& p) {
    p.use();
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
    setVec3(p, "uSunDir", env_.sunDirection.normalized());
    setColor(p, "uSunColor", env_.sunColor);
    setColor(p, "uSkyAmbient", env_.skyAmbient);
    setColor(p, "uGroundAmbient", env_.groundAmbient);
    setFog(p, env_, camera_.position);
}

void Renderer::drawInstances(std::vector<Instance>& list) {
    if (list.empty()) return;
    scratch_.clear();
    scratch_.reserve(list.size() * kInstanceFloats);
    for (const Instance& in : list) {
        const float* m = in.model;
        const float* n = in.normal;
        const float packed[kInstanceFloats] = {
            m[0],       m[1],       m[2],       m[12],        // x axis, x of the translation
            m[4],       m[5],       m[6],       m[13],        // y axis, y
            m[8],       m[9],       m[10],      m[14],        // z axis, z
            in.color.r, in.color.g, in.color.b, in.color.a,   //
            n[0],       n[1],       n[2],       in.emission,  //
            n[3],       n[4],       n[5],                     //
            n[6],       n[7],       n[8]};
        scratch_.insert(scratch_.end(), packed, packed + kInstanceFloats);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Orphan the old store so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data());
    setMeshUniforms(windowShader_);
    setMeshUniforms(meshShader_);  // leaves it in use
    const ShaderProgram* inUse = &meshShader_;
    size_t i = 0;
    int lastMesh = -1;
    while (i < list.size()) {
        size_t j = i + 1;
        while (j < list.size() && list[j].mesh == list[i].mesh) ++j;
        const GpuMesh& m = meshes_[size_t(list[i].mesh)];
        ShaderProgram& program = m.windows.columns > 0 ? windowShader_ : meshShader_;
        if (&program != inUse) {
            program.use();
            inUse = &program;
        }
        if (&program == &windowShader_) {
            const WindowGrid& wg = m.windows;
            glUniform4f(program.uniform("uWindows"), float(wg.columns), float(wg.rows), wg.bottom,
                        wg.top - wg.bottom);
            setVec3(program, "uPaneTint", wg.tint);
            glUniform1f(program.uniform("uPaneDepth"), wg.depth);
        }
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t base = i * kInstanceFloats * sizeof(float);
        for (GLuint a = 0; a < kInstanceAttributes; ++a) {
            const InstanceAttribute& at = kInstanceLayout[a];
            glVertexAttribPointer(3 + a, at.size, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                                  reinterpret_cast<void*>(base + std::size_t(at.offset) * sizeof(float)));
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, m.indexType, nullptr, GLsizei(j - i));
        ++stats_.drawCalls;
        if (list[i].mesh != lastMesh) ++stats_.meshesUsed;
        lastMesh = list[i].mesh;
        i = j;
    }
    stats_.instances += int(list.size());
    glBindVertexArray(0);
}

void Renderer::flushOpaque() {
    // The frame was cleared in beginFrame.
    glViewport(0, 0, viewportW_, viewportH_);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    // Meshes. Faces are wound clockwise as seen from outside (the left-handed world keeps clip
    // space unmirrored, so outward normals by the right-hand rule show as clockwise).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Near to far, so the depth test rejects hidden pixels before they are shaded: a software
    // rasteriser pays for every shaded pixel. The meshes without windows go as one list of the faces
    // that can show a pixel, placed and lit here (lit_faces.hpp); the buildings, whose windows the
    // pixel paints, are drawn instanced after them, one draw per mesh.
    windowed_.clear();
    litCorners_.clear();
    std::erase_if(opaque_, [this](const Instance& in) {
        if (meshes_[size_t(in.mesh)].windows.columns == 0) return false;
        windowed_.push_back(in);
        return true;
    });
    std::sort(opaque_.begin(), opaque_.end(), [](const Instance& a, const Instance& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.mesh < b.mesh;
    });
    const FaceLight light{env_.sunDirection.normalized(), env_.sunColor, env_.skyAmbient, env_.groundAmbient};
    const FaceView view{camera_.position,  viewProj_,     float(viewportW_),
                        float(viewportH_), env_.fogStart, env_.fogDensity};
    nearestOfMesh_.assign(meshes_.size(), std::numeric_limits<float>::max());
    for (const Instance& in : opaque_) {
        appendFacingTriangles(meshes_[size_t(in.mesh)].faces, in.model, in.normal, in.color, in.emission,
                              light, view, litCorners_);
        if (nearestOfMesh_[size_t(in.mesh)] == std::numeric_limits<float>::max()) ++stats_.meshesUsed;
        nearestOfMesh_[size_t(in.mesh)] = std::min(nearestOfMesh_[size_t(in.mesh)], in.depth);
    }
    stats_.instances += int(opaque_.size());
    if (!litCorners_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, litVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(litCorners_.size() * sizeof(LitCorner)), litCorners_.data(),
                     GL_STREAM_DRAW);
        setMeshUniforms(litShader_);
        glBindVertexArray(litVao_);
        // A software rasteriser fills nothing until it is handed the frame so far (a flush): in parts,
        // its threads fill the near faces while the far ones and the buildings are still being sent,
        // and the thread that draws spends less on each part than on the whole list at once.
        const std::size_t triangles = litCorners_.size() / 3, parts = inParts() ? kLitParts : 1;
        for (std::size_t p = 0; p < parts; ++p) {
            const std::size_t from = triangles * p / parts * 3, to = triangles * (p + 1) / parts * 3;
            if (to == from) continue;
            glDrawArrays(GL_TRIANGLES, GLint(from), GLsizei(to - from));
            ++stats_.drawCalls;
            if (inParts()) glFlush();
        }
        glBindVertexArray(0);
    }
    for (const Instance& in : windowed_)
        nearestOfMesh_[size_t(in.mesh)] = std::min(nearestOfMesh_[size_t(in.mesh)], in.depth);
    std::sort(windowed_.begin(), windowed_.end(), [this](const Instance& a, const Instance& b) {
        const float na = nearestOfMesh_[size_t(a.mesh)], nb = nearestOfMesh_[size_t(b.mesh)];
        if (na != nb) return na < nb;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.depth < b.depth;
    });
    drawInstances(windowed_);
    if (inParts()) glFlush();

    // Sky: a single triangle at the far plane, drawn after the meshes so it fills only the pixels they
    // left (depth test on, no writes). Drawn first it was mostly painted over. The blob shadows come
    // after it: one that reaches past the floor's edge blends over the sky.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyShader_.use();
    const float aspect = float(viewportW_) / float(viewportH_);
    const float t = std::tan(camera_.fovY * kDegToRad * 0.5f);
    setVec3(skyShader_, "uRight", camera_.right());
    setVec3(skyShader_, "uUp", camera_.up());
    setVec3(skyShader_, "uForward", camera_.forward());
    glUniform2f(skyShader_.uniform("uTanHalf"), t * aspect, t);
    glUniform1f(skyShader_.uniform("uShiftY"), camera_.shiftY);
    setColor(skyShader_, "uZenith", env_.skyZenith);
    setColor(skyShader_, "uHorizon", env_.skyHorizon);
    setVec3(skyShader_, "uSunDir", env_.sunDirection.normalized());
    // Below the horizon the sky is the horizon's colour the clear left (its gradient starts at the
    // horizon, and the sun's glow cannot reach that far down while the sun is 30 degrees up or more),
    // so the sky is drawn only over the rows above the horizon line.
    const Vec3 sun = env_.sunDirection.normalized();
    int skyFrom = 0;
    if (sun.y >= 0.5f) {
        const float y = horizonNdcY(camera_, aspect);
        skyFrom = std::clamp(int(std::floor((y + 1) * 0.5f * float(viewportH_))) - 1, 0, viewportH_);
    }
    if (skyFrom < viewportH_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, skyFrom, viewportW_, viewportH_ - skyFrom);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);

    // Blob shadows: blended over the ground, no depth writes.
    if (!shadows_.empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -4);
        shadowShader_.use();
        glUniformMatrix4fv(shadowShader_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
        setColor(shadowShader_, "uShadowColor", env_.shadowColor);
        setFog(shadowShader_, env_, camera_.position);
        glBindVertexArray(shadowVao_);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadows_.size() * sizeof(float)), shadows_.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(shadows_.size() / 5));
        ++stats_.drawCalls;
        stats_.shadows = int(shadows_.size() / 5);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
}

void Renderer::flushTransparent() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    if (!transparent_.empty()) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glDepthMask(GL_FALSE);
        std::stable_sort(transparent_.begin(), transparent_.end(),
                         [](const Instance& a, const Instance& b) { return a.depth > b.depth; });
        drawInstances(transparent_);
    }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    auto drawParticles = [&](std::vector<float>& list, bool additive) {
        if (list.empty()) return;
        glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        particleShader_.use();
        glUniformMatrix4fv(particleShader_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
        setVec3(particleShader_, "uCamRight", camera_.right());
        setVec3(particleShader_, "uCamUp", camera_.up());
        setFog(particleShader_, env_, camera_.position);
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(float)), list.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(list.size() / 8));
        ++stats_.drawCalls;
        stats_.particles += int(list.size() / 8);
    };
    drawParticles(particlesAlpha_, false);
    drawParticles(particlesAdd_, true);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace ls::platform
