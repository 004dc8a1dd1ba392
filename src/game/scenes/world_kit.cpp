/*
 * Places meshes, labels, the track, the hero's figure and particle effects in the 3D world. Each
 * piece is a new object made by child() under the given parent, so its position is local and it
 * moves and turns with that parent. The lighting function is the exception: it creates nothing and
 * writes colours into the environment it is given.
 */
#include "game/scenes/world_kit.hpp"

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace game::world {

ls::GameObject& child(ls::GameObject& parent, std::string name, ls::Vec3 local) {
    ls::GameObject& o = parent.engine().createObject(std::move(name), &parent);
    o.transform().setLocalPosition(local);
    return o;
}

ls::MeshRenderer& mesh(ls::GameObject& parent, std::string name, const char* meshName, ls::Vec3 local,
                       ls::Vec3 scale, ls::Color color) {
    ls::GameObject& o = child(parent, std::move(name), local);
    o.transform().setLocalScale(scale);
    return o.addComponent<ls::MeshRenderer>(meshName, color);
}

ls::Text& label(ls::GameObject& parent, ls::Vec3 local, ls::Vec2 size, const std::string& text,
                float fontSize, ls::Color color) {
    ls::GameObject& canvasObject = child(parent, "Label", local);
    // At this scale 100 canvas units span one world unit, provided the parents are unscaled: a
    // size of {200, 100} gives a label 2 wide and 1 high.
    canvasObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    auto& canvas = canvasObject.addComponent<ls::Canvas>();
    canvas.renderMode = ls::Canvas::RenderMode::WorldSpace;
    canvasObject.addComponent<ls::RectTransform>().setSize(size);
    ls::GameObject& textObject = child(canvasObject, "Text");
    textObject.addComponent<ls::RectTransform>().stretch();
    auto& t = textObject.addComponent<ls::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

void track(ls::GameObject& parent, float centreZ, float length) {
    // A cool grey-blue tint with light lane lines: the white blocks and their shards stand out on it.
    mesh(parent, "Ground", "floor", {0, 0, centreZ}, {12, 1, length}, {0.66f, 0.71f, 0.8f});
    for (float x : {-4.5f, -1.5f, 1.5f, 4.5f})
        mesh(parent, "LaneLine", "laneLine", {x, 0.001f, centreZ}, {0.12f, 1, length}, {0.9f, 0.92f, 0.96f});
}

// Leaves the fog as it is, so a scene can set its own.
void townLight(ls::Environment& air) {
    air.skyAmbient = {0.84f, 0.87f, 0.93f};
    air.groundAmbient = {0.62f, 0.6f, 0.6f};
    air.sunColor = {0.4f, 0.38f, 0.34f};
}

void figure(ls::GameObject& parent) {
    const ls::Color skin{1, 0.86f, 0.72f}, outfit{0.15f, 0.55f, 1}, trousers{0.25f, 0.25f, 0.32f};
    const ls::Vec3 one = ls::Vec3::one();
    // The parts stand around the parent's origin, with arms and legs mirrored in x.
    mesh(parent, "Head", "head", {0, 1.3f, 0}, one, skin);
    mesh(parent, "Torso", "torso", {0, 0.7f, 0}, one, outfit);
    mesh(parent, "ArmL", "arm", {-0.42f, 1.25f, 0}, one, outfit);
    mesh(parent, "ArmR", "arm", {0.42f, 1.25f, 0}, one, outfit);
    mesh(parent, "LegL", "leg", {-0.15f, 0.66f, 0}, one, trousers);
    mesh(parent, "LegR", "leg", {0.15f, 0.66f, 0}, one, trousers);
}

ls::ParticleEffect& effect(ls::GameObject& parent, std::string name, ls::Color color,
                           ls::ParticleEffect::Shape shape, bool looping, ls::Vec3 local) {
    auto& fx = child(parent, std::move(name), local).addComponent<ls::ParticleEffect>();
    fx.color = color;
    fx.shape = shape;
    fx.looping = looping;
    return fx;
}

}  // namespace game::world
