#pragma once
// The full-screen house ad: while the ad network shows one, this card covers the game, counts down
// to when it can be closed, and owns every pointer: a press and release on the close button asks the
// network to close the ad, anything else is swallowed.
#include <optional>

#include "engine/ads/shown_ad.hpp"
#include "platform/pointer_tracker.hpp"
#include "platform/ui_painter.hpp"

namespace ls::platform {

class AdOverlay {
  public:
    // The close button's rectangle on a `width` x `height` screen (px, top-left origin).
    static PxRect closeButton(int width, int height);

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
