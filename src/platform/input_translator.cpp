/*
 * Sorts each SDL event into a small Result and, for mouse and finger events, pointer events
 * appended to the caller's list. Mouse positions are scaled by the ratios setSizes stores and
 * finger positions by its drawable size, so it has to run again after a size change and before the
 * next pointer event. Controllers are opened and closed by the same event stream and kept by
 * joystick instance id; a second map under that id turns stick movement into single presses.
 * Losing focus, going to the background and terminating cancel the held pointers through the same
 * list.
 */
#include "platform/input_translator.hpp"

#include <algorithm>

namespace ls::platform {

void InputTranslator::configureHints() {
    // translate also drops events marked SDL_TOUCH_MOUSEID, so a touch still counts once where
    // this hint has no effect.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

float InputTranslator::displayDpi(int displayIndex) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(displayIndex, &ddpi, &hdpi, &vdpi) != 0) return 96.0f;
    // The diagonal figure is preferred, the horizontal one stands in when it is 0. With 0 and 160
    // the result is 160; with both 0, sanitizeDpi turns the 0 into 96.
    return sanitizeDpi(ddpi > 0 ? ddpi : hdpi);
}

void InputTranslator::setSizes(int windowW, int windowH, int drawableW, int drawableH) {
    // At least one pixel each way, so finger positions never scale by zero while a window reports
    // no size.
    drawableW_ = std::max(1, drawableW);
    drawableH_ = std::max(1, drawableH);
    // A 1280 wide window with a 2560 wide drawable gives 2, so a mouse at x 100 lands on pixel
    // 200. A window width of 0 falls back to 1 instead of dividing by zero.
    scaleX_ = windowW > 0 ? float(drawableW_) / float(windowW) : 1.0f;
    scaleY_ = windowH > 0 ? float(drawableH_) / float(windowH) : 1.0f;
}

InputTranslator::~InputTranslator() {
    // Each map entry holds exactly one reference, so one close per entry balances the opens. This
    // has to happen before SDL_Quit.
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

namespace {

// Matches keycodes, not scancodes, so A is the key that types A in the user's layout.
std::optional<Key> keyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_p:
            return Key::P;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        default:
            return std::nullopt;
    }
}

// The D-pad gives the same PadLeft and PadRight as a push of the left stick in translate.
std::optional<Key> buttonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::PadRight;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::PadB;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::PadStart;
        default:
            return std::nullopt;
    }
}

}  // namespace

InputTranslator::Result InputTranslator::translate(const SDL_Event& e, std::vector<PointerEvent>& out) {
    Result r;
    switch (e.type) {
        case SDL_QUIT:
            r.quit = true;
            break;
        case SDL_KEYDOWN: {
            // Without this a held F11 would flip fullscreen over and over.
            if (e.key.repeat) break;
            const SDL_Keycode sym = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // Alt with Enter only toggles fullscreen; it is not reported as Enter too, which could
            // trigger something in the game.
            if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)))
                r.toggleFullscreen = true;
            else
                r.key = keyOf(sym);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Opened by device index; SDL reports the same pad again for pads present at start.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // This event carries a device index, while removal, button and axis events carry
                // the instance id, so the id is the key.
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (controllers_.count(id))
                    SDL_GameControllerClose(pad);  // already open: drop the extra reference
                else
                    controllers_[id] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            // Done even when no pad was found, because axis events make these entries, not the
            // open.
            stickSide_.erase(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            r.key = buttonOf(e.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
            // The first motion of a pad creates its entry as 0, not pushed.
            int& side = stickSide_[e.caxis.which];
            const int v = e.caxis.value;
            // Two thresholds keep a trembling stick from repeating. The values 21000, 15000,
            // 21000, 5000, 21000 give PadRight at the first and the last only: 5000 is inside the
            // dead zone and arms the stick again.
            if (side == 0 && (v >= kStickPush || v <= -kStickPush)) {
                side = v > 0 ? 1 : -1;
                r.key = side > 0 ? Key::PadRight : Key::PadLeft;
            } else if (side != 0 && v > -kStickDeadZone && v < kStickDeadZone) {
                side = 0;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                r.resized = true;
            // A press that loses its window would otherwise stay down for ever.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pointers_.cancelAll(out);
                r.focusLost = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) r.focusGained = true;
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointers_.mouseLeft();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            pointers_.cancelAll(out);  // no finger comes back up on a screen the app has left
            r.background = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            r.foreground = true;
            break;
        case SDL_APP_LOWMEMORY:
            r.lowMemory = true;
            break;
        case SDL_APP_TERMINATING:
            pointers_.cancelAll(out);
            r.terminating = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointers_.mouseButton(e.type == SDL_MOUSEBUTTONDOWN, float(e.button.x) * scaleX_,
                                  float(e.button.y) * scaleY_, out);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointers_.mouseMove(float(e.motion.x) * scaleX_, float(e.motion.y) * scaleY_, out);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL negates the wheel under natural scrolling and marks it flipped; negating again
            // restores up as positive.
            r.wheelLines = float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives fingers as fractions of the window, so they take the drawable size and not
            // the mouse's scale: 0.5 of 1280 is 640. The clamp holds a drag past the edge at the
            // border.
            const float x = std::clamp(e.tfinger.x, 0.0f, 1.0f) * float(drawableW_);
            const float y = std::clamp(e.tfinger.y, 0.0f, 1.0f) * float(drawableH_);
            const PointerKind kind = e.type == SDL_FINGERDOWN     ? PointerKind::Down
                                     : e.type == SDL_FINGERMOTION ? PointerKind::Move
                                                                  : PointerKind::Up;
            pointers_.touch(kind, e.tfinger.fingerId, x, y, out);
            break;
        }
        default:
            break;
    }
    return r;
}

}  // namespace ls::platform
