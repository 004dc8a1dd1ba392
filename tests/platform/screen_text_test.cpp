// The lobby's texts as a font draws them: the explanation is one size (no line so long that the
// painter shrinks it to fit), and a desktop names the lane keys beside the swipe.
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
#include "game/context/run_context.hpp"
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
        ASSERT_GE(lines.size(), 8u);
        for (const Line& l : lines) {
            EXPECT_EQ(l.size, lines.front().size) << l.text;
            EXPECT_LE(atlas.layout(l.text, l.size).width, l.boxWidth) << l.text << " would be shrunk";
        }
        const std::string& first = lines.front().text;
        EXPECT_EQ(first.find("\xE2\x86\x90/\xE2\x86\x92") != std::string::npos, keys) << first;
        EXPECT_NE(first.find("Swipe"), std::string::npos);
    }
}

}  // namespace
#endif
