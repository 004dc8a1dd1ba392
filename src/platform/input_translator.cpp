#include "platform/input_translator.hpp"

#include <algorithm>

namespace ls::platform {

void InputTranslator::configureHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

float InputTranslator::displayDpi(int displayIndex) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(displayIndex, &ddpi, &hdpi, &vdpi) != 0) return 96.0f;
    return sanitizeDpi(ddpi > 0 ? ddpi : hdpi);
}

void InputTranslator::setSizes(int windowW, int windowH, int drawableW, int drawableH) {
    drawableW_ = std::max(1, drawableW);
    drawableH_ = std::max(1, drawableH);
    scaleX_ = windowW > 0 ? float(drawableW_) / float(windowW) : 1.0f;
    scaleY_ = windowH > 0 ? float(drawableH_) / float(windowH) : 1.0f;
}

int InputTranslator::fingerFor(std::int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [k, v] : fingers_)
            if (v == id) {
                taken = true;
                ++id;
                break;
            }
    }
    fingers_[sdlFinger] = id;
    return id;
}

void InputTranslator::cancelAll(std::vector<PointerEvent>& out) {
    if (mouseDown_) out.push_back({0, mouseX_, mouseY_, PointerKind::Cancel});
    mouseDown_ = false;
    for (auto& [sdl, id] : fingers_) {
        auto p = lastTouch_[id];
        out.push_back({id, p.first, p.second, PointerKind::Cancel});
    }
    fingers_.clear();
    lastTouch_.clear();
}

InputTranslator::Result InputTranslator::translate(const SDL_Event& e, std::vector<PointerEvent>& out) {
    Result r;
    switch (e.type) {
        case SDL_QUIT:
            r.quit = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) r.toggleFullscreen = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                r.resized = true;
            // A press that loses its window would otherwise stay down for ever.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelAll(out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseX_ = float(e.button.x) * scaleX_;
            mouseY_ = float(e.button.y) * scaleY_;
            if (e.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
                mouseDown_ = true;
                out.push_back({0, mouseX_, mouseY_, PointerKind::Down});
            } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
                mouseDown_ = false;
                out.push_back({0, mouseX_, mouseY_, PointerKind::Up});
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseX_ = float(e.motion.x) * scaleX_;
            mouseY_ = float(e.motion.y) * scaleY_;
            if (mouseDown_) out.push_back({0, mouseX_, mouseY_, PointerKind::Move});
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            r.wheelLines = float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const float x = std::clamp(e.tfinger.x, 0.0f, 1.0f) * float(drawableW_);
            const float y = std::clamp(e.tfinger.y, 0.0f, 1.0f) * float(drawableH_);
            const int id = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;  // motion or lift of a finger we never saw go down
            if (e.type == SDL_FINGERDOWN) {
                out.push_back({id, x, y, PointerKind::Down});
            } else if (e.type == SDL_FINGERMOTION) {
                out.push_back({id, x, y, PointerKind::Move});
            } else {
                out.push_back({id, x, y, PointerKind::Up});
                fingers_.erase(e.tfinger.fingerId);
                lastTouch_.erase(id);
                break;
            }
            lastTouch_[id] = {x, y};
            break;
        }
        default:
            break;
    }
    return r;
}

}  // namespace ls::platform
