#pragma once
// A text label. Disabling the component hides it (the game's "label off").
#include <string>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

enum class TextAlign { Left, Center, Right };

class Text : public Behaviour<Text> {
  public:
    int uiRole() const override { return kUiText; }
    std::string text;
    Color color = Color::black();
    float fontSize = 32;  // canvas units (world units on world-space canvases)
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    // A dark outline behind the glyphs, for labels over the 3D scene.
    bool outline = false;
};

}  // namespace ls
