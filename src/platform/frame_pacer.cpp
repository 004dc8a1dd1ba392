#include "platform/frame_pacer.hpp"

#include <algorithm>

namespace ls::platform {

void FramePacer::setRates(double displayHz, int maxFps) {
    const double period = 1.0 / (displayHz > 0 ? displayHz : 60.0);
    if (period != displayPeriod_) {
        displayPeriod_ = period;
        swapDoesNotWait_ = false;
        unpaced_.clear();
    }
    capPeriod_ = maxFps > 0 ? 1.0 / maxFps : 0;
}

double FramePacer::movingPeriod() const {
    return swapDoesNotWait_ ? std::max(capPeriod_, displayPeriod_) : capPeriod_;
}

double FramePacer::period() const {
    double p = movingPeriod();
    if (calm_ != Calm::Moving) p = std::max(p, 1.0 / (calm_ == Calm::Still ? kStillHz : kQuietHz));
    return p;
}

double FramePacer::frameBegun(double now) {
    // Only intervals the pacer's own step cannot explain tell how fast the swap lets the loop go.
    if (lastStart_ >= 0 && lastStepWasShort_ && !swapDoesNotWait_) {
        unpaced_.push_back(now - lastStart_);
        if (unpaced_.size() > kProbeFrames) unpaced_.erase(unpaced_.begin());
        if (unpaced_.size() == kProbeFrames) {
            std::vector<double> sorted = unpaced_;
            std::nth_element(sorted.begin(), sorted.begin() + kProbeFrames / 2, sorted.end());
            if (sorted[kProbeFrames / 2] < kFastFraction * displayPeriod_) swapDoesNotWait_ = true;
        }
    }
    lastStart_ = now;
    const double p = period();
    lastStepWasShort_ = p < kFastFraction * displayPeriod_;
    if (p <= 0) {
        next_ = -1;
        return now;
    }
    // On the grid while the frames keep up with it; a new one from here after a change of step or a
    // frame more than a whole step late.
    if (next_ < 0 || p != gridPeriod_ || now > next_ + p) next_ = now;
    gridPeriod_ = p;
    next_ += p;
    return next_;
}

}  // namespace ls::platform
