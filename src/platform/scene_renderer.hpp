#pragma once
// Draws an engine's 3D state through the Renderer: the first enabled Camera, every enabled
// MeshRenderer of the active objects at its world placement (posed for an animated character),
// the flying shards of fractures, blob shadows, particle billboards and the world-space canvases
// (numbers on blocks, bonus-wall labels); overlay canvases (the stat panel) are left to the screen UI.
// It only reads the core: nothing here changes game state.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/character_pose.hpp"
#include "platform/particle_field.hpp"
#include "platform/renderer.hpp"
#include "platform/text_renderer.hpp"

namespace ls {
class Engine;
class GameObject;
class Canvas;
class FractureDebris;
}  // namespace ls

namespace ls::platform {

struct SceneStats {
    bool camera = false;
    int renderers = 0;
    int particles = 0;
    int labels = 0;
};

class SceneRenderer {
  public:
    SceneRenderer(Renderer& renderer, TextRenderer& text) : renderer_(renderer), text_(text) {}

    // The whole 3D pass for this frame: beginFrame, submits, flushOpaque, world text,
    // flushTransparent. Without a camera only the sky is drawn.
    void draw(Engine& engine, int width, int height);

    // The lens of the engine's camera as the renderer's camera on a screen of `aspect` (width /
    // height); false when no enabled Camera exists.
    static bool findCamera(Engine& engine, float aspect, Camera& out);

    // The active scene's light and air, with what the backend fixes itself.
    static Environment environmentOf(const Engine& engine);
    const SceneStats& stats() const { return stats_; }
    // The world-space canvases marked as overlays that the last draw() met: the screen UI draws them
    // over the 3D view (CanvasPainter::setOverlays).
    const std::vector<GameObject*>& overlays() const { return overlays_; }

  private:
    struct Body {
        const GameObject* object;
        Mat4 matrix;  // extra placement of the whole figure (lean, fall, bob)
        Pose pose;
    };
    MeshId meshFor(const std::string& name);
    const Body* bodyOf(const GameObject& object, const GameObject*& part) const;
    // The shards of one fracture, one instance each.
    void drawDebris(const FractureDebris& debris);
    void drawWorldCanvas(GameObject& root, Canvas& canvas);
    void drawWorldElement(GameObject& object, GameObject& root, float unit, Vec3 right, Vec3 up,
                          Vec3 toViewer);

    Renderer& renderer_;
    TextRenderer& text_;
    std::unordered_map<std::string, MeshId> meshIds_;
    std::vector<Body> bodies_;
    std::vector<Billboard> billboards_;
    std::vector<GameObject*> overlays_;
    SceneStats stats_;
    Vec3 viewer_{};  // the camera's position this frame
    Camera camera_;
};

}  // namespace ls::platform
