#pragma once
// The windowed game: the desktop backend's play handler (set by main when the backend is built).
#include "app/play_options.hpp"
#include "app/replay.hpp"

namespace app {

// Opens the window and plays from the lobby; returns the exit code (1 without a display).
int windowPlay(const PlayOptions& options);
// Plays a replay in a window, at the recorded steps; the window's own input is not used.
int windowReplay(const ReplayOptions& options);

}  // namespace app
