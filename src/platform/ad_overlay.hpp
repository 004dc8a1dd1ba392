#pragma once
// The full-screen house ad: while the ad network shows one, this card covers the game, counts down
// to when it can be closed, and owns every pointer: a press and release on the close button asks the
// network to close the ad, anything else is swallowed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/shown_ad.hpp"
#include "platform/pointer_tracker.hpp"
#include "platform/ui_painter.hpp"

namespace ls::platform {

// The two countdowns of a card: the close button's badge and the footer under the card's words. While
// the badge counts, the footer names the same second and what happens at it.
struct AdCountdown {
    std::string badge;   // seconds until the button closes the ad, or "X" once it does
    std::string footer;  // empty: nothing to count (closable, and only the player closes it)
};

// One text on the card: what it says, how it is drawn, and its box (px, top-left origin).
struct AdCardText {
    std::string text;  // lines broken with '\n'
    TextStyle style;
    PxRect box;
};

// Where everything on a card goes on a `width` x `height` screen. Every text is fitted to the card:
// the body wraps between words, and a line still too wide for its room is drawn smaller.
struct AdCardLayout {
    PxRect card, close, cta, stripe, tag;
    std::vector<AdCardText> texts;  // test tag (test ads only), title, body, call to action, badge, footer
    std::size_t badge = 0;          // the close button's countdown, in `texts`
};

class AdOverlay {
  public:
    // Size of a text's box in px at a font size (the painter's measure, or a font atlas's in tests).
    using Measure = std::function<Vec2(std::string_view text, float sizePx)>;

    // The close button's rectangle on a `width` x `height` screen (px, top-left origin).
    static PxRect closeButton(int width, int height);
    static AdCountdown countdown(const ads::ShownAd& ad);
    static AdCardLayout layout(const ads::ShownAd& ad, int width, int height, const Measure& measure);

    void draw(UiPainter& painter, const ads::ShownAd& ad, int width, int height) const;

    // Feeds one pointer event while the ad shows; true when it completed a click on the close
    // button (the caller then calls AdNetwork::requestClose()).
    bool pointer(const PointerEvent& e, int width, int height);
    // Forgets a press in progress (the ad went away).
    void reset() { pressedFinger_.reset(); }
    // Whether the close button is held down (pressed look).
    bool closeHeld() const { return pressedFinger_.has_value() && over_; }

  private:
    std::optional<int> pressedFinger_;
    bool over_ = false;
};

}  // namespace ls::platform
