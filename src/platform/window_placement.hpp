#pragma once
// Where the window opens: the first launch's size for the display, and a remembered size and position
// brought back onto the displays there are now (a monitor unplugged since, a smaller screen).
#include <optional>
#include <vector>

namespace ls::platform {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct WindowPlacementRequest {
    std::optional<int> x, y;  // unset: centred
    int width = 0, height = 0;
    bool fitToDisplay = true;  // shrink to the display's usable area (a size from the command line is kept)
};

struct WindowPlacementResult {
    std::optional<int> x, y;  // unset: centred on the first display
    int width = 0, height = 0;
};

// 16:9 at two thirds of the usable height (a 4K display gets a 4K-sized window, not 1280x720), no
// wider than nine tenths of it, at least 640x360 where the area allows.
ScreenRect firstWindowSize(const ScreenRect& usable);

// `usable` holds each display's usable bounds, the first display first; an empty list keeps the request.
WindowPlacementResult placeWindow(const WindowPlacementRequest& request,
                                  const std::vector<ScreenRect>& usable);

}  // namespace ls::platform
