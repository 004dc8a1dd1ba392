#pragma once
// The windowed game: the desktop backend's play handler (set by main when the backend is built).
#include "app/play_options.hpp"

namespace app {

// Opens the window and plays from the lobby; returns the exit code (1 without a display).
int windowPlay(const PlayOptions& options);

}  // namespace app
