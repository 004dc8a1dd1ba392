/*
 * Checks the PNG encoder by reading its output back with stb_image, an independent decoder, and
 * comparing every byte with the source pixels, with and without the row flip. Bad input must give
 * an empty result, and a failed file write must return false with the path in its error text. Real
 * files go to a temporary directory.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/png_writer.hpp"
#include "support/temp_dir.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace ls::platform {
namespace {

std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& png, int& w, int& h) {
    int n = 0;
    unsigned char* p = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
    std::vector<std::uint8_t> out;
    // A failed decode leaves the list empty, so the caller asserts the size before it indexes the
    // pixels.
    if (p) out.assign(p, p + w * h * 4);
    stbi_image_free(p);
    return out;
}

TEST(PngWriter, EncodesPixelsExactlyAndFlipsBottomUpRows) {
    // 3 x 2, every pixel distinct; odd width so rows are not 4-byte aligned.
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 6; ++i)
        px.insert(px.end(), {std::uint8_t(i * 40), std::uint8_t(255 - i * 7), 9, 255});
    for (bool flip : {false, true}) {
        int w = 0, h = 0;
        const auto back = decode(PngWriter::encode(px.data(), 3, 2, 4, flip), w, h);
        ASSERT_EQ(w, 3);
        ASSERT_EQ(h, 2);
        for (int y = 0; y < 2; ++y) {
            // Flipped, decoded row 0 must equal source row 1, which is bytes 12 to 23, and row 1
            // must equal row 0.
            const int src = flip ? 1 - y : y;
            for (int b = 0; b < 12; ++b)
                EXPECT_EQ(back[size_t(y * 12 + b)], px[size_t(src * 12 + b)]) << flip;
        }
    }
}

TEST(PngWriter, RefusesBadImagesAndReportsUnwritablePaths) {
    std::uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_TRUE(PngWriter::encode(nullptr, 1, 1, 4, false).empty());
    EXPECT_TRUE(PngWriter::encode(one, 0, 1, 4, false).empty());
    EXPECT_TRUE(PngWriter::encode(one, 1, 1, 5, false).empty());
    std::string error;
    EXPECT_FALSE(PngWriter::writeFile("/nonexistent-dir/x.png", one, 1, 1, 4, false, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);

    const test::TempDir dir("lanesmash-png");
    const auto path = dir / "one.png";
    // The failed write above left its message here, and this string is printed if the next write
    // fails.
    error.clear();
    EXPECT_TRUE(PngWriter::writeFile(path.string(), one, 1, 1, 4, true, error)) << error;
    // The PNG signature alone takes 8 bytes, so a larger file holds more than that.
    EXPECT_GT(std::filesystem::file_size(path), 8u);
}

}  // namespace
}  // namespace ls::platform
#else
TEST(PngWriter, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
