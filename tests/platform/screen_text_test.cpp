// The lobby's texts as a font draws them: the explanation is one size (no line so long that the
// painter shrinks it to fit), and a desktop names the lane keys beside the swipe; the option window's
// every text fits its box and lies inside the window at the narrowest portrait and the widest strip.
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/scenes/game_session.hpp"
#include "platform/font_atlas.hpp"
#include "support/temp_dir.hpp"

namespace {

struct Line {
    std::string text;
    float size, boxWidth;
};

std::vector<Line> explanation(bool keys) {
    const auto dir = test::makeTempDir("lanesmash-text");
    ls::PersistentData::setDirectoryOverride(dir);
    std::vector<Line> out;
    {
        game::RunContext context;  // outlives the engine
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        engine.input().setHasKeys(keys);
        game::bootIntoLobby(engine, context, 1);
        engine.runFrame(1.0 / 60);
        engine.forEachObject([&](ls::GameObject& o) {
            auto* text = o.getComponent<ls::Text>();
            if (!text || o.name().rfind("Line", 0) != 0 || !o.parent() ||
                o.parent()->name() != "ExplainPanel")
                return;
            out.push_back({text->text, text->fontSize, o.getComponent<ls::RectTransform>()->size().x});
        });
    }
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}

TEST(ScreenText, TheExplanationIsOneSizeAndEveryLineFitsItsRow) {
    ls::platform::FontAtlas atlas;
    std::string error, warning;
    if (!atlas.loadDefault(error, warning)) GTEST_SKIP() << error;
    for (bool keys : {false, true}) {
        const std::vector<Line> lines = explanation(keys);
        // Stops the test before front() could be called on an empty list, as when the name filter
        // matches nothing.
        ASSERT_GE(lines.size(), 8u);
        for (const Line& l : lines) {
            EXPECT_EQ(l.size, lines.front().size) << l.text;
            EXPECT_LE(atlas.layout(l.text, l.size).width, l.boxWidth) << l.text << " would be shrunk";
        }
        const std::string& first = lines.front().text;
        // The bytes are the UTF-8 left and right arrows with a slash between; they must appear
        // exactly when the engine was told it has keys.
        EXPECT_EQ(first.find("\xE2\x86\x90/\xE2\x86\x92") != std::string::npos, keys) << first;
        EXPECT_NE(first.find("Swipe"), std::string::npos);
    }
}

// The option window laid out on a screen of `w` x `h` pixels (the game's column: a strip shows the
// game at 9:16 in its middle): every text with its box in canvas units and on the screen, and the
// window's panel on the screen.
struct Placed {
    std::string name, text;
    float size, boxWidth;
    ls::Rect onScreen;
};
std::vector<Placed> optionWindow(float w, float h, ls::Rect& panel) {
    test::TempDir dir("lanesmash-text");
    ls::PersistentData::setDirectoryOverride(dir.path());
    std::vector<Placed> out;
    {
        game::RunContext context;  // outlives the engine
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        engine.input().setScreenSize({w, h});
        game::bootIntoLobby(engine, context, 1);
        engine.runFrame(1.0 / 60);
        engine.find("Lobby")->getComponent<game::LobbyUImanager>()->Open(game::Windows::Option);
        engine.runFrame(1.0 / 60);  // its records are written
        engine.ui().layout();
        panel = engine.find("OptionPanel")->getComponent<ls::RectTransform>()->screenRect();
        engine.forEachObject([&](ls::GameObject& o) {
            auto* text = o.getComponent<ls::Text>();
            if (!text || !o.activeInHierarchy() || text->text.empty()) return;
            for (const ls::GameObject* p = o.parent(); p; p = p->parent())
                if (p->name() == "OptionWindow") {
                    auto* rt = o.getComponent<ls::RectTransform>();
                    out.push_back({o.name(), text->text, text->fontSize, rt->size().x, rt->screenRect()});
                    break;
                }
        });
    }
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    return out;
}

TEST(ScreenText, TheOptionWindowsTextsFitInsideItAtTheNarrowestPortraitAndTheWidestStrip) {
    ls::platform::FontAtlas atlas;
    std::string error, warning;
    if (!atlas.loadDefault(error, warning)) GTEST_SKIP() << error;
    // A phone at 9:21, a window three times as tall as wide, and a 32:9 strip's 9:16 column.
    const ls::Vec2 screens[] = {{1080, 2520}, {330, 1000}, {810, 1440}};
    for (const ls::Vec2 screen : screens) {
        ls::Rect panel;
        const std::vector<Placed> texts = optionWindow(screen.x, screen.y, panel);
        ASSERT_GE(texts.size(), 12u);  // the captions of the sliders and the five switches, records, BACK
        EXPECT_GE(panel.x, 0) << screen.x << "x" << screen.y;
        EXPECT_GE(panel.y, 0);
        EXPECT_LE(panel.x + panel.width, screen.x);
        EXPECT_LE(panel.y + panel.height, screen.y);
        for (const Placed& t : texts) {
            EXPECT_LE(atlas.layout(t.text, t.size).width, t.boxWidth) << t.text << " would be shrunk";
            const ls::Rect& r = t.onScreen;
            EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.x + r.width <= panel.x + panel.width &&
                        r.y + r.height <= panel.y + panel.height)
                << t.name << " '" << t.text << "' leaves the window at " << screen.x << "x" << screen.y;
        }
    }
}

}  // namespace
#endif
