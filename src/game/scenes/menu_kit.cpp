/*
 * Builds the pieces of a menu screen out of the UI kit and the engine's camera, and looks up
 * sounds in the sound bank. The functions keep no state of their own; the objects they make belong
 * to the scene or parent passed in.
 */
#include "game/scenes/menu_kit.hpp"

#include <utility>

#include "engine/audio_listener.hpp"
#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/scene.hpp"
#include "engine/ui/image.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/scenes/ui_kit.hpp"
#include "game/sound/sound_bank.hpp"

namespace game::menu {

ls::GameObject& card(ls::GameObject& parent, std::string name, ls::Vec2 position, ls::Vec2 size) {
    ls::GameObject& o = ui::element(parent, std::move(name), ui::kCentre, position, size);
    ui::fill(o, kCard, kCardRadius, true);
    return o;
}

ls::GameObject& screenCanvas(ls::Scene& scene, bool backdrop) {
    ls::GameObject& o = ui::screenCanvas(scene);
    if (!backdrop) return o;
    // Made before anything else on the canvas, because later siblings are drawn over earlier ones.
    ls::GameObject& sky = ui::stretched(o, "Background");
    auto& image = ui::fill(sky, kSkyBottom, 0, false);
    image.gradientTop = kSkyTop;
    image.raycastTarget = false;
    return o;
}

void camera(ls::Scene& scene, bool facingHero) {
    ls::GameObject& o = scene.createObject("Main Camera");
    o.setTag(tags::kMainCamera);
    o.transform().setLocalPosition({0, 1, -10});
    // Replaces the default position above: 6 units before the origin instead of 10, with a tilt.
    if (facingHero) {
        o.transform().setLocalPosition({0, 1.6f, -6});
        o.transform().setRotation(ls::Quat::euler(10.4f, 0, 0));
    }
    o.addComponent<ls::Camera>();
    o.addComponent<ls::AudioListener>();
}

ls::AudioClipPtr clip(const char* name) {
    return SoundBank::get().clip(name);
}

}  // namespace game::menu
