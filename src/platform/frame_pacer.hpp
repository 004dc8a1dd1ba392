#pragma once
// When the next frame may begin. A swap that waits for the display paces the loop by itself; one that
// does not (vsync ignored or switched off in a driver, as under a virtual X server) would draw frames
// nobody sees, as fast as the CPU allows. The pacer finds that out from the frames themselves: while
// it does not pace, it keeps the intervals between frame starts, and once most of the last ones were
// clearly shorter than the display's refresh period it paces to the display from then on. A cap
// (`maxFps`) and lower rates for calm screens (`setCalm`) pace whatever the swap does.
// The frames are placed on a grid of equal steps from the first paced one, so their spacing stays even
// (a frame that starts late does not push the next one later); a frame more than a whole step late
// starts a new grid at itself. Pure: the caller gives the clock's readings in seconds.
#include <cstddef>
#include <vector>

namespace ls::platform {

class FramePacer {
  public:
    // How much a screen moves: Quiet, only its 3D backdrop (a figure's idle loop), is drawn at
    // kQuietHz; Still, nothing at all, at kStillHz.
    enum class Calm { Moving, Quiet, Still };
    static constexpr double kQuietHz = 30, kStillHz = 10;
    static constexpr std::size_t kProbeFrames = 30;  // intervals judged before pacing to the display
    static constexpr double kFastFraction = 0.8;     // "clearly shorter" than the refresh period

    // `displayHz` <= 0 (unknown) counts as 60; `maxFps` 0 is no cap of the pacer's own. A changed
    // display rate is measured anew.
    void setRates(double displayHz, int maxFps);
    void setCalm(Calm calm) { calm_ = calm; }

    // The frame begins at `now`; returns when the next one should begin (at once when that is <= the
    // next frame's `now`). The caller waits until then and calls this again.
    double frameBegun(double now);

    bool pacingToDisplay() const { return swapDoesNotWait_; }
    double displayPeriod() const { return displayPeriod_; }
    // The step between frame starts now (0: as fast as the frames come), and what it would be on a
    // moving screen (the shortest a calm screen woken by input may take).
    double period() const;
    double movingPeriod() const;

  private:
    double displayPeriod_ = 1.0 / 60;
    double capPeriod_ = 0;
    Calm calm_ = Calm::Moving;
    bool swapDoesNotWait_ = false;
    std::vector<double> unpaced_;  // the last intervals the pacer's own step was shorter than
    double lastStart_ = -1;
    bool lastStepWasShort_ = true;
    double next_ = -1;  // the grid's next point
    double gridPeriod_ = 0;
};

}  // namespace ls::platform
