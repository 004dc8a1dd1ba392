/*
 * Encodes raw pixels to a PNG in memory with stb_image_write, then passes the finished bytes on to
 * be written to disk. An empty vector is how encode reports failure, and writeFile turns it into
 * an error text.
 */
#include "platform/png_writer.hpp"

#include "engine/persistent_data.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace ls::platform {

std::vector<std::uint8_t> PngWriter::encode(const std::uint8_t* pixels, int width, int height, int channels,
                                            bool flipRows) {
    std::vector<std::uint8_t> out;
    if (!pixels || width <= 0 || height <= 0 || channels < 1 || channels > 4) return out;
    const int stride = width * channels;
    const std::uint8_t* first = pixels;
    int step = stride;
    if (flipRows) {
        // A negative stride walks the rows bottom up without copying the image.
        first = pixels + std::size_t(height - 1) * std::size_t(stride);
        // For three rows of 8 bytes, `first` is at byte 16 and the encoder reads rows at 16, 8 and
        // 0.
        step = -stride;
    }
    // Captures nothing, so it converts to the plain function pointer stb takes; the vector travels
    // through `context`.
    auto sink = [](void* context, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<std::uint8_t*>(data);
        v->insert(v->end(), bytes, bytes + size);
    };
    // Clearing drops partial output, which writeFile would otherwise take for an image.
    if (!stbi_write_png_to_func(sink, &out, width, height, channels, first, step)) out.clear();
    return out;
}

bool PngWriter::writeFile(const std::string& path, const std::uint8_t* pixels, int width, int height,
                          int channels, bool flipRows, std::string& error) {
    const std::vector<std::uint8_t> png = encode(pixels, width, height, channels, flipRows);
    if (png.empty()) {
        error = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " image as PNG";
        return false;
    }
    // Whole or not at all: a screenshot that failed half-way leaves no file that looks like one.
    return PersistentData::writeAtomically(path, png, error);
}

}  // namespace ls::platform
