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

AdCountdown AdOverlay::countdown(const ads::ShownAd& ad) {
    const bool autoClose = ad.secondsUntilAutoClose >= 0;
    if (ad.closable())
        return {"X", autoClose ? "closes in " + wholeSeconds(ad.secondsUntilAutoClose) + " s" : ""};
    // Locked: the badge and the footer count to the same moment, whichever comes first.
    if (autoClose && ad.secondsUntilAutoClose <= ad.secondsUntilClosable) {
        const std::string n = wholeSeconds(ad.secondsUntilAutoClose);
        return {n, "closes in " + n + " s"};
    }
    const std::string n = wholeSeconds(ad.secondsUntilClosable);
    return {n, "skip in " + n + " s"};
}

namespace {

// `text` broken between words into lines no wider than `room` at `size`. A word wider than the room
// keeps a line of its own (the caller draws it smaller).
std::string wrap(std::string_view text, float size, float room, const AdOverlay::Measure& measure) {
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string_view word = text.substr(at, space == std::string_view::npos ? space : space - at);
        at = space == std::string_view::npos ? text.size() : space + 1;
        if (word.empty()) continue;
        std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && measure(longer, size).x > room) {
            out += line + "\n";
            line = std::string(word);
        } else {
            line = std::move(longer);
        }
    }
    return out + line;
}

// A centred text whose top is at `top`, drawn smaller where its widest line would pass `room`.
AdCardText centred(std::string text, float cx, float top, float room, TextStyle style,
                   const AdOverlay::Measure& measure) {
    Vec2 size = measure(text, style.size);
    if (size.x > room && size.x > 0) {
        const float k = room / size.x;
        style.size *= k;
        style.outlinePx *= k;
        size = measure(text, style.size);
    }
    return {std::move(text), style, {cx - size.x * 0.5f, top, size.x, size.y}};
}

// A centred text in the middle of `box`, fitted to its width less a margin.
AdCardText inBox(std::string text, const PxRect& box, float margin, TextStyle style,
                 const AdOverlay::Measure& measure) {
    AdCardText t = centred(std::move(text), box.x + box.w * 0.5f, box.y, box.w - 2 * margin, style, measure);
    t.box.y = box.y + (box.h - t.box.h) * 0.5f;
    return t;
}

}  // namespace

AdCardLayout AdOverlay::layout(const ads::ShownAd& ad, int width, int height, const Measure& measure) {
    AdCardLayout l;
    l.card = cardRect(width, height);
    const PxRect& card = l.card;
    const float u = card.w / 100.0f;  // card units: 100 across
    const float cx = card.x + card.w * 0.5f;
    const float room = 84 * u;  // the words keep 8 units from either side

    // Test ads say so, as the ad SDKs require.
    if (ad.testAd) {
        l.tag = {card.x + 4 * u, card.y + 4 * u, 22 * u, 7 * u};
        TextStyle ts;
        ts.size = 4.2f * u;
        ts.color = Color{0.15f, 0.15f, 0.2f, 1};
        ts.align = TextAlign::Center;
        l.texts.push_back(inBox("Test Ad", l.tag, 1 * u, ts, measure));
    }

    TextStyle title;
    title.size = 11 * u;
    title.color = Color::white();
    title.align = TextAlign::Center;
    title.outlinePx = std::max(2.0f, title.size * 0.06f);
    title.outlineColor = Color{0, 0, 0, 0.5f};
    // Below the close button, which keeps a finger's size on the smallest card.
    l.close = closeButton(width, height);
    const float titleTop = std::max(card.y + card.h * 0.26f, l.close.y + l.close.h + 2 * u);
    l.texts.push_back(centred(ad.card.title, cx, titleTop, room, title, measure));
    l.stripe = {card.x + 18 * u, titleTop + 15 * u, 64 * u, 2.2f * u};

    // The body wraps in the room between the stripe and the call to action, and gets smaller only
    // when its lines would not fit there.
    l.cta = {card.x + 16 * u, card.y + card.h * 0.72f, 68 * u, 15 * u};
    TextStyle body;
    body.size = 5.6f * u;
    body.color = Color{1, 1, 1, 0.95f};
    body.align = TextAlign::Center;
    const float bodyTop = l.stripe.y + 7 * u, bodyRoom = l.cta.y - 4 * u - bodyTop;
    std::string lines = wrap(ad.card.text, body.size, room, measure);
    for (int i = 0; i < 8 && measure(lines, body.size).y > bodyRoom; ++i) {
        body.size *= 0.85f;
        lines = wrap(ad.card.text, body.size, room, measure);
    }
    l.texts.push_back(centred(std::move(lines), cx, bodyTop, room, body, measure));

    TextStyle ctaText = body;
    ctaText.size = 7 * u;
    ctaText.color = Color::white();
    l.texts.push_back(inBox("PLAY NOW", l.cta, 4 * u, ctaText, measure));

    // Close: a countdown until it works, then an X; under the words, the same countdown in words.
    const AdCountdown count = countdown(ad);
    TextStyle cs;
    cs.size = l.close.h * 0.55f;
    cs.align = TextAlign::Center;
    cs.color = ad.closable() ? Color{0.12f, 0.14f, 0.22f, 1} : Color{1, 1, 1, 0.9f};
    l.badge = l.texts.size();
    l.texts.push_back(inBox(count.badge, l.close, l.close.w * 0.15f, cs, measure));
    if (!count.footer.empty()) {
        TextStyle hint = body;
        hint.size = 4 * u;
        hint.color = Color{1, 1, 1, 0.7f};
        l.texts.push_back(centred(count.footer, cx, card.y + card.h - 9 * u, room, hint, measure));
    }
    return l;
}

void AdOverlay::draw(UiPainter& p, const ads::ShownAd& ad, int width, int height) const {
    const AdCardLayout l =
        layout(ad, width, height, [&p](std::string_view s, float size) { return p.measureText(s, size); });
    const PxRect& card = l.card;
    const float u = card.w / 100.0f;
    p.rect({0, 0, float(width), float(height)}, 0, Color{0.02f, 0.03f, 0.08f, 0.88f});
    const Color bg = rgba(ad.card.background), accent = rgba(ad.card.accent);
    const float radius = card.w * 0.06f;
    p.shadow(card, radius, 24, Color{0, 0, 0, 0.45f}, 8);
    p.rect(card, radius, bg, lerp(bg, Color{0, 0, 0, 1}, 0.25f));
    if (ad.testAd) p.rect(l.tag, 3.5f * u, Color{1, 1, 1, 0.85f});
    p.rect(l.stripe, 1.1f * u, accent);
    // A big call-to-action shape in the accent colour (it does nothing: a house ad).
    p.shadow(l.cta, 7.5f * u, 10, Color{0, 0, 0, 0.35f}, 4);
    p.rect(l.cta, 7.5f * u, accent, lerp(accent, Color{0, 0, 0, 1}, 0.2f));
    const bool ready = ad.closable();
    const float pressed = ready && closeHeld() ? 2.0f : 0.0f;
    PxRect face = l.close;
    face.y += pressed;
    p.shadow(face, face.w * 0.5f, 6, Color{0, 0, 0, 0.4f}, 2);
    p.rect(face, face.w * 0.5f, ready ? Color{1, 1, 1, 0.95f} : Color{0.3f, 0.32f, 0.38f, 0.8f});
    for (std::size_t i = 0; i < l.texts.size(); ++i) {
        const AdCardText& t = l.texts[i];
        p.text(t.text, t.box.x + t.box.w * 0.5f, t.box.y + (i == l.badge ? pressed : 0.0f), t.style);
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
