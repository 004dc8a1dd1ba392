/*
 * Draws a full-screen ad card with a close button and turns pointer events into clicks on that
 * button. Drawing and hit testing both derive the button from the same layout functions, so they
 * agree as long as they are given the same screen size. The ad passed to each draw supplies the
 * texts, colours and countdowns, while the overlay itself remembers which finger is pressing and
 * whether it is over the button.
 */
#include "platform/ad_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace ls::platform {

namespace {

// A countdown in whole seconds. The settings keep ads under an hour; the bound here keeps the int
// conversion defined whatever the time says (NaN and infinities included).
std::string wholeSeconds(double seconds) {
    // Written as a negated test so that NaN also gives "0". Fractions round up, so 2.1 shows "3"
    // and zero appears only once the time is used up.
    if (!(seconds > 0)) return "0";
    return std::to_string(static_cast<long>(std::min(std::ceil(seconds), 1e6)));
}

// An alpha of zero or less becomes fully opaque, so a colour without one still shows.
Color rgba(const std::array<float, 4>& c) {
    return {c[0], c[1], c[2], c[3] > 0 ? c[3] : 1};
}

// The card: portrait-shaped, as large as the screen allows.
PxRect cardRect(int width, int height) {
    // Height sets the size unless the screen is too narrow. At 1920 by 1080 the card is 972 high
    // and 602.64 wide; at 1080 by 1920 the width limit of 993.6 applies instead.
    const float h = float(height) * 0.9f;
    const float w = std::min(float(width) * 0.92f, h * 0.62f);
    return {(float(width) - w) * 0.5f, (float(height) - h) * 0.5f, w, h};
}

}  // namespace

// Both margins use the card's width, so the gaps to the top and right edges match. A card 500 wide
// gives a button of 60 set 20 in; the size never goes below 44.
PxRect AdOverlay::closeButton(int width, int height) {
    const PxRect card = cardRect(width, height);
    const float d = std::max(44.0f, card.w * 0.12f);
    return {card.x + card.w - d - card.w * 0.04f, card.y + card.w * 0.04f, d, d};
}

// Paints back to front, from the dimmed screen to the close button, so the order of the calls
// decides what covers what.
void AdOverlay::draw(UiPainter& p, const ads::ShownAd& ad, int width, int height) const {
    const float W = float(width), H = float(height);
    p.rect({0, 0, W, H}, 0, Color{0.02f, 0.03f, 0.08f, 0.88f});
    const PxRect card = cardRect(width, height);
    const Color bg = rgba(ad.card.background), accent = rgba(ad.card.accent);
    const float radius = card.w * 0.06f;
    p.shadow(card, radius, 24, Color{0, 0, 0, 0.45f}, 8);
    p.rect(card, radius, bg, lerp(bg, Color{0, 0, 0, 1}, 0.25f));
    const float u = card.w / 100.0f;  // card units: 100 across

    // Test ads say so, as the ad SDKs require.
    if (ad.testAd) {
        const PxRect tag{card.x + 4 * u, card.y + 4 * u, 22 * u, 7 * u};
        p.rect(tag, 3.5f * u, Color{1, 1, 1, 0.85f});
        TextStyle ts;
        ts.size = 4.2f * u;
        ts.color = Color{0.15f, 0.15f, 0.2f, 1};
        ts.align = TextAlign::Center;
        p.text("Test Ad", tag.x + tag.w * 0.5f, tag.y + (tag.h - p.measureText("Test Ad", ts.size).y) * 0.5f,
               ts);
    }

    // Title and line of text in the accent colour's company.
    TextStyle title;
    title.size = 11 * u;
    title.color = Color::white();
    title.align = TextAlign::Center;
    title.outlinePx = std::max(2.0f, title.size * 0.06f);
    title.outlineColor = Color{0, 0, 0, 0.5f};
    p.text(ad.card.title, card.x + card.w * 0.5f, card.y + card.h * 0.26f, title);
    const PxRect stripe{card.x + 18 * u, card.y + card.h * 0.26f + 15 * u, 64 * u, 2.2f * u};
    p.rect(stripe, 1.1f * u, accent);
    TextStyle body;
    body.size = 5.6f * u;
    body.color = Color{1, 1, 1, 0.95f};
    body.align = TextAlign::Center;
    p.text(ad.card.text, card.x + card.w * 0.5f, stripe.y + 7 * u, body);

    // A big call-to-action shape in the accent colour (it does nothing: a house ad).
    const PxRect cta{card.x + 16 * u, card.y + card.h * 0.72f, 68 * u, 15 * u};
    p.shadow(cta, 7.5f * u, 10, Color{0, 0, 0, 0.35f}, 4);
    p.rect(cta, 7.5f * u, accent, lerp(accent, Color{0, 0, 0, 1}, 0.2f));
    TextStyle ctaText = body;
    ctaText.size = 7 * u;
    ctaText.color = Color::white();
    p.text("PLAY NOW", cta.x + cta.w * 0.5f,
           cta.y + (cta.h - p.measureText("PLAY NOW", ctaText.size).y) * 0.5f, ctaText);

    // Close: a countdown until it works, then an X.
    const PxRect close = closeButton(width, height);
    const bool ready = ad.closable();
    PxRect face = close;
    // Only the drawn face moves while held; the area that pointer() tests stays put.
    if (ready && closeHeld()) face.y += 2;
    p.shadow(face, face.w * 0.5f, 6, Color{0, 0, 0, 0.4f}, 2);
    p.rect(face, face.w * 0.5f, ready ? Color{1, 1, 1, 0.95f} : Color{0.3f, 0.32f, 0.38f, 0.8f});
    TextStyle cs;
    cs.size = face.h * 0.55f;
    cs.align = TextAlign::Center;
    cs.color = ready ? Color{0.12f, 0.14f, 0.22f, 1} : Color{1, 1, 1, 0.9f};
    const std::string label = ready ? "X" : wholeSeconds(ad.secondsUntilClosable);
    p.text(label, face.x + face.w * 0.5f, face.y + (face.h - p.measureText(label, cs.size).y) * 0.5f, cs);
    // A negative time means there is no automatic close, so no hint is drawn.
    if (ad.secondsUntilAutoClose >= 0) {
        TextStyle hint = body;
        hint.size = 4 * u;
        hint.color = Color{1, 1, 1, 0.7f};
        const std::string s = "closes in " + wholeSeconds(ad.secondsUntilAutoClose) + " s";
        p.text(s, card.x + card.w * 0.5f, card.y + card.h - 9 * u, hint);
    }
}

// Returns true only for the release that completes a click: the same finger went down and came up
// on the button. It is not told whether the ad may close yet, so the caller has to combine the
// result with closable().
bool AdOverlay::pointer(const PointerEvent& e, int width, int height) {
    const PxRect close = closeButton(width, height);
    const bool inside = close.contains(e.x, e.y);
    switch (e.kind) {
        case PointerKind::Down:
            // The first finger to land on the button owns the press, and others are ignored until
            // it lifts or is cancelled.
            if (!pressedFinger_ && inside) {
                pressedFinger_ = e.fingerId;
                over_ = true;
            }
            return false;
        case PointerKind::Move:
            // Sliding off and back on keeps the press alive; over_ only follows where the finger
            // is now.
            if (pressedFinger_ == e.fingerId) over_ = inside;
            return false;
        case PointerKind::Up: {
            // Worked out before the reset below, which forgets the finger it compares with.
            const bool click = pressedFinger_ == e.fingerId && inside;
            if (pressedFinger_ == e.fingerId) pressedFinger_.reset();
            return click;
        }
        // A cancelled touch ends the press without counting as a click.
        case PointerKind::Cancel:
            if (pressedFinger_ == e.fingerId) pressedFinger_.reset();
            return false;
    }
    return false;
}

}  // namespace ls::platform
