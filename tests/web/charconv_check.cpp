// Prints floats and doubles as std::to_chars writes them and what std::from_chars reads back, for
// values that matter to traces (short decimals, times, big and tiny numbers) and many random bit
// patterns. Built natively and for the web: the two outputs must be the same bytes, which checks the
// web build's stand-ins for the floating-point conversions its C++ library lacks.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace {

template <class T>
void line(T value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) {
        std::printf("to_chars failed\n");
        return;
    }
    *end = '\0';
    T back = 0;
    auto read = std::from_chars(text, end, back);
    std::printf("%s %d %d\n", text, read.ec == std::errc() && read.ptr == end,
                back == value || std::isnan(back));
}

template <class T>
void parse(const char* text) {
    T value = -1;
    auto [end, ec] = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    char shown[64];
    *std::to_chars(shown, shown + sizeof shown, value).ptr = '\0';
    const char* error = ec == std::errc()                      ? "ok"
                        : ec == std::errc::invalid_argument    ? "invalid"
                        : ec == std::errc::result_out_of_range ? "range"
                                                               : "other";
    std::printf("'%s' -> %d %s %s\n", text, int(end - text), error, shown);
}

}  // namespace

int main() {
    const double fixed[] = {0.0,
                            -0.0,
                            1,
                            10,
                            100,
                            1e15,
                            1e16,
                            1e17,
                            1e21,
                            1e22,
                            123456789012.0,
                            0.1,
                            0.2,
                            0.3,
                            1.0 / 3,
                            2.5,
                            0.001,
                            0.0001,
                            0.00001,
                            1e-7,
                            5e-324,
                            1.7976931348623157e308,
                            38.16666666666578,
                            1.0 / 60,
                            9007199254740993.0,
                            4.35,
                            1e100,
                            1.5e-100};
    for (double v : fixed) line(v), line(static_cast<float>(v));
    for (int i = -30; i <= 30; ++i) line(static_cast<double>(i) / 8), line(static_cast<float>(i) * 0.1f);
    std::mt19937_64 random(24);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        const auto bits32 = static_cast<std::uint32_t>(bits >> 17);
        float f;
        std::memcpy(&f, &bits32, sizeof f);
        line(d), line(f);
        // Values of the sizes a game has: frame times, positions, money.
        line(static_cast<double>(bits % 100000) / 60), line(static_cast<float>(bits % 1000000) / 100);
    }
    for (const char* text : {"1", "-2.5", "+1", " 1", "1e5", "1e", "1.5x", "0x10", "inf", "-nan", "1e400",
                             "1e-400", ".5", "5.", "", "-", "1,5", "0.1e-3"}) {
        parse<double>(text);
        parse<float>(text);
    }
}
