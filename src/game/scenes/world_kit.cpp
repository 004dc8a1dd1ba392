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

ls::ParticleEffect& effect(ls::GameObject& parent, std::string name, ls::Color color,
                           ls::ParticleEffect::Shape shape, bool looping, ls::Vec3 local) {
    auto& fx = child(parent, std::move(name), local).addComponent<ls::ParticleEffect>();
    fx.color = color;
    fx.shape = shape;
    fx.looping = looping;
    return fx;
}

}  // namespace game::world
