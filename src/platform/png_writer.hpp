#pragma once
// PNG encoding for screenshots. GL reads the framebuffer bottom row first, so the encoder can flip.
#include <cstdint>
#include <string>
#include <vector>

namespace ls::platform {

class PngWriter {
  public:
    // `pixels` holds width * height * channels bytes (channels 1..4), rows top first unless
    // flipRows says they are bottom first. Empty result on bad arguments.
    static std::vector<std::uint8_t> encode(const std::uint8_t* pixels, int width, int height, int channels,
                                            bool flipRows);
    // Writes the PNG; false with `error` set when the image or the file cannot be written.
    static bool writeFile(const std::string& path, const std::uint8_t* pixels, int width, int height,
                          int channels, bool flipRows, std::string& error);
};

}  // namespace ls::platform
