#pragma once
// UI roles of components (Component::uiRole).

namespace ls {

enum UiRole : int {
    kUiNone = 0,
    kUiRect,
    kUiImage,
    kUiButton,
    kUiToggle,
    kUiSlider,
    kUiScroll,
    kUiText,
    kUiCanvas
};

}  // namespace ls
