#pragma once
// A filled panel: colour, rounded corners and an optional drop shadow.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

class Image : public Behaviour<Image> {
  public:
    int uiRole() const override { return kUiImage; }
    Color color = Color::white();
    float cornerRadius = 0;
    bool shadow = false;
    // Blocks clicks to what lies below it.
    bool raycastTarget = true;
    // Optional second colour for a vertical gradient (top); alpha 0 means a flat fill.
    Color gradientTop = Color::clear();
    // Above 0: drawn as a soft frame this many canvas units deep inside its rectangle, strongest at
    // the edge, instead of a fill (a flash of the screen's edges).
    float edgeGlow = 0;
};

}  // namespace ls
