#include "platform/game_view.hpp"

#include <algorithm>

#include "engine/ads/ad_network.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace ls::platform {

bool GameView::init(GlslDialect dialect, PreparedFonts fonts, bool software, std::string& error,
                    std::string& warning) {
    return renderer_.init(dialect, error, software) &&
           text_.init(dialect, std::move(fonts), error, warning) && ui_.init(dialect, error);
}

void GameView::placeColumn(int w, int h) {
    screenW_ = std::max(1, w * 16 > h * 9 ? (h * 9 + 8) / 16 : w);
    screenX_ = (w - screenW_) / 2;
}

void GameView::render(Engine& engine, int w, int h, std::optional<Vec2> mouse) {
    // The frame's layout ran before update(); lay out again so panels opened and labels placed
    // since then are drawn where they are now (world-space canvases are laid out only here).
    engine.ui().layout();
    scene_.draw(engine, w, h);
    canvas_.setOverlays(scene_.overlays(), renderer_.viewProjection());
    ui_.begin(w, h);
    // Hover only where a mouse is (not under an ad); the UI's own hit test says what is on top.
    const GameObject* hovered = nullptr;
    if (mouse && !ads::AdNetwork::instance().showing())
        hovered = engine.ui().hitTest({mouse->x - float(screenX_), float(h) - mouse->y});
    canvas_.setHovered(hovered);
    canvas_.draw(engine, float(screenX_), screenW_, w, h, engine.input().safeAreaTop());
    if (auto shown = ads::AdNetwork::instance().showing()) ad_.draw(ui_, *shown, w, h);
    ui_.flush();
}

bool GameView::route(Engine& engine, const std::vector<PointerEvent>& pointers, float wheelLines,
                     const std::vector<Key>& keys, int w, int h, Vec2 mouse) {
    Input& in = engine.input();
    const float fh = float(h);
    if (ads::AdNetwork::instance().showing()) {
        for (int f : held_) in.touchCancel(f);  // the ad took the screen from under the finger
        held_.clear();
        bool closeRequested = false;
        for (const PointerEvent& p : pointers)
            if (ad_.pointer(p, w, h) && ads::AdNetwork::instance().requestClose()) closeRequested = true;
        return closeRequested;
    }
    ad_.reset();
    for (Key k : keys) in.keyDown(k);
    for (const PointerEvent& p : pointers) {
        const Vec2 at{p.x - float(screenX_), fh - p.y};
        switch (p.kind) {
            case PointerKind::Down:
                in.touchDown(p.fingerId, at);
                held_.insert(p.fingerId);
                break;
            case PointerKind::Move:
                if (held_.count(p.fingerId)) in.touchMove(p.fingerId, at);
                break;
            case PointerKind::Up:
                if (held_.erase(p.fingerId)) in.touchUp(p.fingerId, at);
                break;
            case PointerKind::Cancel:
                if (held_.erase(p.fingerId)) in.touchCancel(p.fingerId);
                break;
        }
    }
    if (wheelLines != 0) in.scroll({mouse.x - float(screenX_), fh - mouse.y}, wheelLines);
    return false;
}

}  // namespace ls::platform
