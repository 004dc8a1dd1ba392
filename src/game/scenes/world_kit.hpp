#pragma once
// Building blocks of the 3D scene made in code: placed children, meshes, world-space labels, particle
// effects and trigger colliders.
#include <string>

#include "engine/environment.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/particle_effect.hpp"

namespace ls {
class MeshRenderer;
class Text;
}  // namespace ls

namespace game::world {

// A child of `parent` at `local`.
ls::GameObject& child(ls::GameObject& parent, std::string name, ls::Vec3 local = {});
// A child at `local`, scaled by `scale`, drawing `meshName` in `color`.
ls::MeshRenderer& mesh(ls::GameObject& parent, std::string name, const char* meshName, ls::Vec3 local,
                       ls::Vec3 scale, ls::Color color);
// A world-space label: a canvas of `size` canvas units at 1/100 of a world unit each.
ls::Text& label(ls::GameObject& parent, ls::Vec3 local, ls::Vec2 size, const std::string& text,
                float fontSize, ls::Color color);
// The lanes' tinted ground and the four light lines between and beside them, `length` long, centred
// `centreZ` ahead of `parent`.
void track(ls::GameObject& parent, float centreZ, float length);
// The town's light: a bright sky shade (the pastel buildings face the lanes, so many of their faces
// see only the sky) over a warm ground and a soft sun. Fog is each scene's own.
void townLight(ls::Environment& air);
// The runner's blocky figure (head, torso, arms, legs) as children of `parent`, feet at its origin;
// an Animator on `parent` poses it.
void figure(ls::GameObject& parent);
ls::ParticleEffect& effect(ls::GameObject& parent, std::string name, ls::Color color,
                           ls::ParticleEffect::Shape shape, bool looping, ls::Vec3 local = {0, 1, 0});

// `T` (a collider) added to `o` as a trigger.
template <class T>
T& trigger(ls::GameObject& o) {
    auto& c = o.addComponent<T>();
    c.setTrigger(true);
    return c;
}

}  // namespace game::world
