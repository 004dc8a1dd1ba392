/*
 * Checks the text path of the platform layer: UTF-8 bytes are decoded to code points, each code
 * point is matched to a font and baked into a shared atlas, and a layout places the glyphs as
 * quads. The fixture tests need an installed font and are skipped when the default load fails,
 * while the loading tests write their own broken or dummy font files into a temporary directory.
 * Baking changes the atlas, so several tests compare its pixels or glyph rectangles before and
 * after.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/font_atlas.hpp"
#include "platform/utf8.hpp"
#include "support/temp_dir.hpp"

namespace ls::platform {
namespace {

// A malformed sequence gives one replacement character, not one for each byte: the three bytes ED
// A0 80 become a single R. A byte that cuts a sequence short is not swallowed, so E3 81 followed
// by 'A' decodes to R and then 'A'.
TEST(Utf8, DecodesValidTextAndReplacesEachMalformedSequence) {
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
    };
    const char32_t R = Utf8::kReplacement;
    const Case cases[] = {
        {"ascii", "X1", U"X1"},
        {"korean", "\xEB\x8D\xB0\xEC\x9D\xB4\xED\x84\xB0", U"\uB370\uC774\uD130"},  // 데이터
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', R, U'b'}},
        {"overlong slash", "\xC0\xAF", {R}},
        {"surrogate", "\xED\xA0\x80", {R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R}},
        {"truncated then ascii",
         "\xE3\x81"
         "A",
         {R, U'A'}},
        {"truncated at end", "A\xE3", {U'A', R}},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::decode(c.in), c.out) << c.name;
}

class FontAtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error, warning;
        // A skip inside SetUp also keeps the test body from running, so the tests can count on a
        // loaded atlas.
        if (!atlas.loadDefault(error, warning)) GTEST_SKIP() << error;
    }
    FontAtlas atlas;
};

TEST_F(FontAtlasTest, KoreanFallsBackToTheSecondFontAndLatinStaysOnTheMain) {
    if (atlas.fontCount() < 2) GTEST_SKIP() << "no Korean font installed";
    // fontFor returns an index in load order: 0 is the main font and 1 the first fallback.
    EXPECT_EQ(atlas.fontFor(U'A'), 0);
    EXPECT_EQ(atlas.fontFor(U'7'), 0);
    EXPECT_EQ(atlas.fontFor(U'\uB370'), 1);  // 데
    const TextLayout l = atlas.layout("데이터 없음", 32);
    EXPECT_EQ(l.quads.size(), 5u);  // five syllables; the space draws nothing
    EXPECT_GT(l.width, 32.0f * 4);
}

TEST_F(FontAtlasTest, LayoutScalesWithSizeAndAlignsLinesInTheirBox) {
    const TextLayout small = atlas.layout("HP: 100", 20), big = atlas.layout("HP: 100", 40);
    ASSERT_FALSE(small.quads.empty());
    EXPECT_NEAR(big.width, small.width * 2, 0.5f);
    EXPECT_NEAR(big.height, small.height * 2, 0.01f);
    EXPECT_NEAR(small.height, atlas.lineHeight(20), 1e-4f);

    // Two lines: the box is as wide as the longer one; the short line moves by the difference.
    const TextLayout left = atlas.layout("WWWW\nI", 30, TextAlign::Left);
    const TextLayout centre = atlas.layout("WWWW\nI", 30, TextAlign::Center);
    const TextLayout right = atlas.layout("WWWW\nI", 30, TextAlign::Right);
    ASSERT_EQ(left.quads.size(), 5u);
    EXPECT_NEAR(left.height, 2 * atlas.lineHeight(30), 1e-3f);
    const float wWidth = left.width, iShift = right.quads[4].x0 - left.quads[4].x0;
    EXPECT_GT(iShift, wWidth * 0.5f);
    EXPECT_NEAR(centre.quads[4].x0 - left.quads[4].x0, iShift * 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(right.quads[0].x0, left.quads[0].x0);  // the widest line does not move
    EXPECT_GT(left.quads[4].y0, left.quads[0].y1 - 1);     // second line below the first
}

TEST_F(FontAtlasTest, AtlasGrowsForManyGlyphsWithoutMovingEarlierOnes) {
    // Copied by value, so the old rectangle is still there to compare after the atlas has grown.
    const FontAtlas::Glyph a = atlas.glyph(U'A');
    ASSERT_TRUE(a.inAtlas);
    // Reads the glyph's rectangle row by row through the current atlas width. Comparing the pixels
    // as well as the position shows that growing kept the content.
    auto rectPixels = [&](const FontAtlas::Glyph& g) {
        std::vector<std::uint8_t> px;
        for (int y = g.y; y < g.y + g.h; ++y)
            for (int x = g.x; x < g.x + g.w; ++x) px.push_back(atlas.pixels()[size_t(y * atlas.width() + x)]);
        return px;
    };
    const auto before = rectPixels(a);
    const int h0 = atlas.height();
    const auto rev0 = atlas.revision();
    for (char32_t c = 0xAC00; c < 0xAC00 + 400; ++c) atlas.glyph(c);  // Hangul syllables
    // The growth in height is only expected when a second font is loaded to supply the syllables.
    if (atlas.fontCount() > 1) {
        EXPECT_GT(atlas.height(), h0);
    }
    EXPECT_GT(atlas.revision(), rev0);
    const FontAtlas::Glyph again = atlas.glyph(U'A');
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(again.y, a.y);
    EXPECT_EQ(rectPixels(again), before);
}

TEST_F(FontAtlasTest, BakingSideBySideGivesTheAtlasOfBakingInTurn) {
    // Latin, a repeat, a blank and Korean (the second font), as the start-up bake and a later page do.
    const std::u32string text = U"Stage 7: WALL x2 \uB370\uC774\uD130 Stage";
    FontAtlas inTurn;
    std::string error, warning;
    ASSERT_TRUE(inTurn.loadDefault(error, warning)) << error;
    // Q goes first into both atlases so that they start from the same state.
    inTurn.glyph(U'Q');
    for (char32_t c : text) inTurn.glyph(c);
    atlas.glyph(U'Q');  // one glyph already there is kept and not baked again
    // Q comes last in the text although it is already in the atlas. Giving it a second place would
    // make the pixels differ from those of inTurn, which baked it once.
    atlas.bake(text + U"Q");
    EXPECT_EQ(atlas.pixels(), inTurn.pixels());
    for (char32_t c : text) {
        const FontAtlas::Glyph &a = atlas.glyph(c), &b = inTurn.glyph(c);
        // Equal pixels alone would not show that each character points at the right rectangle and
        // font, so the glyph records are compared too.
        EXPECT_EQ(std::tie(a.inAtlas, a.x, a.y, a.w, a.h, a.font),
                  std::tie(b.inAtlas, b.x, b.y, b.w, b.h, b.font))
            << std::uint32_t(c);
        EXPECT_EQ(a.advance, b.advance);
    }
}

TEST(FontAtlasLoad, MissingOrBrokenFontsGiveAnErrorNotACrash) {
    const test::TempDir tmp("lanesmash-font");
    const auto& dir = tmp.path();
    EXPECT_EQ(FontAtlas::findFont({"DejaVuSans-Bold.ttf"}, {dir.string()}), "");
    const auto junk = dir / "junk.ttf";
    std::ofstream(junk) << "this is not a font at all";

    FontAtlas atlas;
    std::string error, warning;
    EXPECT_FALSE(atlas.load((dir / "absent.ttf").string(), {}, error, warning));
    EXPECT_NE(error.find("absent.ttf"), std::string::npos);
    // Cleared so that the next check cannot match text left by the load before.
    error.clear();
    EXPECT_FALSE(atlas.load(junk.string(), {}, error, warning));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    EXPECT_FALSE(atlas.loaded());
    // Layout must cope with an atlas that has no font, giving no quads.
    EXPECT_TRUE(atlas.layout("safe", 20).quads.empty());

    // A broken fallback is skipped with a warning; the main font still serves.
    const std::string main = FontAtlas::findFont({"DejaVuSans-Bold.ttf"}, FontAtlas::searchDirs());
    // The main font may not be installed on this machine, so the fallback part runs only when it
    // is found.
    if (!main.empty()) {
        error.clear();
        EXPECT_TRUE(atlas.load(main, {junk.string()}, error, warning)) << error;
        EXPECT_EQ(atlas.fontCount(), 1);
        EXPECT_NE(warning.find("junk.ttf"), std::string::npos);
    }
}

TEST(FontAtlasLoad, FontDirOverrideIsSearchedFirst) {
    const test::TempDir tmp("lanesmash-font-dir");
    const auto& dir = tmp.path();
    // One byte is enough, as findFont is expected to match the file by name without parsing it.
    std::ofstream(dir / "DejaVuSans-Bold.ttf") << "x";
    setenv("LANESMASH_FONT_DIR", dir.c_str(), 1);
    const auto dirs = FontAtlas::searchDirs();
    // The variable belongs to the whole process, so it is removed before the assertions: a failing
    // ASSERT returns early and would leave it set for later tests.
    unsetenv("LANESMASH_FONT_DIR");
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs.front(), dir.string());
    EXPECT_EQ(FontAtlas::findFont({"DejaVuSans-Bold.ttf"}, dirs), (dir / "DejaVuSans-Bold.ttf").string());
}

}  // namespace
}  // namespace ls::platform
#else
TEST(FontAtlas, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
