#include "platform/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ls::platform {
namespace {

// Fog shared by every lit or blended pass: exp2 beyond a clear zone, toward the horizon colour.
constexpr const char* kFogFn = R"(
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogDensity;
uniform vec3 uCameraPos;
float fogAmount(vec3 world) {
    float d = max(distance(world, uCameraPos) - uFogStart, 0.0) * uFogDensity;
    return clamp(1.0 - exp(-d * d), 0.0, 1.0);
}
)";

constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aTint;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iExtra;  // x: emission (0 lit .. 1 unlit glow)
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out float vEmission;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Inverse transpose keeps face normals right under non-uniform scale (stretched floors, walls).
    vNormal = transpose(inverse(mat3(m))) * aNormal;
    vColor = vec4(aTint, 1.0) * iColor;
    vEmission = iExtra.x;
    gl_Position = uViewProj * w;
}
)";

constexpr const char* kMeshFs = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in float vEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 fragColor;
FOG_FN
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient + uSunColor * sun);
    c = mix(c, vColor.rgb, clamp(vEmission, 0.0, 1.0));
    c = mix(c, uFogColor, fogAmount(vWorld));
    fragColor = vec4(c, vColor.a);
}
)";

constexpr const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf;
uniform float uShiftY;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + uRight * vNdc.x * uTanHalf.x + uUp * (vNdc.y + uShiftY) * uTanHalf.y);
    float t = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(t, 0.55));
    float glow = pow(max(dot(dir, uSunDir), 0.0), 48.0);
    c += vec3(1.0, 0.95, 0.8) * glow * 0.35;
    fragColor = vec4(c, 1.0);
}
)";

constexpr const char* kShadowVs = R"(
layout(location = 0) in vec4 iShadow;   // xyz ground point, w radius
layout(location = 1) in float iStrength;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
out vec3 vWorld;
void main() {
    int c = gl_VertexID;
    vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 l = corners[c];
    vLocal = l;
    vStrength = iStrength;
    vec3 w = iShadow.xyz + vec3(l.x * iShadow.w, 0.02, l.y * iShadow.w);
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

constexpr const char* kShadowFs = R"(
in vec2 vLocal;
in float vStrength;
in vec3 vWorld;
uniform vec3 uShadowColor;
out vec4 fragColor;
FOG_FN
void main() {
    float r = length(vLocal);
    float a = (1.0 - smoothstep(0.25, 1.0, r)) * vStrength;
    a *= 1.0 - fogAmount(vWorld);
    fragColor = vec4(uShadowColor, a);
}
)";

constexpr const char* kParticleVs = R"(
layout(location = 0) in vec4 iPos;    // xyz centre, w size
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vLocal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 l = corners[gl_VertexID];
    vLocal = l;
    vColor = iColor;
    vec3 w = iPos.xyz + (uCamRight * l.x + uCamUp * l.y) * (iPos.w * 0.5);
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

constexpr const char* kParticleFs = R"(
in vec2 vLocal;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
FOG_FN
void main() {
    float r = length(vLocal);
    if (r > 1.0) discard;
    float a = 1.0 - r;
    a = a * a * (3.0 - 2.0 * a);
    vec3 c = mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.35, r)) * 0.6);
    fragColor = vec4(c, vColor.a * a * (1.0 - fogAmount(vWorld)));
}
)";

std::string withFog(const char* body) {
    std::string s(body);
    const auto at = s.find("FOG_FN");
    if (at != std::string::npos) s.replace(at, 6, kFogFn);
    return s;
}

constexpr int kInstanceFloats = 24;  // mat4 + colour + extra (emission)

void setVec3(ShaderProgram& p, const char* name, Vec3 v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}
void setColor(ShaderProgram& p, const char* name, Color c) {
    glUniform3f(p.uniform(name), c.r, c.g, c.b);
}

}  // namespace

Renderer::~Renderer() {
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    }
    GLuint buffers[] = {instanceVbo_, shadowVbo_, particleVbo_};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {shadowVao_, particleVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
}

bool Renderer::init(GlslDialect dialect, std::string& error) {
    if (!meshShader_.build(dialect, kMeshVs, withFog(kMeshFs), error) ||
        !skyShader_.build(dialect, kSkyVs, kSkyFs, error) ||
        !shadowShader_.build(dialect, kShadowVs, withFog(kShadowFs), error) ||
        !particleShader_.build(dialect, kParticleVs, withFog(kParticleFs), error)) {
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
    g.vertexCount = GLsizei(mesh.vertices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    static_assert(sizeof(MeshVertex) == 9 * sizeof(float));
    for (int a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(std::size_t(a) * 3 * sizeof(float)));
    }
    // The per-instance attributes are pointed at the frame's instance buffer at draw time.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    const MeshId id = MeshId(meshes_.size());
    auto existing = byName_.find(mesh.name);
    if (existing != byName_.end()) {
        glDeleteVertexArrays(1, &meshes_[size_t(existing->second)].vao);
        glDeleteBuffers(1, &meshes_[size_t(existing->second)].vbo);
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
}

void Renderer::submit(MeshId mesh, const Mat4& model, Color color, float emission) {
    if (mesh < 0 || size_t(mesh) >= meshes_.size()) return;
    Instance in;
    in.mesh = mesh;
    std::memcpy(in.model, model.m, sizeof(in.model));
    in.color = color;
    in.emission = emission;
    const Vec3 p{model.m[12], model.m[13], model.m[14]};
    in.depth = (p - camera_.position).sqrLength();
    (color.a >= 0.999f ? opaque_ : transparent_).push_back(in);
}

void Renderer::addBlobShadow(Vec3 ground, float radius, float strength) {
    shadows_.insert(shadows_.end(), {ground.x, ground.y, ground.z, radius, strength});
}

void Renderer::addParticle(Vec3 p, float size, Color c, bool additive) {
    auto& list = additive ? particlesAdd_ : particlesAlpha_;
    list.insert(list.end(), {p.x, p.y, p.z, size, c.r, c.g, c.b, c.a});
}

void Renderer::setMeshUniforms() {
    ShaderProgram& p = meshShader_;
    p.use();
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
    setVec3(p, "uSunDir", env_.sunDirection.normalized());
    setColor(p, "uSunColor", env_.sunColor);
    setColor(p, "uSkyAmbient", env_.skyAmbient);
    setColor(p, "uGroundAmbient", env_.groundAmbient);
    setColor(p, "uFogColor", env_.skyHorizon);
    glUniform1f(p.uniform("uFogStart"), env_.fogStart);
    glUniform1f(p.uniform("uFogDensity"), env_.fogDensity);
    setVec3(p, "uCameraPos", camera_.position);
}

void Renderer::drawInstances(std::vector<Instance>& list) {
    if (list.empty()) return;
    scratch_.clear();
    scratch_.reserve(list.size() * kInstanceFloats);
    for (const Instance& in : list) {
        scratch_.insert(scratch_.end(), in.model, in.model + 16);
        scratch_.insert(scratch_.end(),
                        {in.color.r, in.color.g, in.color.b, in.color.a, in.emission, 0, 0, 0});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Orphan the old store so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data());
    setMeshUniforms();
    size_t i = 0;
    int lastMesh = -1;
    while (i < list.size()) {
        size_t j = i + 1;
        while (j < list.size() && list[j].mesh == list[i].mesh) ++j;
        const GpuMesh& m = meshes_[size_t(list[i].mesh)];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t base = i * kInstanceFloats * sizeof(float);
        for (GLuint a = 0; a < 6; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                                  reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, m.vertexCount, GLsizei(j - i));
        ++stats_.drawCalls;
        if (list[i].mesh != lastMesh) ++stats_.meshesUsed;
        lastMesh = list[i].mesh;
        i = j;
    }
    stats_.instances += int(list.size());
    glBindVertexArray(0);
}

void Renderer::flushOpaque() {
    glViewport(0, 0, viewportW_, viewportH_);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    // Sky: a single triangle over the screen, no depth.
    glDisable(GL_DEPTH_TEST);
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
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    // Meshes. Faces are wound clockwise as seen from outside (the left-handed world keeps clip
    // space unmirrored, so outward normals by the right-hand rule show as clockwise).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const Instance& a, const Instance& b) { return a.mesh < b.mesh; });
    drawInstances(opaque_);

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
        setColor(shadowShader_, "uFogColor", env_.skyHorizon);
        glUniform1f(shadowShader_.uniform("uFogStart"), env_.fogStart);
        glUniform1f(shadowShader_.uniform("uFogDensity"), env_.fogDensity);
        setVec3(shadowShader_, "uCameraPos", camera_.position);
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
        setColor(particleShader_, "uFogColor", env_.skyHorizon);
        glUniform1f(particleShader_.uniform("uFogStart"), env_.fogStart);
        glUniform1f(particleShader_.uniform("uFogDensity"), env_.fogDensity);
        setVec3(particleShader_, "uCameraPos", camera_.position);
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
