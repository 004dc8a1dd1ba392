#pragma once
// Building blocks of the screens made in code: the screen canvas, laid-out elements, filled panels,
// labels and buttons. Layout is in canvas units of the reference resolution, measured from each
// element's anchor in its parent (y up). Each scene keeps its own palette and composes these.
#include <string>

#include "engine/math.hpp"
#include "engine/ui/text.hpp"

namespace ls {
class Button;
class GameObject;
class Image;
class Scene;
}  // namespace ls

namespace game {
class ScreenFade;
struct Preferences;
}  // namespace game

namespace game::ui {

// Every screen canvas of the game lays out a 720x1280 portrait screen.
inline constexpr ls::Vec2 kReferenceResolution{720, 1280};
inline constexpr ls::Vec2 kCentre{0.5f, 0.5f};

// A root "Canvas" covering the screen, drawn over lower sorting orders.
ls::GameObject& screenCanvas(ls::Scene& scene, int sortingOrder = 0);
// A child of `parent` with a RectTransform anchored at `anchor` of the parent, its pivot (default the
// centre) at `position`, of `size`.
ls::GameObject& element(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position,
                        ls::Vec2 size, ls::Vec2 pivot = kCentre);
// A child covering the whole parent.
ls::GameObject& stretched(ls::GameObject& parent, std::string name);
ls::Image& fill(ls::GameObject& o, ls::Color color, float cornerRadius, bool shadow);
// A bold label on an element of its own.
ls::Text& label(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position, ls::Vec2 size,
                std::string text, float fontSize, ls::Color color,
                ls::TextAlign align = ls::TextAlign::Center, bool outline = false);
// A rounded, shadowed button with a white caption filling it (none when `caption` is empty); the
// caller binds its click.
ls::Button& button(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position,
                   ls::Vec2 size, std::string caption, ls::Color color, float cornerRadius, float fontSize);

// A veil over everything (never taking a press) that fades the scene in and dips when one of
// the windows the caller hands to the result's `watched` opens or closes, gently where the session's
// comfort options ask for it.
ScreenFade& screenFade(ls::Scene& scene, const Preferences* preferences);

}  // namespace game::ui
