#pragma once
// The 3D pass: sky gradient, lit flat-shaded meshes, blob shadows, world-space effects and
// particles, all fogged toward the sky's horizon colour. Callers submit a frame's worth of instances
// between beginFrame() and flush(). The opaque meshes without windows are drawn as one list of the
// faces that can show (lit_faces.hpp), near to far; the buildings and the blended meshes are drawn
// instanced, one draw call per mesh in use.
#include "platform/gl.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/camera.hpp"
#include "platform/frame_hash.hpp"
#include "platform/lit_faces.hpp"
#include "platform/meshes.hpp"
#include "platform/shader_program.hpp"

namespace ls::platform {

using MeshId = int;
constexpr MeshId kNoMesh = -1;

// The sky, light and fog of a frame: the scene's ls::Environment (engine/environment.hpp says what
// each means) plus the sun's direction and the shadows' colour, which the backend fixes itself.
struct Environment {
    Color skyZenith, skyHorizon;
    Vec3 sunDirection = Vec3{-0.45f, 0.8f, -0.55f}.normalized();  // toward the sun, behind the camera
    Color sunColor, skyAmbient, groundAmbient;
    float fogStart = 0, fogDensity = 0;
    Color shadowColor{0.12f, 0.14f, 0.25f};
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int meshesUsed = 0;
    int culled = 0;  // instances left out: wholly outside the view
    int particles = 0;
    int shadows = 0;
};

// Whether a sphere (world centre and radius) can show in the clip space of `viewProj`: false only
// when it lies wholly outside one of the view's six planes.
bool sphereInView(const Mat4& viewProj, Vec3 centre, float radius);

// The lowest height on screen (normalised, -1 bottom .. 1 top) at which any pixel of the view can
// look above the horizon; below it every view ray points down. -1 when the view is rolled or turned
// so far that no such line can be drawn.
float horizonNdcY(const Camera& camera, float aspect);

// A triangle list with its equal corners shared (position, normal and tint alike: the two triangles
// of a flat quad), so each is shaded once: `indices` lists the triangles' corners in their order.
struct SharedCorners {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};
SharedCorners shareCorners(const std::vector<MeshVertex>& triangles);

class Renderer {
  public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and uploads the built-in meshes; needs a current GL context. On a software
    // rasteriser (`software`) the frame is handed to the rasteriser's threads in parts as it is drawn,
    // so they fill the near meshes while the rest is still being sent.
    bool init(GlslDialect dialect, std::string& error, bool software = false);

    // Flat shaded: each triangle is lit once, with its last corner's normal and tint (the built-in
    // meshes give all three corners the same).
    MeshId addMesh(const MeshData& mesh);
    MeshId mesh(std::string_view name) const;

    // Whether a software rasteriser is handed the frame in parts (the default): each part wakes all
    // its threads, which costs CPU for a shorter frame. A frame loop that paces its frames hands them
    // over whole while they fit their step easily.
    void setHandOverInParts(bool inParts) { handOverInParts_ = inParts; }

    // Starts a frame: clears the viewport's colour (to the horizon), depth and stencil.
    void beginFrame(const Camera& camera, int viewportW, int viewportH, const Environment& env);
    // Opaque when colour.a >= 1, else blended after the opaque pass (sorted back to front).
    // `emission` blends from lit (0) to the flat colour (1): auras, markers, the finish line.
    void submit(MeshId mesh, const Mat4& model, Color color, float emission = 0);
    // A soft dark disc on the ground at `ground` (its y is the ground height).
    void addBlobShadow(Vec3 ground, float radius, float strength = 0.45f);
    // A camera-facing billboard; additive ones glow (sparkles, auras), the others cover.
    void addParticle(Vec3 position, float size, Color color, bool additive);

    // Sky, opaque meshes, shadows.
    void flushOpaque();
    // Blended meshes and particles; call after anything else drawn with depth (world text).
    void flushTransparent();
    void flush() {
        flushOpaque();
        flushTransparent();
    }

    const Mat4& viewProjection() const { return viewProj_; }
    const Camera& camera() const { return camera_; }
    const Environment& environment() const { return env_; }
    const RenderStats& stats() const { return stats_; }
    // What this frame drew so far (view, light, instances, shadows, particles), hashed.
    std::uint64_t frameHash() const { return hash_.value(); }

  private:
    struct GpuMesh {
        std::string name;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the corners fit
        Vec3 centre;                         // bounding sphere in the mesh's own space
        float radius = 0;
        WindowGrid windows;  // painted by windowShader_
        FaceMesh faces;      // for the opaque list (meshes without windows)
    };
    struct Instance {
        MeshId mesh;
        float model[16];
        float normal[9];  // columns of the normal matrix, up to a positive scale
        Color color;
        float emission;
        float depth;
    };
    void drawInstances(std::vector<Instance>& list);
    void setMeshUniforms(ShaderProgram& program);

    ShaderProgram meshShader_, windowShader_, litShader_, skyShader_, shadowShader_, particleShader_;
    std::vector<GpuMesh> meshes_;
    std::vector<float> nearestOfMesh_;  // per mesh, this frame's nearest opaque instance (squared)
    std::unordered_map<std::string, MeshId> byName_;
    GLuint instanceVbo_ = 0, shadowVbo_ = 0, shadowVao_ = 0, particleVbo_ = 0, particleVao_ = 0,
           emptyVao_ = 0, litVbo_ = 0, litVao_ = 0;
    bool software_ = false;
    bool handOverInParts_ = true;
    bool inParts() const { return software_ && handOverInParts_; }
    std::vector<Instance> opaque_, transparent_, windowed_;
    std::vector<LitCorner> litCorners_;
    std::vector<float> shadows_, particlesAlpha_, particlesAdd_, scratch_;
    Camera camera_;
    Environment env_;
    Mat4 viewProj_;
    int viewportW_ = 1, viewportH_ = 1;
    RenderStats stats_;
    FrameHash hash_;
};

}  // namespace ls::platform
