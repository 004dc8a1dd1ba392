/*
 * Feeds hand-built SDL events to InputTranslator and checks the two things that come out: pointer
 * events appended to a list, and a result holding keys and window or app signals. The translator
 * remembers the mouse button, the fingers that are down and the stick position between calls, so
 * the order of events within a test matters. Pointer checks mostly go through feed(), while tests
 * that need the result call translate() directly. No window or real device is involved.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/input_translator.hpp"

namespace ls::platform {
namespace {

// The event starts zeroed and only the fields given here are set. SDL_Event is a union, so the
// type decides which member may be read.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL reports touch positions as fractions of the window from 0 to 1, unlike the mouse, which uses
// window points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class InputTranslatorTest : public ::testing::Test {
  protected:
    void SetUp() override { in.setSizes(640, 360, 1280, 720); }  // a HiDPI window: 2 pixels per point
    // Returns only the pointer events of this one call and drops the translator's result.
    std::vector<PointerEvent> feed(const SDL_Event& e) {
        std::vector<PointerEvent> out;
        in.translate(e, out);
        return out;
    }
    InputTranslator in;
};

TEST_F(InputTranslatorTest, LeftMouseIsFingerZeroInDrawablePixels) {
    EXPECT_TRUE(feed(mouseMotion(10, 10)).empty());  // hovering is not a touch
    // Hovering gives no event but still updates the position: 10 points at 2 pixels per point are
    // 20.
    EXPECT_FLOAT_EQ(in.mouseX(), 20);
    auto down = feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].fingerId, 0);
    EXPECT_EQ(down[0].kind, PointerKind::Down);
    EXPECT_FLOAT_EQ(down[0].x, 200);
    EXPECT_FLOAT_EQ(down[0].y, 100);
    auto move = feed(mouseMotion(110, 60));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].kind, PointerKind::Move);
    EXPECT_FLOAT_EQ(move[0].x, 220);
    auto up = feed(mouseButton(SDL_MOUSEBUTTONUP, 110, 60));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, PointerKind::Up);
    // Other buttons and a release without a press are ignored.
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT)).empty());
    // The left button was already released above, so this second release has no press to match.
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONUP, 1, 1)).empty());
}

TEST_F(InputTranslatorTest, MouseEventsSynthesisedFromTouchesAreDropped) {
    // SDL can report a touch a second time as a mouse event marked SDL_TOUCH_MOUSEID. Accepting
    // both would turn one touch into two pointers.
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(feed(mouseMotion(6, 6, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_FALSE(in.mouseDown());
}

TEST_F(InputTranslatorTest, TouchesAreFingersFromOneWithLiftedNumbersReused) {
    auto a = feed(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].fingerId, 1);
    // Fractions scale with the drawable size, not the window size: 0.5 of 1280 is 640 and 0.25 of
    // 720 is 180.
    EXPECT_FLOAT_EQ(a[0].x, 640);
    EXPECT_FLOAT_EQ(a[0].y, 180);
    EXPECT_EQ(feed(finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f))[0].fingerId, 2);
    auto m = feed(finger(SDL_FINGERMOTION, 77, 0.2f, 0.1f));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].fingerId, 2);
    EXPECT_EQ(m[0].kind, PointerKind::Move);
    EXPECT_EQ(feed(finger(SDL_FINGERUP, 1001, 0.5f, 0.25f))[0].kind, PointerKind::Up);
    // Finger 1001 held number 1 and 77 holds 2. Lifting 1001 frees 1, and the new finger 555 takes
    // it instead of 3.
    EXPECT_EQ(feed(finger(SDL_FINGERDOWN, 555, 0.9f, 0.9f))[0].fingerId, 1);
    // Motion or lift of a finger never seen going down means nothing.
    EXPECT_TRUE(feed(finger(SDL_FINGERMOTION, 999, 0.3f, 0.3f)).empty());
    EXPECT_TRUE(feed(finger(SDL_FINGERUP, 999, 0.3f, 0.3f)).empty());
    // Fingers 77 and 555 are still down; the unknown 999 must not change the count.
    EXPECT_EQ(in.activeTouches(), 2);
}

TEST_F(InputTranslatorTest, LosingFocusCancelsEveryPointerThatIsDown) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    feed(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto out = feed(e);
    ASSERT_EQ(out.size(), 2u);
    // The mouse is cancelled before the touches, and each pointer keeps the number it had when it
    // went down.
    EXPECT_EQ(out[0].fingerId, 0);
    EXPECT_EQ(out[1].fingerId, 1);
    for (const auto& p : out) EXPECT_EQ(p.kind, PointerKind::Cancel);
    EXPECT_FALSE(in.mouseDown());
    EXPECT_EQ(in.activeTouches(), 0);
}

TEST_F(InputTranslatorTest, TheAppLifeCycleIsNamedAndLeavingTheScreenLetsGoOfEveryFinger) {
    struct Case {
        Uint32 type;
        bool background, foreground, lowMemory, terminating, cancels;
    };
    const Case cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, true, false, false, false, true},
        {SDL_APP_DIDENTERBACKGROUND, true, false, false, false, true},
        {SDL_APP_WILLENTERFOREGROUND, false, false, false, false, false},  // not in front yet
        {SDL_APP_DIDENTERFOREGROUND, false, true, false, false, false},
        {SDL_APP_LOWMEMORY, false, false, true, false, false},  // still on screen: the finger stays
        {SDL_APP_TERMINATING, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new translator for each case, so a finger left down by one case cannot count in the
        // next.
        InputTranslator t;
        std::vector<PointerEvent> out;
        t.translate(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), out);
        // Drops the finger's Down event, leaving only what the life cycle event itself produces.
        out.clear();
        SDL_Event e{};
        e.type = c.type;
        const auto r = t.translate(e, out);
        EXPECT_EQ(r.background, c.background);
        EXPECT_EQ(r.foreground, c.foreground);
        EXPECT_EQ(r.lowMemory, c.lowMemory);
        EXPECT_EQ(r.terminating, c.terminating);
        EXPECT_EQ(out.size(), c.cancels ? 1u : 0u);
        // The cancelled finger must also be forgotten inside the translator, not just reported as
        // cancelled.
        EXPECT_EQ(t.activeTouches(), c.cancels ? 0 : 1);
    }
}

TEST_F(InputTranslatorTest, KeysWindowAndDpi) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    std::vector<PointerEvent> out;
    EXPECT_TRUE(in.translate(key, out).toggleFullscreen);
    key.key.repeat = 1;
    EXPECT_FALSE(in.translate(key, out).toggleFullscreen);  // holding F11 must not flicker
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(in.translate(quit, out).quit);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    EXPECT_TRUE(in.translate(resize, out).resized);
    // A screen may report no usable DPI, so zero and negative values fall back to 96 while a
    // positive one passes unchanged.
    EXPECT_FLOAT_EQ(InputTranslator::sanitizeDpi(0), 96);
    EXPECT_FLOAT_EQ(InputTranslator::sanitizeDpi(-3), 96);
    EXPECT_FLOAT_EQ(InputTranslator::sanitizeDpi(160), 160);
}

SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// The value is a signed 16-bit number, so a full push is about 32767 to the right and -32768 to
// the left. The pad id 3 was never opened here, yet its movement still counts.
SDL_Event padAxis(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    return e;
}

TEST_F(InputTranslatorTest, KeysBecomeEngineKeysAndAltEnterTogglesFullScreen) {
    std::vector<PointerEvent> out;
    EXPECT_EQ(in.translate(keyDown(SDLK_LEFT), out).key, Key::Left);
    EXPECT_EQ(in.translate(keyDown(SDLK_d), out).key, Key::D);
    EXPECT_EQ(in.translate(keyDown(SDLK_ESCAPE), out).key, Key::Escape);
    EXPECT_EQ(in.translate(keyDown(SDLK_LEFT, KMOD_NONE, 1), out).key, std::nullopt);  // auto-repeat
    // Enter with Alt held is used up by the full-screen switch and must not reach the game as
    // Key::Enter as well; plain Enter below does.
    const auto altEnter = in.translate(keyDown(SDLK_RETURN, KMOD_LALT), out);
    EXPECT_TRUE(altEnter.toggleFullscreen);
    EXPECT_EQ(altEnter.key, std::nullopt);
    EXPECT_EQ(in.translate(keyDown(SDLK_RETURN), out).key, Key::Enter);
    EXPECT_TRUE(in.translate(keyDown(SDLK_F11), out).toggleFullscreen);
    // Key presses must leave the pointer list alone.
    EXPECT_TRUE(out.empty());
}

// One lane per push of the stick: it must come back to the dead zone before the next push counts.
TEST_F(InputTranslatorTest, TheLeftStickIsOnePadPressPerPush) {
    std::vector<PointerEvent> out;
    std::vector<std::optional<Key>> keys;
    // 25000 presses right, and 32767, 15000 and 26000 belong to the same push because 15000 is
    // still outside the dead zone. 2000 is inside it, so -30000 can press left. -9000 does not
    // re-arm the stick, so -26000 adds nothing, but 0 does and 32000 presses right again.
    for (Sint16 v : {3000, 25000, 32767, 15000, 26000, 2000, -30000, -9000, -26000, 0, 32000})
        keys.push_back(in.translate(padAxis(v), out).key);
    const std::vector<std::optional<Key>> expected = {std::nullopt, Key::PadRight, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt,  Key::PadLeft, std::nullopt,
                                                      std::nullopt, std::nullopt,  Key::PadRight};
    EXPECT_EQ(keys, expected);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    EXPECT_EQ(in.translate(button, out).key, Key::PadA);
    button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    EXPECT_EQ(in.translate(button, out).key, Key::PadStart);
    // A pad that cannot be opened, and one unplugged that was never seen: nothing breaks.
    SDL_Event plug{};
    plug.type = SDL_CONTROLLERDEVICEADDED;
    // In SDL2 this field is a device index when a pad is added but an instance id when it is
    // removed.
    plug.cdevice.which = 42;
    in.translate(plug, out);
    plug.type = SDL_CONTROLLERDEVICEREMOVED;
    in.translate(plug, out);
    EXPECT_EQ(in.openControllers(), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(InputTranslatorTest, LosingFocusLiftsTheMouseAndSaysSo) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    std::vector<PointerEvent> out;
    EXPECT_TRUE(in.translate(e, out).focusLost);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, PointerKind::Cancel);
}

}  // namespace
}  // namespace ls::platform
#else
// Keeps the suite visible in builds without the platform code, as a skipped test instead of none.
TEST(InputTranslator, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
