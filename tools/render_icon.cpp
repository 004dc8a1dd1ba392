// Writes the game's icon as PNG files for the desktop: render_icon OUT_DIR SIZE... gives
// OUT_DIR/SIZExSIZE/apps/<name>.png for each size (the hicolor icon theme's layout).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/icon.hpp"
#include "platform/png_writer.hpp"

// Renders the icon once per requested size and writes each as a PNG named after the second
// argument, creating folders as needed. Sizes are handled in order, so files already written stay
// when a later size fails. Returns 2 for bad arguments and 1 when a file can't be written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon OUT_DIR NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text without a leading number, so "abc" is refused here too.
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "render_icon: size %s out of 16..1024\n", argv[i]);
            return 2;
        }
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const auto dir = out / dim / "apps";
        std::filesystem::create_directories(dir);
        const auto pixels = ls::platform::renderIcon(size);
        std::string error;
        if (!ls::platform::PngWriter::writeFile((dir / (std::string(argv[2]) + ".png")).string(),
                                                pixels.data(), size, size, 4, false, error)) {
            std::fprintf(stderr, "render_icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
