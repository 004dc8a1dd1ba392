// Every text of the lobby's windows, the stage select and the run's cards as the font draws it (the
// painter's rule: a line wider than its box is drawn smaller, down to half): it lies inside the card
// or button it is on, and every card inside the screen with room to spare, from the narrowest portrait
// window to the widest strip. The stage list never covers the stage select's title.
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/game_session.hpp"
#include "platform/font_atlas.hpp"
#include "support/temp_dir.hpp"

namespace {

using ls::GameObject;
using ls::Rect;

bool inside(const Rect& a, const Rect& b, float e = 1) {
    return a.x >= b.x - e && a.y >= b.y - e && a.x + a.width <= b.x + b.width + e &&
           a.y + a.height <= b.y + b.height + e;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
           std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)) + ")";
}

class CardText {
  public:
    CardText(ls::Vec2 screen, ls::platform::FontAtlas& atlas) : dir_("lanesmash-card-text"), atlas_(atlas) {
        ls::PersistentData::setDirectoryOverride(dir_.path());
        engine.log().setEchoToStderr(false);
        engine.input().setScreenSize(screen);
        engine.input().setHasKeys(true);  // the longer captions a desktop shows
        game::bootIntoLobby(engine, context, 2);
        step(2);
    }
    ~CardText() { ls::PersistentData::setDirectoryOverride(std::nullopt); }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine.runFrame(1.0 / 60);
    }
    void click(std::string_view name) {
        GameObject* o = engine.find(name);
        ASSERT_TRUE(o) << name;
        if (auto* b = o->getComponent<ls::Button>()) engine.ui().click(*b);
        if (auto* t = o->getComponent<ls::Toggle>()) t->setIsOn(!t->isOn());
        step(90);  // a scene it loads is up, a list it unfolds is open
    }

    // The drawn box of a label (pixels, y up), as the painter places it in its rectangle.
    Rect drawn(const ls::Text& text, const Rect& box, float scale) {
        float size = text.fontSize * scale;
        ls::platform::TextLayout l = atlas_.layout(text.text, size);
        if (l.width > box.width && l.width > 0)
            l = atlas_.layout(text.text, size * std::max(0.5f, box.width / l.width));
        float x = box.x + (box.width - l.width) * 0.5f;
        if (text.alignment == ls::TextAlign::Left) x = box.x;
        if (text.alignment == ls::TextAlign::Right) x = box.x + box.width - l.width;
        return {x, box.y + (box.height - l.height) * 0.5f, l.width, l.height};
    }

    // Every problem on screen now, one line each, under `where`.
    void check(const std::string& where, std::set<std::string>& problems) {
        engine.ui().layout();
        const ls::Vec2 screenSize = engine.input().screenSize();
        const Rect screen{0, 0, screenSize.x, screenSize.y};
        engine.forEachActive([&](GameObject& o) {
            auto* text = o.getComponent<ls::Text>();
            if (!text || !text->enabled() || text->text.empty() || text->color.a < 0.01f) return;
            const ls::Canvas* canvas = nullptr;
            for (GameObject* p = &o; p && !canvas; p = p->parent()) canvas = p->getComponent<ls::Canvas>();
            if (!canvas || canvas->renderMode != ls::Canvas::RenderMode::ScreenSpace) return;
            const float scale = canvas->scaleFactor();
            const Rect box = drawn(*text, o.getComponent<ls::RectTransform>()->screenRect(), scale);
            const std::string name = where + ": \"" + std::string(text->text) + "\" " + describe(box);
            // In a scroll view: drawn clipped to it, so only its card (a row of the list) holds it.
            bool scrolled = false;
            for (GameObject* p = o.parent(); p && !scrolled; p = p->parent())
                scrolled = p->getComponent<ls::ScrollView>() != nullptr;
            if (!scrolled && !inside(box, screen)) problems.insert(name + " leaves the screen");
            // The card or button it is on: the nearest panel behind it smaller than the screen.
            for (GameObject* p = o.parent(); p; p = p->parent()) {
                auto* image = p->getComponent<ls::Image>();
                const Rect r = p->getComponent<ls::RectTransform>()
                                   ? p->getComponent<ls::RectTransform>()->screenRect()
                                   : Rect{};
                if (!image || !image->enabled() || inside(screen, r)) continue;
                if (!inside(box, r)) problems.insert(name + " runs off " + p->name() + " " + describe(r));
                const float margin = 12 * scale;
                if (!scrolled &&
                    !inside(r, {margin, margin, screen.width - 2 * margin, screen.height - 2 * margin}, 0))
                    problems.insert(where + ": " + p->name() + " " + describe(r) +
                                    " is at the screen's edge");
                break;
            }
        });
    }

    test::TempDir dir_;  // first in, last out
    ls::platform::FontAtlas& atlas_;
    game::RunContext context;  // outlives the engine
    ls::Engine engine;
};

TEST(CardText, EveryTextOfEveryWindowAndCardIsOnItAtEveryAspect) {
    ls::platform::FontAtlas atlas;
    std::string error, warning;
    if (!atlas.loadDefault(error, warning)) GTEST_SKIP() << error;
    // The narrowest portrait and the widest strip the window opens at, and the usual shapes.
    const ls::Vec2 screens[] = {{160, 1600}, {720, 1280}, {1280, 720}, {3200, 320}};
    for (const ls::Vec2 size : screens) {
        const std::string at = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        SCOPED_TRACE(at);
        std::set<std::string> problems;
        CardText s(size, atlas);
        s.check("start window", problems);
        s.click("OptionButton");
        s.check("option window", problems);
        s.click("OptionExitButton");
        s.click("HowToPlayButton");
        s.check("explanation", problems);
        s.click("ExplainExitButton");

        s.click("StartButton");
        ASSERT_EQ(s.engine.activeScene()->name(), "StageSelectScene");
        s.check("stage select", problems);
        s.click("FoldToggle");
        s.check("stage select, list open", problems);
        s.engine.ui().layout();
        const Rect title = s.engine.find("Title")->getComponent<ls::RectTransform>()->screenRect();
        const Rect list = s.engine.find("StageList")->getComponent<ls::RectTransform>()->screenRect();
        EXPECT_LE(list.y + list.height, title.y)
            << at << ": the open stage list " << describe(list) << " covers the title " << describe(title);

        s.click("StageStartButton");
        game::InGameUImanager* ui =
            s.context.run ? s.context.run->ui->getComponent<game::InGameUImanager>() : nullptr;
        ASSERT_TRUE(ui);
        for (std::size_t i = 0; i < ui->tutoStep.size(); ++i) {
            for (std::size_t j = 0; j < ui->tutoStep.size(); ++j) ui->tutoStep[j]->setActive(i == j);
            s.check("tutorial step " + std::to_string(i + 1), problems);
        }
        ui->tutorialUI->setActive(false);
        for (GameObject* panel : {ui->pauseUI, ui->gameoverUI, ui->gameClearUI}) {
            panel->setActive(true);
            s.check(panel->name(), problems);
            panel->setActive(false);
        }
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }
}

}  // namespace
#else
TEST(CardText, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
