#pragma once
// The game's icon, drawn in code so every size comes out sharp: a runner on the three lanes in front
// of a wall of blocks, on a rounded square. The window shows it; tools/render_icon writes the PNGs
// the desktop installs.
#include <cstdint>
#include <vector>

namespace ls::platform {

// size x size RGBA pixels, rows top first, straight (not premultiplied) alpha. Empty for size < 1.
std::vector<std::uint8_t> renderIcon(int size);

}  // namespace ls::platform
