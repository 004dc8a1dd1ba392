/*
 * Walks an engine's active objects once per frame and turns their components into submissions to
 * the Renderer and TextRenderer. findCamera() and environmentOf() supply the view and light, the
 * walk queues meshes, shadows, particles and labels, and the flushes at the end of draw() put them
 * on screen. Animated figures are recorded in bodies_ during the same walk, so a figure has to be
 * met before the meshes below it for them to be posed. World canvases are drawn element by element
 * from their root; overlays are only collected.
 */
#include "platform/scene_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animator.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/fracture/fracture_debris.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_effect.hpp"
#include "engine/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace ls::platform {

namespace {

// How far up the hierarchy a mesh may sit below its animated figure and still be posed with it.
constexpr int kBodyDepth = 3;

// Refuses a canvas with an enabled canvas of any mode above it: under a world root,
// drawWorldElement() already reaches the nested one, and accepting it would draw its elements
// twice. `canvas` may be null when this returns false.
bool isWorldCanvasRoot(const GameObject& o, Canvas*& canvas) {
    canvas = o.getComponent<Canvas>();
    if (!canvas || !canvas->enabled() || canvas->renderMode != Canvas::RenderMode::WorldSpace) return false;
    for (GameObject* p = o.parent(); p; p = p->parent())
        if (auto* outer = p->getComponent<Canvas>(); outer && outer->enabled()) return false;
    return true;
}

// A variant picked by the spot's rounded x and z, so a segment copied along the track varies.
const std::string& meshOf(const MeshRenderer& mr, Vec3 at) {
    if (mr.meshVariants.empty()) return mr.mesh;
    // Negative products wrap to large unsigned values, so the remainder is a valid index either
    // way. With three variants, x = 0 and z = 10 give 193496630, remainder 2; z = 11 gives
    // 212846293, remainder 1.
    const auto h =
        std::uint64_t(std::llround(at.x) * 73856093) ^ std::uint64_t(std::llround(at.z) * 19349663);
    return mr.meshVariants[h % mr.meshVariants.size()];
}

}  // namespace

// Falls back to default scene settings when no scene is active. sunDirection and shadowColor are
// not copied, so they keep the values set in the platform Environment.
Environment SceneRenderer::environmentOf(const Engine& engine) {
    static const ls::Environment kDefaults;
    const ls::Environment& scene = engine.activeScene() ? engine.activeScene()->environment : kDefaults;
    Environment env;
    env.skyZenith = scene.skyZenith;
    env.skyHorizon = scene.skyHorizon;
    env.skyAmbient = scene.skyAmbient;
    env.groundAmbient = scene.groundAmbient;
    env.sunColor = scene.sunColor;
    env.fogStart = scene.fogStart;
    env.fogDensity = scene.fogDensity;
    return env;
}

bool SceneRenderer::findCamera(Engine& engine, float aspect, Camera& out) {
    ls::Camera* found = nullptr;
    engine.forEachActive([&](GameObject& o) {
        if (found) return;
        if (auto* c = o.getComponent<ls::Camera>(); c && c->enabled()) found = c;
    });
    if (!found) return false;
    const Transform& t = found->transform();
    out.position = t.position() + found->viewOffset;
    out.rotation = t.rotation();
    out.fovY = std::clamp(found->verticalFieldOfView(aspect), 5.0f, 150.0f);
    out.shiftY = found->lensShift(aspect);
    // A perspective projection needs near above zero and far beyond it. A near clip of 0 and a far
    // clip of 0.5 become 0.01 and 1.01.
    out.nearZ = std::max(0.01f, found->nearClip);
    out.farZ = std::max(out.nearZ + 1, found->farClip);
    return true;
}

// Caches the answer for a name, kNoMesh included, so a mesh has to be registered before its name
// is first asked for.
MeshId SceneRenderer::meshFor(const std::string& name) {
    auto it = meshIds_.find(name);
    if (it != meshIds_.end()) return it->second;
    const MeshId id = renderer_.mesh(name);
    meshIds_.emplace(name, id);
    return id;
}

// Climbs from the object through at most kBodyDepth parents until it meets a figure in bodies_.
// `part` ends as the figure's direct child on that path: for figure > arm > hand, starting at hand
// gives arm, whose name selects the swing angle. The returned pointer goes into bodies_, so it
// holds only until the next push_back.
const SceneRenderer::Body* SceneRenderer::bodyOf(const GameObject& object, const GameObject*& part) const {
    if (bodies_.empty()) return nullptr;
    part = &object;
    const GameObject* o = &object;
    for (int depth = 0; o && depth <= kBodyDepth; ++depth, o = o->parent()) {
        for (const Body& b : bodies_)
            if (b.object == o) return &b;
        if (depth > 0) part = o;  // the child of the figure this mesh hangs under
    }
    return nullptr;
}

void SceneRenderer::draw(Engine& engine, int width, int height) {
    stats_ = {};
    Camera camera;
    stats_.camera = findCamera(engine, height > 0 ? float(width) / float(height) : 1.0f, camera);
    viewer_ = camera.position;
    camera_ = camera;
    renderer_.beginFrame(camera, width, height, environmentOf(engine));
    bodies_.clear();
    overlays_.clear();
    if (!stats_.camera) {
        renderer_.flushOpaque();
        renderer_.flushTransparent();
        return;
    }
    const double now = engine.time().time();

    engine.forEachActive([&](GameObject& o) {
        const Transform& t = o.transform();
        if (auto* animator = o.getComponent<Animator>(); animator && animator->enabled()) {
            PoseInput in;
            in.cyclePhase = animator->cyclePhase();
            in.speed = animator->getFloat(animator->cycleParameter);
            in.gesture = animator->lastGesture();
            in.lastTriggerAge = animator->lastTriggerAge();
            Body b{&o, Mat4::identity(), CharacterPose::compute(in)};
            const Vec3 feet = t.position();
            const Quat lean = Quat::angleAxis(b.pose.bodyPitch, t.rotation() * Vec3::right());
            // Read from right to left: bring the feet to the origin, lean about the figure's own
            // right axis, then put the feet back, raised by the bob. The feet are thus the pivot
            // of the lean.
            b.matrix = Mat4::translation(feet + Vec3{0, b.pose.bob, 0}) * Mat4::rotation(lean) *
                       Mat4::translation(-feet);
            bodies_.push_back(b);
            const Vec3 s = t.lossyScale();
            renderer_.addBlobShadow({feet.x, 0, feet.z}, 0.7f * std::max(std::fabs(s.x), std::fabs(s.z)),
                                    0.45f);
        }
        for (auto* mr : o.getComponents<MeshRenderer>()) {
            if (!mr->enabled() || mr->mesh.empty()) continue;
            const Vec3 p = t.position();
            const MeshId id = meshFor(meshOf(*mr, p));
            if (id == kNoMesh) continue;
            const Vec3 s = t.lossyScale();
            const Material& m = mr->materials().front();
            if (m.color.a <= 0.003f) continue;
            const GameObject* part = nullptr;
            if (const Body* body = bodyOf(o, part)) {
                const float angle = CharacterPose::angleFor(body->pose, CharacterPose::partOf(part->name()));
                // Multiplying on the right turns the part about its own x axis before its world
                // rotation; body->matrix then applies the figure's lean and bob on top.
                const Quat q =
                    angle != 0 ? t.rotation() * Quat::angleAxis(angle, Vec3::right()) : t.rotation();
                renderer_.submit(id, body->matrix * Mat4::trs(p, q, s), m.color, m.emission);
            } else {
                renderer_.submit(id, Mat4::trs(p, t.rotation(), s), m.color, m.emission);
            }
            if (mr->castShadow)
                renderer_.addBlobShadow({p.x, 0, p.z}, 0.55f * std::max(std::fabs(s.x), std::fabs(s.z)),
                                        0.4f);
            ++stats_.renderers;
        }
        if (auto* debris = o.getComponent<FractureDebris>(); debris && debris->enabled()) drawDebris(*debris);
        if (auto* fx = o.getComponent<ParticleEffect>(); fx && fx->enabled() && fx->everPlayed()) {
            billboards_.clear();
            ParticleField::emit(*fx, ParticleField::clockOf(*fx, now), t.position(), fx->creationId(),
                                billboards_);
            const bool glow = fx->shape == ParticleEffect::Shape::Rising;
            for (const Billboard& b : billboards_) renderer_.addParticle(b.position, b.size, b.color, glow);
            stats_.particles += int(billboards_.size());
        }
        Canvas* canvas = nullptr;
        if (isWorldCanvasRoot(o, canvas)) {
            if (canvas->overlay)
                overlays_.push_back(&o);
            else
                drawWorldCanvas(o, *canvas);
        }
    });

    // The order matters: opaque meshes fill the depth buffer, the world text is tested against it
    // without writing depth, and the blended meshes and particles come last.
    renderer_.flushOpaque();
    text_.flushWorld(renderer_.viewProjection());
    renderer_.flushTransparent();
}

// Label and shards fade separately, so either can still show after the other has vanished. Each
// shard is submitted as its own instance and counted as a renderer.
void SceneRenderer::drawDebris(const FractureDebris& debris) {
    if (const FractureDebris::Label* label = debris.label()) {
        const Color c = debris.labelColor();
        if (c.a > 0.003f && !label->text.empty()) {
            // Faces the viewer as it tumbles, so the number stays legible while it flies.
            const Quat roll = Quat::angleAxis(debris.labelRoll(), camera_.forward());
            TextStyle st;
            st.size = debris.labelHeight();
            st.color = c;
            st.align = TextAlign::Center;
            if (label->outline) {
                st.outlinePx = 3.0f;
                st.outlineColor = {0.08f, 0.09f, 0.18f, 0.9f * c.a};
            }
            text_.addWorld(label->text, label->position, roll * camera_.right(), roll * camera_.up(), st);
            ++stats_.labels;
        }
    }
    const Color color = debris.shardColor();
    if (debris.pieces().empty() || color.a <= 0.003f) return;
    const MeshId id = meshFor(FractureDebris::kMesh);
    if (id == kNoMesh) return;
    for (const FractureDebris::Piece& p : debris.pieces())
        renderer_.submit(id, Mat4::trs(p.position, debris.rotationOf(p), Vec3::one() * debris.scaleOf(p)),
                         color);
    stats_.renderers += int(debris.pieces().size());
}

void SceneRenderer::drawWorldCanvas(GameObject& root, Canvas&) {
    const Transform& t = root.transform();
    const Quat q = t.rotation();
    const float unit = std::fabs(t.lossyScale().y);
    if (unit <= 0) return;
    // Canvases face -z of their object: that is the side the labels are read from. Seen from behind
    // (the finish camera looks back along the track) the glyphs turn to face the viewer, so a label
    // never reads mirrored.
    Vec3 right = q * Vec3::right(), toViewer = -(q * Vec3::forward());
    // A negative dot product means the viewer is behind the canvas. Flipping right and toViewer
    // but not up amounts to a half turn about the up axis.
    if (dot(viewer_ - t.position(), toViewer) < 0) {
        right = -right;
        toViewer = -toViewer;
    }
    drawWorldElement(root, root, unit, right, q * Vec3::up(), toViewer);
}

// Draws one element, then its active children. unit and the axes are fixed at the root and passed
// down unchanged, since rectangles are placed by the root's transform alone. Image, slider fill
// and text sit 0.004, 0.008 and 0.012 towards the viewer, so the layers do not fight for depth and
// the text ends in front.
void SceneRenderer::drawWorldElement(GameObject& o, GameObject& root, float unit, Vec3 right, Vec3 up,
                                     Vec3 toViewer) {
    const Transform& rootT = root.transform();
    if (auto* rt = o.getComponent<RectTransform>()) {
        const Rect r = rt->canvasRect();
        const Vec2 c = r.center();
        const Vec3 centre = rootT.transformPoint({c.x, c.y, 0});
        const Quat q = rootT.rotation();
        if (auto* image = o.getComponent<Image>(); image && image->enabled() && image->color.a > 0.003f) {
            const Mat4 m =
                Mat4::trs(centre + toViewer * 0.004f, q, {r.width * unit, r.height * unit, 0.002f});
            renderer_.submit(meshFor("cube"), m, image->color, 1);
        }
        if (auto* slider = o.getComponent<Slider>(); slider && slider->enabled()) {
            const float v = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
            if (v > 0) {
                const float inset = std::min(r.height * 0.2f, 4.0f);
                const float w = (r.width - 2 * inset) * v;
                // Keeps the fill's left edge fixed as it grows. A 100 by 20 rectangle at 0.25 has
                // an inset of 4 and a full width of 92, so w is 23 and the centre moves by -46 +
                // 11.5 = -34.5, leaving the left edge at -46.
                const Vec3 at =
                    centre + right * ((-(r.width - 2 * inset) * 0.5f + w * 0.5f) * unit) + toViewer * 0.008f;
                const Color fill = slider->fillColor.value_or(Color{1, 0.55f, 0.12f, 1});
                renderer_.submit(meshFor("cube"),
                                 Mat4::trs(at, q, {w * unit, (r.height - 2 * inset) * unit, 0.002f}), fill,
                                 1);
            }
        }
        if (auto* text = o.getComponent<Text>();
            text && text->enabled() && !text->text.empty() && text->color.a > 0.003f) {
            TextStyle st;
            st.size = text->fontSize * unit;
            st.color = text->color;
            st.align = TextAlign::Center;
            if (text->outline) {
                st.outlinePx = 3.0f;
                st.outlineColor = {0.08f, 0.09f, 0.18f, 0.9f * text->color.a};
            }
            Vec3 at = centre + toViewer * 0.012f;
            // Numbers grow to five digits and more: shrink a label to its rectangle instead of
            // letting it spill over the neighbouring blocks.
            const float rectW = r.width * unit;
            float k = st.size / text_.atlas().lineHeight(FontAtlas::kBaseSize);
            float textW = text_.measure(text->text, FontAtlas::kBaseSize).x * k;
            if (rectW > 0 && textW > rectW * 0.94f) {
                // With a rectangle 2 wide and text 2.5 wide the limit is 1.88, so the size is
                // scaled by 0.752. textW has to shrink as well because the alignment below uses
                // it.
                const float shrink = rectW * 0.94f / textW;
                st.size *= shrink;
                k *= shrink;
                textW *= shrink;
            }
            if (text->alignment != ls::TextAlign::Center) {
                // World text is laid out centred; move the centre so the edge meets the rectangle's.
                const float half = textW * 0.5f, edge = rectW * 0.5f;
                // Left-aligned text 1 wide in a rectangle 2 wide moves by 0.5 - 1 = -0.5, which
                // puts its left edge at -1, the rectangle's own edge.
                at = at + right * ((text->alignment == ls::TextAlign::Left ? half - edge : edge - half));
            }
            text_.addWorld(text->text, at, right, up, st);
            ++stats_.labels;
        }
    }
    for (Transform* child : o.transform().children()) {
        GameObject& co = child->gameObject();
        if (co.activeInHierarchy() && !co.destroyed()) drawWorldElement(co, root, unit, right, up, toViewer);
    }
}

}  // namespace ls::platform
