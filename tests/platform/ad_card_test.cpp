// The house-ad card as the font draws it: its two countdowns agree, and every text on it lies inside
// the card, clear of the others, from the narrowest portrait window to the widest strip.
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <string>
#include <vector>

#include "game/ads/house_ad_cards.hpp"
#include "platform/ad_overlay.hpp"
#include "platform/font_atlas.hpp"

namespace ls::platform {
namespace {

bool inside(const PxRect& inner, const PxRect& outer) {
    constexpr float e = 0.5f;  // rounding of half a pixel
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

bool overlap(const PxRect& a, const PxRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AdCard, TheBadgeAndTheFooterCountTheSameSeconds) {
    struct Case {
        double closable, autoClose;
        const char *badge, *footer;
    };
    const Case cases[] = {
        {3, 4, "3", "skip in 3 s"},      // opened: the default settings
        {0.4, 1.4, "1", "skip in 1 s"},  // the last second of the lock
        {0, 0.9, "X", "closes in 1 s"},  // closable; then it closes by itself
        {2.5, -1, "3", "skip in 3 s"},   // only the player closes it
        {0, -1, "X", ""},                // nothing left to count
        {5, 2, "2", "closes in 2 s"},    // it closes by itself before the button works
    };
    for (const Case& c : cases) {
        ads::ShownAd ad;
        ad.secondsUntilClosable = c.closable;
        ad.secondsUntilAutoClose = c.autoClose;
        const AdCountdown count = AdOverlay::countdown(ad);
        EXPECT_EQ(count.badge, c.badge) << c.closable << " " << c.autoClose;
        EXPECT_EQ(count.footer, c.footer) << c.closable << " " << c.autoClose;
    }
}

TEST(AdCard, EveryTextLiesInsideTheCardAtEveryAspect) {
    FontAtlas atlas;
    std::string error, warning;
    if (!atlas.loadDefault(error, warning)) GTEST_SKIP() << error;
    const AdOverlay::Measure measure = [&atlas](std::string_view s, float size) {
        const TextLayout l = atlas.layout(s, size);
        return Vec2{l.width, l.height};
    };
    // The smallest window, the narrowest portrait and the widest strip it opens at, and the usual shapes.
    const std::pair<int, int> screens[] = {{160, 160},  {160, 1600}, {360, 1280}, {720, 1280},
                                           {1280, 720}, {2560, 320}, {3840, 160}};
    const std::vector<ads::HouseAdCard> cards = game::HouseAdCards();
    ASSERT_GE(cards.size(), 4u);
    for (const ads::HouseAdCard& card : cards)
        for (const auto& [w, h] : screens)
            for (bool testAd : {false, true}) {
                SCOPED_TRACE(card.title + " " + std::to_string(w) + "x" + std::to_string(h) +
                             (testAd ? " test ad" : ""));
                ads::ShownAd ad;
                ad.card = card;
                ad.testAd = testAd;
                ad.secondsUntilClosable = 3;
                ad.secondsUntilAutoClose = 4;
                const AdCardLayout l = AdOverlay::layout(ad, w, h, measure);
                ASSERT_TRUE(inside(l.card, {0, 0, float(w), float(h)}));
                ASSERT_EQ(l.texts.size(), testAd ? 6u : 5u);
                for (std::size_t i = 0; i < l.texts.size(); ++i) {
                    const AdCardText& t = l.texts[i];
                    EXPECT_TRUE(inside(t.box, l.card)) << t.text;
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(overlap(t.box, l.texts[j].box)) << t.text << " / " << l.texts[j].text;
                    if (i != l.badge) {
                        EXPECT_FALSE(overlap(t.box, l.close)) << t.text << " under the close button";
                    }
                }
                const AdCardText& body = l.texts[testAd ? 2 : 1];
                EXPECT_LE(body.box.y + body.box.h, l.cta.y) << "the body runs into PLAY NOW";
                EXPECT_GE(body.style.size, l.card.w * 0.04f) << "the body was shrunk to fit: " << body.text;
                EXPECT_TRUE(inside(l.texts[l.badge].box, l.close));
            }
}

}  // namespace
}  // namespace ls::platform
#else
TEST(AdCard, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
