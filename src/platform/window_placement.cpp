#include "platform/window_placement.hpp"

#include <algorithm>

namespace ls::platform {

ScreenRect firstWindowSize(const ScreenRect& usable) {
    int h = usable.h * 2 / 3;
    int w = h * 16 / 9;
    if (w > usable.w * 9 / 10) {
        w = usable.w * 9 / 10;
        h = w * 9 / 16;
    }
    if (w < 640 || h < 360) {
        w = std::min(640, usable.w);
        h = std::min(360, usable.h);
    }
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, std::max(w, 1), std::max(h, 1)};
}

WindowPlacementResult placeWindow(const WindowPlacementRequest& request,
                                  const std::vector<ScreenRect>& usable) {
    WindowPlacementResult out{request.x, request.y, request.width, request.height};
    if (usable.empty()) return out;
    if (!request.x || !request.y) {
        out.x = out.y = std::nullopt;
        if (request.fitToDisplay) {
            out.width = std::min(out.width, usable.front().w);
            out.height = std::min(out.height, usable.front().h);
        }
        return out;
    }
    // A remembered position counts while the middle of the window's top edge (where its title bar is)
    // lies on a display; the window then moves, as little as it can, to lie wholly on that display.
    const int px = *request.x + request.width / 2, py = *request.y + 8;
    for (const ScreenRect& d : usable) {
        if (px < d.x || px >= d.x + d.w || py < d.y || py >= d.y + d.h) continue;
        if (request.fitToDisplay) {
            out.width = std::min(out.width, d.w);
            out.height = std::min(out.height, d.h);
        }
        out.x = std::clamp(*request.x, d.x, std::max(d.x, d.x + d.w - out.width));
        out.y = std::clamp(*request.y, d.y, std::max(d.y, d.y + d.h - out.height));
        return out;
    }
    WindowPlacementRequest centred = request;
    centred.x = centred.y = std::nullopt;
    return placeWindow(centred, usable);
}

}  // namespace ls::platform
