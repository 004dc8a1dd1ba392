// Screenshots of the HUD in a real GL context, read back and checked pixel by pixel:
//   platform_hud_screenshot_check OUTDIR
// The stat card over the runner: in front of a wall nothing of the wall shows through it (the same
// pixels with the walls switched off), its white HP and gold ATK texts and its green bar are there;
// in the big state it keeps its size on screen, sits above the head and its bar still shows. The
// progress bar at a phone's portrait, a tall phone's, a landscape window's and a wide strip's size: its
// marker at the way the run has gone with the fill under it, its number, all clear of the rest of the
// HUD. The game-over card is shot for a look.
// Run under xvfb-run with SDL_AUDIODRIVER=dummy; prints each check and writes the pictures into
// OUTDIR; exit 0 when all pass.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/course/object_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/player_control.hpp"
#include "platform/game_view.hpp"
#include "platform/gl.hpp"
#include "platform/png_writer.hpp"
#include "platform/text_renderer.hpp"
#include "platform/window.hpp"
#include "support/game_harness.hpp"

namespace {

using ls::platform::PxRect;

int g_failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++g_failures;
}

// A frame read back, rows from the top.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
    }
};

// The pixels of `r` (clamped to the picture) that `keep` accepts.
int count(const Shot& s, const PxRect& r, const std::function<bool(const std::uint8_t*)>& keep) {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(s.h, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(s.w, int(r.x + r.w)); ++x)
            if (keep(s.at(x, y))) ++n;
    return n;
}

// Pixels of `r` where the two shots differ by more than `tolerance` in any channel.
int differing(const Shot& a, const Shot& b, const PxRect& r, int tolerance) {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(a.h, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(a.w, int(r.x + r.w)); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])) > tolerance) {
                    ++n;
                    break;
                }
    return n;
}

bool white(const std::uint8_t* p) {
    return p[0] >= 235 && p[1] >= 235 && p[2] >= 235;
}
bool gold(const std::uint8_t* p) {
    return p[0] >= 225 && p[1] >= 180 && p[1] <= 235 && p[2] <= 140;
}
bool green(const std::uint8_t* p) {
    return p[1] >= 170 && p[0] <= 130 && p[2] <= 150;
}

std::string describe(const PxRect& r) {
    char line[96];
    std::snprintf(line, sizeof line, "(%.0f, %.0f) %.0fx%.0f", double(r.x), double(r.y), double(r.w),
                  double(r.h));
    return line;
}

class Camera {
  public:
    Camera(ls::platform::Window& window, ls::platform::GameView& view, std::filesystem::path out)
        : window_(window), view_(view), out_(std::move(out)) {}

    Shot shoot(ls::Engine& engine, const std::string& name) {
        const int w = window_.drawableWidth(), h = window_.drawableHeight();
        view_.render(engine, w, h, std::nullopt);
        Shot s;
        s.w = w;
        s.h = h;
        std::vector<std::uint8_t> up(std::size_t(w) * std::size_t(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
        s.rgba.resize(up.size());
        const std::size_t row = std::size_t(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(&up[std::size_t(h - 1 - y) * row], row, &s.rgba[std::size_t(y) * row]);
        for (std::size_t i = 3; i < s.rgba.size(); i += 4) s.rgba[i] = 255;
        std::string error;
        ls::platform::PngWriter::writeFile((out_ / (name + ".png")).string(), s.rgba.data(), w, h, 4, false,
                                           error);
        window_.swap();
        return s;
    }

  private:
    ls::platform::Window& window_;
    ls::platform::GameView& view_;
    std::filesystem::path out_;
};

// Where the stat card belongs on a 720x1280 picture (one canvas unit a pixel): its rectangle hung from
// the point over the runner's head, worked out from the scene rather than taken from the painter.
PxRect expectedCard(ls::Engine& engine, const ls::platform::GameView& view, int height) {
    ls::GameObject* stat = engine.findWithTag("PlayerStat");
    auto* canvas = stat ? stat->getComponent<ls::Canvas>() : nullptr;
    auto* rect = stat ? stat->getComponent<ls::RectTransform>() : nullptr;
    if (!canvas || !rect) return {};
    const ls::Vec3 at = stat->transform().position() + ls::Vec3{0, canvas->overlayLift, 0};
    const ls::platform::Vec4 clip =
        view.renderer().viewProjection() * ls::platform::Vec4{at.x, at.y, at.z, 1};
    const float x = (clip.x / clip.w + 1) * 0.5f * 720,
                y = (1 - (clip.y / clip.w + 1) * 0.5f) * float(height);
    const ls::Vec2 size = rect->sizeDelta;
    return {x - rect->pivot.x * size.x, y - (1 - rect->pivot.y) * size.y, size.x, size.y};
}

void setAll(ls::Engine& engine, const char* tag, bool on, std::vector<ls::GameObject*>& objects) {
    if (!on) objects = engine.findAllWithTag(tag);
    for (ls::GameObject* o : objects) o->setActive(on);
}

// The stat card in front of the first wall, and on the big runner.
void statCard(ls::platform::GameView& view, Camera& camera) {
    test::HarnessOptions options;
    options.level = 30;  // every block of stage 1 breaks: the run goes on past the walls
    test::GameHarness h(options);
    h.step(2);
    h.manager().SetGameState(game::InGameState::Start);
    auto& course = *h.manager().objectManager->getComponent<game::ObjectManager>();
    ls::GameObject& player = h.player();
    const float wallZ = course.wallList.front()->transform().position().z;
    h.stepUntil([&] { return player.transform().position().z >= wallZ - 2.2f; }, 600);

    const Shot front = camera.shoot(h.engine, "card-over-wall");
    const PxRect card = expectedCard(h.engine, view, front.h);
    std::printf("  card at %s\n", describe(card).c_str());
    const std::vector<PxRect> rects = view.canvas().overlayRects();
    check(rects.size() == 1 && std::fabs(rects[0].x - card.x) <= 1 && std::fabs(rects[0].y - card.y) <= 1 &&
              std::fabs(rects[0].w - card.w) <= 1,
          "the stat card is drawn over the 3D view, hung from its point");

    std::vector<ls::GameObject*> walls, stat;
    setAll(h.engine, "Wall", false, walls);
    const Shot noWalls = camera.shoot(h.engine, "card-no-walls");
    setAll(h.engine, "PlayerStat", false, stat);
    const Shot neither = camera.shoot(h.engine, "no-walls-no-card");
    setAll(h.engine, "Wall", true, walls);
    const Shot noCard = camera.shoot(h.engine, "wall-no-card");
    setAll(h.engine, "PlayerStat", true, stat);

    const int area = int(card.w * card.h);
    const int behind = differing(noCard, neither, card, 8);
    check(behind > area / 20, "the wall's numbers stand where the card is drawn (" + std::to_string(behind) +
                                  " of " + std::to_string(area) + " pixels)");
    // The card's rectangle less its rounded corners (a radius of 18 at this size) and its smoothed edge.
    const PxRect across{card.x + 1, card.y + 18, card.w - 2, card.h - 36};
    const PxRect down{card.x + 18, card.y + 1, card.w - 36, card.h - 2};
    const int through = differing(front, noWalls, across, 3) + differing(front, noWalls, down, 3);
    check(through == 0,
          "nothing of the wall shows through the card (" + std::to_string(through) + " pixels)");
    check(count(front, card, white) > 150, "the card shows its white HP text");
    check(count(front, card, gold) > 100, "the card shows its gold ATK text");
    const int barFront = count(front, card, green);
    check(barFront > 200, "the card shows its green bar (" + std::to_string(barFront) + " pixels)");

    // The big state: three times the size, the camera further back.
    ls::GameObject& big = h.engine.instantiate(
        *course.itemPrefab[2], player.transform().position() + ls::Vec3{0, 1, 2.5f}, ls::Quat::identity());
    (void)big;
    auto* control = player.getComponent<game::PlayerControl>();
    check(h.stepUntil([&] { return control->isBigger; }, 120), "the runner takes the big item");
    h.step(150);  // grown, the camera settled
    const Shot grown = camera.shoot(h.engine, "card-big");
    const std::vector<PxRect> bigRects = view.canvas().overlayRects();
    check(bigRects.size() == 1, "the big runner's card is drawn over the 3D view");
    const PxRect bigCard = bigRects.empty() ? PxRect{} : bigRects[0];
    std::printf("  big card at %s, runner scale %.2f\n", describe(bigCard).c_str(),
                double(player.transform().lossyScale().y));
    check(std::fabs(bigCard.w - card.w) <= 1 && std::fabs(bigCard.h - card.h) <= 1,
          "the card keeps its size on screen in the big state");
    // The top of the head (the figure's head reaches 1.8 above the feet at the normal size).
    const float scale = player.transform().lossyScale().y;
    const ls::Vec3 head = player.transform().position() + ls::Vec3{0, 1.8f * scale, 0};
    const ls::platform::Vec4 clip =
        view.renderer().viewProjection() * ls::platform::Vec4{head.x, head.y, head.z, 1};
    const float headY = (1 - (clip.y / clip.w + 1) * 0.5f) * float(grown.h);
    std::printf("  head top at y %.0f\n", double(headY));
    check(bigCard.y + bigCard.h <= headY + 2 && bigCard.y + bigCard.h >= headY - 60,
          "the big runner's card sits just above the head");
    const int barBig = count(grown, bigCard, green);
    check(barBig > 200, "the big runner's card shows its bar (" + std::to_string(barBig) + " pixels)");
}

// Sizes the window (and the game's column in it) to w x h.
bool resize(ls::platform::Window& window, ls::platform::GameView& view, ls::Engine& engine, int w, int h) {
    SDL_SetWindowSize(window.sdlWindow(), w, h);
    for (int i = 0; i < 50 && (window.drawableWidth() != w || window.drawableHeight() != h); ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
        window.refreshSize();
    }
    view.placeColumn(window.drawableWidth(), window.drawableHeight());
    engine.input().setScreenSize({float(view.screenWidth()), float(window.drawableHeight())});
    return window.drawableWidth() == w && window.drawableHeight() == h;
}

// An element's rectangle on the picture (px from the top left).
PxRect onPicture(const ls::GameObject& o, const ls::platform::GameView& view, int height) {
    const ls::Rect r = o.getComponent<ls::RectTransform>()->screenRect();
    return {r.x + float(view.screenX()), float(height) - (r.y + r.height), r.width, r.height};
}

bool overlap(const PxRect& a, const PxRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The next wall's pixels on the picture: what changes when the walls are switched off, with the
// screen's display hidden both times.
Shot wallsAlone(ls::Engine& engine, ls::GameObject& panel, Camera& camera, Shot& without) {
    panel.setActive(false);
    const Shot with = camera.shoot(engine, "walls");
    std::vector<ls::GameObject*> walls;
    setAll(engine, "Wall", false, walls);
    without = camera.shoot(engine, "no-walls");
    setAll(engine, "Wall", true, walls);
    panel.setActive(true);
    return with;
}

void progressBar(ls::platform::Window& window, ls::platform::GameView& view, Camera& camera) {
    struct Size {
        const char* name;
        int w, h;
    } sizes[] = {
        {"phone", 720, 1280}, {"tall-phone", 540, 1200}, {"landscape", 1280, 720}, {"strip", 2400, 1080}};
    test::HarnessOptions options;
    options.level = 30;
    test::GameHarness h(options);
    h.step(2);
    h.manager().SetGameState(game::InGameState::Start);
    game::IngameUI& hud = h.hud();
    auto& course = *h.manager().objectManager->getComponent<game::ObjectManager>();
    h.stepUntil([&] { return hud.progress.wallsPassed >= 3; }, 1200);
    h.step(20);
    ls::GameObject* panel = h.ui().ingameUI;
    for (const Size& size : sizes) {
        const std::string name = size.name;
        if (!resize(window, view, h.engine, size.w, size.h)) {
            check(false,
                  name + ": the window takes " + std::to_string(size.w) + "x" + std::to_string(size.h));
            continue;
        }
        const Shot shot = camera.shoot(h.engine, "progress-" + name);
        const PxRect bar = onPicture(*h.child(panel, "ProgressBar"), view, shot.h);
        const PxRect number = onPicture(*h.child(panel, "ProgressText"), view, shot.h);
        const PxRect marker = onPicture(*h.child(panel, "Marker"), view, shot.h);
        std::printf("  %s: bar %s, marker %s, way %.2f\n", name.c_str(), describe(bar).c_str(),
                    describe(marker).c_str(), double(hud.progress.way));
        const float markerX = bar.x + bar.w * hud.progress.way;
        check(std::fabs(marker.x + marker.w * 0.5f - markerX) < 1,
              name + ": the marker stands at the way the run has gone");
        const PxRect dot{marker.x + marker.w * 0.3f, marker.y + marker.h * 0.3f, marker.w * 0.4f,
                         marker.h * 0.4f};
        check(count(shot, dot, white) > int(dot.w * dot.h * 0.8f), name + ": the marker's white dot shows");
        const PxRect before{bar.x + bar.h * 2, bar.y + bar.h * 0.3f, marker.x - bar.x - bar.h * 2 - 4,
                            bar.h * 0.4f};
        const PxRect after{marker.x + marker.w + 2, bar.y + bar.h * 0.3f,
                           bar.x + bar.w - (marker.x + marker.w) - bar.h * 2, bar.h * 0.4f};
        check(count(shot, before, gold) > int(before.w * before.h * 0.8f),
              name + ": the bar is filled up to the marker");
        check(count(shot, after, gold) == 0, name + ": and not beyond it");
        check(count(shot, number, white) > 80, name + ": the walls passed show as a number");
        for (const char* other : {"ScoreBox", "StageText", "PauseButton", "ComboText", "ComboCountText"}) {
            const PxRect o = onPicture(*h.child(panel, other), view, shot.h);
            check(!overlap(o, bar) && !overlap(o, number) && !overlap(o, marker),
                  name + ": the bar is clear of " + other);
        }
        check(bar.x >= 0 && bar.x + bar.w <= float(shot.w) && bar.y >= 0 && bar.y + bar.h <= float(shot.h),
              name + ": the bar is on the picture");
    }

    // The walls ahead and their numbers are never under the bar or its number, from where a wall first
    // shows to where the runner is about to meet it.
    const std::size_t next = std::size_t(hud.progress.wallsPassed);
    if (next >= course.wallList.size()) {
        check(false, "a wall is still ahead");
        return;
    }
    const float wallZ = course.wallList[next]->transform().position().z;
    ls::GameObject& player = h.player();
    for (float ahead : {60.0f, 35.0f, 20.0f, 10.0f, 4.0f}) {
        h.stepUntil([&] { return player.transform().position().z >= wallZ - ahead; }, 1200);
        for (const Size& size : sizes) {
            if (!resize(window, view, h.engine, size.w, size.h)) continue;
            const std::string name = std::string(size.name) + " " + std::to_string(int(ahead)) + " ahead";
            camera.shoot(h.engine, "layout");  // lays the display out at this size
            Shot without;
            const Shot with = wallsAlone(h.engine, *panel, camera, without);
            for (const char* part : {"ProgressBar", "ProgressText", "Marker", "Finish"}) {
                const int under =
                    differing(with, without, onPicture(*h.child(panel, part), view, with.h), 24);
                check(under == 0, name + ": no wall under the progress bar's " + part + " (" +
                                      std::to_string(under) + " pixels)");
            }
        }
    }
    resize(window, view, h.engine, 720, 1280);
}

// The game-over card after the second wall, for a look.
void gameOver(Camera& camera) {
    test::HarnessOptions options;
    options.stage = 3;
    options.level = 1;
    options.gold = 0;
    test::GameHarness h(options);
    h.step(2);
    h.records().highstScoreInfo = 4321;
    h.manager().SetGameState(game::InGameState::Start);
    auto& stats = *h.player().getComponent<game::CharactorStats>();
    stats.power = stats.totalPower = 99999;
    h.stepUntil([&] { return h.hud().progress.wallsPassed == 1; }, 600);
    stats.power = stats.totalPower = 1;
    stats.SetCurrentHp(1);
    h.stepUntil([&] { return h.manager().GameState() == game::InGameState::GameOver; }, 600);
    h.step(90);
    camera.shoot(h.engine, "game-over");
    check(h.ui().gameOverProgress->text.str().find("1 of ") == 0,
          "the game-over card tells the walls passed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: platform_hud_screenshot_check OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    ls::platform::WindowConfig config;
    config.width = 720;
    config.height = 1280;
    config.vsync = false;
    config.msaaSamples = 0;  // the same pixels on every driver
    std::string error;
    auto window = ls::platform::Window::create(config, error);
    if (!window) {
        std::fprintf(stderr, "hud_screenshot_check: %s\n", error.c_str());
        return 1;
    }
    ls::platform::GameView view;
    std::string warning;
    if (!view.init(window->dialect(), ls::platform::PreparedFonts::make(), true, error, warning)) {
        std::fprintf(stderr, "hud_screenshot_check: %s\n", error.c_str());
        return 1;
    }
    window->refreshSize();
    view.placeColumn(window->drawableWidth(), window->drawableHeight());
    check(window->drawableWidth() == 720 && window->drawableHeight() == 1280, "a 720x1280 picture");
    Camera camera(*window, view, out);
    statCard(view, camera);
    progressBar(*window, view, camera);
    gameOver(camera);
    std::printf("%s\n", g_failures ? "some checks FAILED" : "all checks passed");
    return g_failures ? 1 : 0;
}
