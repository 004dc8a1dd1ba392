#pragma once
// A text label. Disabling the component hides it (the game's "label off").
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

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

    // Shows `prefix` followed by the number (as std::to_string writes it); a label that already
    // reads so is left as it is, so a HUD refreshed every frame formats without allocating.
    void setNumber(std::string_view prefix, std::int64_t value) {
        char buffer[64];
        if (prefix.size() > sizeof buffer - 24) {
            text = std::string(prefix) + std::to_string(value);
            return;
        }
        prefix.copy(buffer, prefix.size());
        char* end = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, value).ptr;
        const std::string_view shown(buffer, std::size_t(end - buffer));
        if (text != shown) text.assign(shown);
    }
};

}  // namespace ls
