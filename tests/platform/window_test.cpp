/*
 * When the window backend is compiled in, checks how a requested sample count and a renderer name
 * together decide the multisampling count; otherwise one skipped test takes its place.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/window.hpp"

namespace ls::platform {
namespace {

TEST(Window, MultisamplingFollowsTheRendererUnlessASettingChooses) {
    constexpr int kAuto = WindowConfig::kMsaaByRenderer;
    struct Case {
        int requested;
        const char* renderer;
        int samples;
    };
    // An explicit request wins both ways: 0 stays 0 on a GeForce and 8 stays 8 on llvmpipe. Under
    // kAuto the name decides, and an empty name counts as hardware, giving 4.
    const Case cases[] = {
        {kAuto, "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {kAuto, "softpipe", 0},
        {kAuto, "Mesa X11 swrast", 0},
        {kAuto, "Software Rasterizer", 0},
        {kAuto, "Google SwiftShader", 0},
        {kAuto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4},
        {kAuto, "NVIDIA GeForce RTX 3060/PCIe/SSE2", 4},
        {kAuto, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 4},  // LLVM is not llvmpipe
        {kAuto, "", 4},
        {0, "NVIDIA GeForce RTX 3060/PCIe/SSE2", 0},
        {8, "llvmpipe (LLVM 15.0.6, 256 bits)", 8},
        {2, "Mesa Intel(R) UHD Graphics 620", 2},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the streamed text tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(msaaSamplesFor(c.requested, c.renderer), c.samples) << c.requested << " on " << c.renderer;
}

}  // namespace
}  // namespace ls::platform
#else
TEST(Window, SkippedWithoutBackend) {
    GTEST_SKIP() << "built without the window backend";
}
#endif
