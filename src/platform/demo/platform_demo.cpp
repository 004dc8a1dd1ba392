// A test scene for the desktop backend: the track, walls of numbered blocks, the runner, items,
// effects and a HUD, so the look can be judged (and screenshotted) without the game.
//   lanesmash_platform_demo [--screenshot FILE] [--frames N] [--frame-stats] [--no-vsync] [--game-camera]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_translator.hpp"
#include "platform/mixer.hpp"
#include "platform/renderer.hpp"
#include "platform/text_renderer.hpp"
#include "platform/ui_painter.hpp"
#include "platform/window.hpp"

using namespace ls;
using namespace ls::platform;

namespace {

struct Options {
    std::string screenshot;
    // Frames to draw before exiting; -1 runs until the window is closed. A count also freezes the
    // scene's clock and turns vsync off, whatever the vsync option says.
    int frames = -1;
    bool frameStats = false;
    bool vsync = true;
    bool gameCamera = false;  // the game's follow camera instead of the wider overview
};

// Fills the options from the command line. An unknown argument, or an option that needs a value
// but comes last, ends in the usage text and false.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            // atoi() gives 0 for text that is not a number, so such a value, like zero or a
            // negative one, ends up as one frame.
            o.frames = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--game-camera") {
            o.gameCamera = true;
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--screenshot FILE] [--frames N] [--frame-stats] [--no-vsync] [--game-camera]\n",
                argv[0]);
            return false;
        }
    }
    // A screenshot needs a run that ends, so without an explicit count it is taken after three
    // frames.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 3;
    return true;
}

// Maps 0..255 channels to 0..1 with full alpha; values outside that range are not clamped.
Color rgb(int r, int g, int b) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1};
}

// Synthesizes the sound of the start button, so the demo needs no audio file: 13230 samples, which
// is 0.3 s at 44100 Hz.
std::shared_ptr<AudioClip> chime() {
    auto c = std::make_shared<AudioClip>();
    c->name = "chime";
    c->sampleRate = 44100;
    const int n = 44100 * 3 / 10;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / 44100.0f;
        const float f = 660.0f + 660.0f * t / 0.3f;
        // Because f itself grows with t, the phase is quadratic and the heard pitch climbs faster
        // than f: it goes from 660 Hz to about 1980 Hz while f ends at 1320. The exponential
        // lowers the level from 0.4 to about 0.03 by the end, so the cut-off is hardly heard.
        c->samples.push_back(0.4f * std::sin(2 * kPi * f * t) * std::exp(-t * 9.0f));
    }
    return c;
}

// Fills one frame of the 3D world: meshes, shadows and particles go to the renderer, world labels
// to the text renderer. It flushes neither; main() does that in the order the blending needs. Both
// are held by reference and must outlive the scene.
class DemoScene {
  public:
    DemoScene(Renderer& r, TextRenderer& text) : r_(r), text_(text) {
        for (const char* n :
             {"cube",          "block", "floor",     "laneLine", "checker", "buildingTower", "buildingStep",
              "buildingHouse", "arch",  "itemPower", "itemHeal", "itemBig", "bonusWall",     "head",
              "torso",         "arm",   "leg",       "shard",    "disc",    "sphere"})
            ids_.push_back(r.mesh(n));
    }

    // Everything is placed from t (seconds) and loop indices, with no random numbers or state
    // carried over, so the same t gives the same scene. The camera passed in is overwritten and
    // must be set before beginFrame() receives it.
    void draw(float t, Camera& cam, int w, int h, bool gameCamera) {
        const Vec3 player{0, 0, 0};
        if (gameCamera) {
            // The game's follow camera: behind and above, looking down the track.
            cam.position = player + Vec3{0, 6, -4.5f};
            cam.rotation = Quat::angleAxis(30, Vec3::right());
        } else {
            // Further back and flatter, so the sky, the fog and the finish are in view too.
            cam.position = player + Vec3{0, 6.5f, -10.5f};
            cam.rotation = Quat::angleAxis(17, Vec3::right());
        }
        cam.fovY = 60;
        Environment env;
        r_.beginFrame(cam, w, h, env);

        // Ground and track.
        put("floor", {0, -0.35f, 150}, {}, {400, 1, 420}, rgb(170, 222, 160));
        // The track lies 0.35 above the surrounding ground, so the two surfaces do not compete for
        // the same depth. The side strips' centres come from 9.2 / 2 + 0.5 / 2 = 4.85, which puts
        // them against the track's edges.
        put("floor", {0, 0, 150}, {}, {9.2f, 1, 400}, rgb(246, 240, 232));
        put("floor", {-4.85f, 0.06f, 150}, {}, {0.5f, 1.2f, 400}, rgb(255, 150, 120));
        put("floor", {4.85f, 0.06f, 150}, {}, {0.5f, 1.2f, 400}, rgb(255, 150, 120));
        for (float x : {-1.5f, 1.5f}) put("laneLine", {x, 0, 150}, {}, {0.09f, 1, 400}, rgb(214, 210, 222));

        // Background buildings in muted pastels, repeated along the track.
        const Color pastel[] = {rgb(255, 205, 178), rgb(181, 214, 242), rgb(204, 190, 240),
                                rgb(255, 228, 160), rgb(176, 226, 204), rgb(245, 190, 210)};
        const char* kinds[] = {"buildingTower", "buildingStep", "buildingHouse"};
        for (int i = 0; i < 24; ++i)
            for (int side = -1; side <= 1; side += 2) {
                const int k = (i * 7 + (side > 0 ? 3 : 0)) % 3;
                // The 9 keeps the left side's operand positive, since % of a negative number would
                // be negative. For i = 0 the left building gets 4 + 6 % 4 = 6 and the right one 4
                // + 12 % 4 = 4; sizes stay within 4 to 7.
                const float s = 4.0f + float((i * 5 + side * 3 + 9) % 4);
                // The distance from the middle varies from 17 to 24.5 in steps of 2.5, which keeps
                // the rows from looking like straight walls.
                const float x = float(side) * (17.0f + float((i * 3) % 4) * 2.5f);
                put(kinds[k], {x, -0.3f, -6.0f + float(i) * 11.0f},
                    Quat::angleAxis(float(side) * 90 + 90, Vec3::up()), {s, s * (k == 0 ? 1.4f : 1.0f), s},
                    pastel[(i + (side > 0 ? 2 : 0)) % 6]);
            }

        // Three walls, 20 apart: one weak white block (black number), two black ones (white numbers).
        const int weakLane[3] = {1, 0, 2};
        // Indexed by wall, like the lanes above. The first wall's weak block is the broken one, so
        // that wall shows two black blocks of 45, and the white numbers to be seen are 12 and 16
        // on the next two.
        const int weakHp[3] = {8, 12, 16};
        const int strongHp[3] = {45, 80, 120};
        for (int wIdx = 0; wIdx < 3; ++wIdx) {
            const float z = 10.0f + 20.0f * float(wIdx);
            for (int lane = 0; lane < 3; ++lane) {
                // Lane centres are -3, 0 and 3; the lane lines drawn earlier at -1.5 and 1.5 fall
                // midway between them.
                const float x = -3.0f + 3.0f * float(lane);
                const bool weak = lane == weakLane[wIdx];
                if (wIdx == 0 && lane == 1) continue;  // broken: its pieces fly below
                put("block", {x, 1.4f, z}, {}, {2.8f, 2.8f, 1.0f},
                    weak ? rgb(255, 255, 255) : rgb(28, 28, 32));
                TextStyle st;
                st.size = 1.25f;
                st.color = weak ? Color::black() : Color::white();
                // The block is 1 deep, so its near face is at z - 0.5. The extra 0.005 lifts the
                // number just off that face; on the same plane the two would flicker.
                text_.addWorld(std::to_string(weak ? weakHp[wIdx] : strongHp[wIdx]), {x, 1.45f, z - 0.505f},
                               {1, 0, 0}, {0, 1, 0}, st);
            }
        }
        // The centre block of the first wall just burst: shards tumbling outward, fading.
        for (int i = 0; i < 18; ++i) {
            // Steps of 2.399 radians are about 137 degrees, so successive shards land far apart
            // and the 18 of them do not line up in spokes.
            const float a = float(i) * 2.399f;
            const float rr = 0.6f + 0.08f * float(i % 5);
            const Vec3 p{std::cos(a) * rr * 1.8f, 1.2f + std::sin(a * 1.7f) * 1.0f + 0.3f,
                         9.4f - float(i % 4) * 0.35f};
            // Each shard turns 120 degrees a second and starts 40 degrees after the one before, so
            // they do not tumble in unison.
            const Quat q = Quat::angleAxis(t * 120 + float(i) * 40, Vec3{0.3f, 1, 0.5f});
            const float s = 0.35f + 0.12f * float(i % 3);
            put("shard", p, q, {s, s, s}, i % 3 ? rgb(40, 40, 44) : rgb(90, 90, 96));
        }
        for (int i = 0; i < 24; ++i) {
            const float a = float(i) * 0.9f;
            r_.addParticle({std::cos(a) * 1.7f, 1.3f + std::sin(a * 1.3f) * 1.2f, 9.0f}, 0.45f,
                           {1.0f, 0.55f, 0.1f, 0.9f}, true);
        }

        // The runner, mid-stride.
        const float swing = std::sin(t * 9.0f) * 32.0f;
        const float sc = 1.35f;
        // Pivots are given in the runner's unscaled units and multiplied by sc here: a hip at 0.66
        // ends up at 0.891. The mesh is placed with its origin on the pivot and turns about it, so
        // limbs swing from the joint.
        auto limb = [&](const char* mesh, Vec3 pivot, float deg, Color c) {
            put(mesh, player + pivot * sc, Quat::angleAxis(deg, Vec3::right()), {sc, sc, sc}, c);
        };
        // The absolute value makes the body rise twice per swing. At t = 0.35, the clock used with
        // a frame count, the sine is about -0.008, so the bob is nearly zero and the limbs hang
        // almost straight.
        const float bob = std::fabs(std::sin(t * 9.0f)) * 0.06f;
        limb("leg", {-0.13f, 0.66f + bob, 0}, swing, rgb(40, 60, 140));
        limb("leg", {0.13f, 0.66f + bob, 0}, -swing, rgb(40, 60, 140));
        limb("torso", {0, 0.64f + bob, 0}, 0, rgb(255, 120, 40));
        limb("head", {0, 1.26f + bob, 0}, 0, rgb(255, 220, 185));
        // Each arm takes the opposite sign of the leg on its side, as in a natural run.
        limb("arm", {-0.41f, 1.18f + bob, 0}, -swing, rgb(255, 120, 40));
        limb("arm", {0.41f, 1.18f + bob, 0}, swing, rgb(255, 120, 40));
        r_.addBlobShadow(player, 0.9f, 0.5f);

        // Items: bob, spin, blob shadow, aura.
        struct Item {
            const char* mesh;
            Vec3 at;
            float size;
            Color color, aura;
        };
        const Item items[] = {{"itemPower", {3, 1.3f, 4.5f}, 1.2f, rgb(235, 40, 40), {1, 0.2f, 0.15f, 0.6f}},
                              {"itemHeal", {-3, 1.3f, 5.5f}, 1.4f, rgb(40, 200, 80), {0.2f, 1, 0.3f, 0.6f}},
                              {"itemBig", {0, 1.7f, 20}, 1.8f, rgb(255, 200, 30), {1, 0.85f, 0.2f, 0.7f}}};
        for (const Item& it : items) {
            // Only the item bobs, by 0.15 either way; its blob shadow below keeps y = 0 and so
            // stays on the ground.
            const Vec3 p = it.at + Vec3{0, std::sin(t * 2.5f) * 0.15f, 0};
            put(it.mesh, p, Quat::angleAxis(t * 60.0f + 25.0f, Vec3::up()), {it.size, it.size, it.size},
                it.color);
            r_.addBlobShadow({p.x, 0, p.z}, it.size * 0.55f, 0.4f);
            for (int i = 0; i < 10; ++i) {
                const float a = float(i) / 10.0f * 2 * kPi + t;
                // Height within the aura as a fraction that wraps every 1 / 0.8 = 1.25 s. The 0.37
                // per particle spreads the ten over the whole rise.
                const float rise = std::fmod(t * 0.8f + float(i) * 0.37f, 1.0f);
                Color c = it.aura;
                // Alpha reaches zero at the top, which hides the jump when the particle wraps back
                // to the bottom.
                c.a *= 1.0f - rise;
                r_.addParticle(p + Vec3{std::cos(a) * 0.8f, rise * 1.4f - 0.6f, std::sin(a) * 0.8f}, 0.35f, c,
                               true);
            }
        }

        // Finish: checkered line and arch; then the coloured bonus walls.
        const float finish = 62;
        put("checker", {0, 0, finish}, {}, {9.2f, 1, 2.2f}, Color::white());
        put("arch", {0, 0, finish}, {}, {10.6f, 7.5f, 3}, rgb(255, 90, 90));
        const Color bonus[] = {{1, 0.196f, 0}, {1, 0.922f, 0.016f}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            // The spacing equals the 6-long floor pieces, so these join without gaps. They are
            // lifted by 0.01 to keep them from flickering against the track underneath.
            const float z = 76.0f + float(i) * 6.0f;
            put("floor", {0, 0.01f, z}, {}, {9.2f, 1, 6}, {1, 0.43f, 0.05f});
            put("bonusWall", {0, 2.0f, z}, {}, {8.6f, 4, 1}, bonus[i]);
            TextStyle st;
            st.size = 2.0f;
            st.color = Color::white();
            text_.addWorld("X" + std::to_string(i + 1), {0, 2.0f, z - 0.16f}, {1, 0, 0}, {0, 1, 0}, st);
        }

        // A label above the runner, facing the camera.
        TextStyle label;
        label.size = 0.42f;
        label.color = Color::white();
        label.outlinePx = 2.5f;
        label.outlineColor = {0.1f, 0.1f, 0.2f, 0.9f};
        // Taking the camera's right and up axes as the text's own makes the label face the viewer;
        // the numbers on the walls use the world axes instead and lie flat on their blocks.
        text_.addWorld("HP: 100", player + Vec3{0, 2.95f, 0}, cam.right(), cam.up(), label);
        // A few combo sparkles rising around the runner.
        for (int i = 0; i < 14; ++i) {
            const float a = float(i) * 1.7f + t * 2;
            const float rise = std::fmod(t * 0.6f + float(i) * 0.23f, 1.0f);
            r_.addParticle(player + Vec3{std::cos(a) * 0.9f, rise * 2.4f, std::sin(a) * 0.9f}, 0.18f,
                           {1, 1, 0.7f, 1 - rise}, true);
        }
    }

  private:
    // The mesh is looked up by name on each call, which keeps the scene code short.
    void put(const char* mesh, Vec3 p, Quat q, Vec3 s, Color c) {
        r_.submit(r_.mesh(mesh), Mat4::trs(p, q, s), c);
    }

    Renderer& r_;
    TextRenderer& text_;
    std::vector<MeshId> ids_;
};

// The 2D overlay and the little state that lasts between frames: the volume, the switch and a drag
// in progress. The rectangle helpers serve both the drawing here and the click tests in main(), so
// what is seen and what reacts stay in the same place.
struct Hud {
    float volume = 0.6f;
    // Where the switch's knob is drawn, 0 for off to 1 for on; it trails behind toggleOn.
    float toggleT = 1;
    bool toggleOn = true;
    bool dragging = false;

    // Measured from the bottom right in drawable pixels. The button ends at h - 274, leaving 24 px
    // above the rank panel, which starts at h - 250.
    PxRect button(int w, int h) const { return {float(w) - 250, float(h) - 350, 226, 76}; }
    PxRect slider(int, int h) const { return {40, float(h) - 92, 260, 30}; }
    PxRect toggle(int, int h) const { return {320, float(h) - 94, 70, 34}; }

    // Also moves the slider and the switch, so it has to run exactly once a frame. Mouse
    // coordinates are in the same drawable pixels as w and h.
    void draw(UiPainter& ui, int w, int h, float mx, float my, bool mouseDown, const Mat4& viewProj) {
        const float fw = float(w);
        // Stage, top-left.
        ui.panel({24, 22, 200, 64}, 20);
        TextStyle s;
        s.size = 30;
        s.color = ui.theme.text;
        ui.text("STAGE: 3", 44, 36, s);
        // Score, top-centre.
        TextStyle score;
        score.size = 64;
        score.align = TextAlign::Center;
        score.color = Color::white();
        score.outlinePx = 4;
        score.outlineColor = {0.12f, 0.14f, 0.3f, 0.85f};
        ui.text("0420", fw * 0.5f, 14, score);
        // Combo, yellow.
        TextStyle combo = score;
        combo.size = 40;
        combo.color = {1, 217.0f / 255.0f, 0, 1};
        combo.outlinePx = 3;
        ui.text("3 COMBO!", fw * 0.5f, 96, combo);
        // Pause, top-right.
        const PxRect pause{fw - 88, 22, 64, 64};
        ui.shadow(pause, 32, 10, ui.theme.shadow, 5);
        ui.rect(pause, 32, Color::white(), Color{0.92f, 0.94f, 0.97f, 1});
        ui.rect({pause.x + 21, pause.y + 19, 8, 26}, 3, ui.theme.text);
        ui.rect({pause.x + 35, pause.y + 19, 8, 26}, 3, ui.theme.text);

        // Hit-point bar above the runner's head, projected.
        const Vec4 c = viewProj * Vec4{0, 3.4f, 0, 1};
        // A point at or behind the camera has w <= 0, and dividing by it would put the bar at a
        // mirrored or infinite position.
        if (c.w > 0) {
            // Turns clip space into pixels, flipping y because the painter counts down from the
            // top. With fw = 800, an x / w of 0.5 lands at (0.25 + 0.5) * 800 = 600.
            const float sx = (c.x / c.w * 0.5f + 0.5f) * fw, sy = (0.5f - c.y / c.w * 0.5f) * float(h);
            const PxRect bar{sx - 70, sy - 10, 140, 18};
            ui.rect(bar, 9, Color{0.1f, 0.1f, 0.18f, 0.55f});
            ui.rect({bar.x + 3, bar.y + 3, (bar.w - 6) * 0.72f, bar.h - 6}, 6, Color{0.45f, 1, 0.45f, 1},
                    Color{0.15f, 0.75f, 0.3f, 1});
        }

        // Bottom-left options panel with a slider, a toggle and the Korean notice.
        const PxRect panel{20, float(h) - 210, 400, 186};
        ui.panel(panel, 22);
        TextStyle t;
        t.size = 26;
        t.color = ui.theme.text;
        ui.text("데이터 없음", 40, panel.y + 18, t);
        TextStyle sub = t;
        sub.size = 18;
        sub.color = {0.4f, 0.43f, 0.52f, 1};
        ui.text("No save data yet - Music volume", 40, panel.y + 58, sub);
        // Clip demo: a scrolling strip that must not spill outside its frame.
        ui.pushClip({panel.x + 10, panel.y + 84, panel.w - 20, 26});
        TextStyle tiny = sub;
        tiny.size = 16;
        // The text starts at x = 10 while the clip starts at x = 30, so its first 20 px are cut
        // off and show the left edge working.
        ui.text("PerFect!  Master  Expert  Beginner  Not Bad  PerFect!  Master", 40 - 30, panel.y + 88, tiny);
        ui.popClip();

        PxRect sl = slider(w, h);
        // Once begun, a drag goes on while the mouse is held, even off the track. A press made
        // elsewhere that slides onto the track also starts one.
        if (mouseDown && (dragging || sl.contains(mx, my))) {
            dragging = true;
            // Half the height is left out at each end, where the knob's centre cannot go. For the
            // 260 x 30 slider at x = 40, the values 0, 0.5 and 1 are at mx 55, 170 and 285.
            volume = std::clamp((mx - sl.x - sl.h * 0.5f) / (sl.w - sl.h), 0.0f, 1.0f);
        }
        if (!mouseDown) dragging = false;
        ui.slider(sl, volume);
        // The step is per frame, not per second: a full change takes 7 frames at 0.15 each, so its
        // duration follows the frame rate.
        toggleT += (toggleOn ? 1.0f : -1.0f) * 0.15f;
        toggleT = std::clamp(toggleT, 0.0f, 1.0f);
        ui.toggle(toggle(w, h), toggleT);

        // Start button.
        const PxRect b = button(w, h);
        // Only the look is decided here; main() acts on the release. Any held mouse over the
        // button shows it pressed, wherever the press began.
        const ButtonState st = b.contains(mx, my) ? (mouseDown ? ButtonState::Pressed : ButtonState::Hover)
                                                  : ButtonState::Normal;
        ui.button(b, "START", st, 34);

        // Rank words in their colours, right side.
        struct Rank {
            const char* word;
            Color c;
        };
        const Rank ranks[] = {{"PerFect!", rgb(0, 176, 240)},
                              {"Master", rgb(112, 48, 160)},
                              {"Expert", rgb(189, 215, 238)},
                              {"Beginner", rgb(194, 144, 44)},
                              {"Not Bad", rgb(229, 131, 229)}};
        const PxRect rp{fw - 250, float(h) - 250, 226, 226};
        ui.panel(rp, 22);
        for (int i = 0; i < 5; ++i) {
            TextStyle rs;
            rs.size = 30;
            rs.align = TextAlign::Center;
            rs.color = ranks[i].c;
            rs.outlinePx = 2;
            rs.outlineColor = {0.15f, 0.15f, 0.25f, 0.6f};
            ui.text(ranks[i].word, rp.x + rp.w * 0.5f, rp.y + 14 + float(i) * 41, rs);
        }
    }
};

}  // namespace

// Sets up the window, the painters and the sound, then loops over input, scene and overlay. Exits
// with 2 for bad arguments, 1 when set-up or the screenshot fails, and 0 otherwise.
int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;

    WindowConfig wc;
    wc.title = "Lane Smash - platform demo";
    // With a fixed number of frames there is no reason to wait for the display, so the run ends
    // sooner.
    wc.vsync = opt.vsync && opt.frames < 0;
    std::string error;
    auto window = Window::create(wc, error);
    if (!window) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "GL: %s, %dx%d drawable, dpi %.0f\n", window->glDescription().c_str(),
                 window->drawableWidth(), window->drawableHeight(), double(window->dpi()));

    Renderer renderer;
    TextRenderer text;
    UiPainter ui(text);
    std::string warning;
    // The window comes first because these need its GL context. The chain stops at the first
    // failure, so error holds that one's message. A warning from the text renderer is printed but
    // does not end the run.
    if (!renderer.init(window->dialect(), error) || !text.init(window->dialect(), error, warning) ||
        !ui.init(window->dialect(), error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "warning: %s\n", warning.c_str());

    Mixer mixer;
    // Sound is optional: a note from open() is printed and the demo carries on.
    if (std::string note = mixer.open(); !note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    const auto ding = chime();

    InputTranslator input;
    // Window and drawable sizes can differ on high-density displays, and the translator needs both
    // to report pointers in drawable pixels.
    input.setSizes(window->width(), window->height(), window->drawableWidth(), window->drawableHeight());
    DemoScene scene(renderer, text);
    Hud hud;
    Camera camera;
    std::vector<PointerEvent> pointers;
    std::vector<double> frameMs;
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    bool running = true;
    int frame = 0;
    while (running) {
        const auto frameStart = std::chrono::steady_clock::now();
        // Emptied each frame, or the last frame's clicks would be handled again.
        pointers.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const auto res = input.translate(e, pointers);
            if (res.quit) running = false;
            if (res.toggleFullscreen) window->toggleFullscreen();
            // Both sizes are read again after a resize or a full-screen switch; otherwise later
            // pointers would be scaled by the old ones.
            if (res.resized || res.toggleFullscreen) {
                window->refreshSize();
                input.setSizes(window->width(), window->height(), window->drawableWidth(),
                               window->drawableHeight());
            }
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) running = false;
        }
        for (const PointerEvent& p : pointers) {
            // Only the release is tested, so a press that began elsewhere and ends on the button
            // also plays the chime, at the slider's current volume.
            if (p.kind == PointerKind::Up &&
                hud.button(window->drawableWidth(), window->drawableHeight()).contains(p.x, p.y))
                mixer.play(1, ding, hud.volume, false);
            if (p.kind == PointerKind::Up &&
                hud.toggle(window->drawableWidth(), window->drawableHeight()).contains(p.x, p.y))
                hud.toggleOn = !hud.toggleOn;
        }
        mixer.setMuted(!hud.toggleOn);
        const double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // dt runs from one frame's start to the next, so it includes the time spent waiting in
        // swap().
        mixer.advanceSilent(dt);

        // Screenshots use a fixed clock so they are the same on every run.
        const float t = opt.frames > 0 ? 0.35f + 0.0f * float(frame)
                                       : float(std::chrono::duration<double>(frameStart - start).count());
        const int w = window->drawableWidth(), h = window->drawableHeight();
        scene.draw(t, camera, w, h, opt.gameCamera);
        // The order matters: solid meshes fill the depth buffer first, the world text goes over
        // them, and see-through parts follow so that they blend with what is behind. The overlay
        // comes last to stay on top of the world.
        renderer.flushOpaque();
        text.flushWorld(renderer.viewProjection());
        renderer.flushTransparent();
        ui.begin(w, h);
        hud.draw(ui, w, h, input.mouseX(), input.mouseY(), input.mouseDown(), renderer.viewProjection());
        ui.flush();

        ++frame;
        if (opt.frames > 0 && frame >= opt.frames) {
            // Taken before swap(), because the back buffer's contents are undefined afterwards.
            // Clearing running, rather than leaving at once, still lets this frame be shown and
            // timed.
            if (!opt.screenshot.empty()) {
                if (!window->screenshot(opt.screenshot, error)) {
                    std::fprintf(stderr, "error: %s\n", error.c_str());
                    return 1;
                }
                std::fprintf(stderr, "wrote %s\n", opt.screenshot.c_str());
            }
            running = false;
        }
        window->swap();
        if (opt.frameStats) {
            // Waits until the GPU is done, so the figure covers the drawing and not just the
            // issuing of commands. It also counts swap(), and on the last frame any screenshot
            // written.
            glFinish();
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
                    .count());
        }
    }

    if (opt.frameStats && !frameMs.empty()) {
        // The first frames bake glyphs and warm the driver's shader cache; leave them out.
        std::vector<double> v(
            frameMs.begin() + std::min<std::ptrdiff_t>(5, std::ptrdiff_t(frameMs.size()) - 1), frameMs.end());
        // Sorted so that the median and the 90th percentile can be read by index. At least one
        // frame remains after the skip: of 3 frames 2 are dropped, and with a single one both
        // indices are 0.
        std::sort(v.begin(), v.end());
        const RenderStats& s = renderer.stats();
        std::printf(
            "frames %zu  median %.2f ms  p90 %.2f ms  3D draw calls %d  instances %d  particles %d  "
            "ui draw calls %d\n",
            v.size(), v[v.size() / 2], v[v.size() * 9 / 10], s.drawCalls, s.instances, s.particles,
            ui.drawCalls());
    }
    return 0;
}
