#pragma once
// Building blocks of the screens made in code: laid-out elements, filled panels and labels. Each
// scene keeps its own palette and composes these.
#include <string>

#include "engine/math.hpp"
#include "engine/ui/text.hpp"

namespace ls {
class GameObject;
class Image;
}  // namespace ls

namespace game::ui {

// A child of `parent` with a RectTransform anchored at `anchor` of the parent, its pivot (default the
// centre) at `position`, of `size`.
ls::GameObject& element(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position,
                        ls::Vec2 size, ls::Vec2 pivot = {0.5f, 0.5f});
// A child covering the whole parent.
ls::GameObject& stretched(ls::GameObject& parent, std::string name);
ls::Image& fill(ls::GameObject& o, ls::Color color, float cornerRadius, bool shadow);
// A bold label on an element of its own.
ls::Text& label(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position, ls::Vec2 size,
                std::string text, float fontSize, ls::Color color,
                ls::TextAlign align = ls::TextAlign::Center, bool outline = false);

}  // namespace game::ui
