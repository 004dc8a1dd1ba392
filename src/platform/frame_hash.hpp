#pragma once
// A quick running hash of what a frame draws (not for storage: two equal frames give equal values in
// one process). The window loop compares frames by it to tell a still screen from a moving one.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ls::platform {

class FrameHash {
  public:
    void reset() { h_ = kSeed; }
    // Plain data with no padding (floats, ints): its bytes, eight at a time.
    void add(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; bytes >= 8; p += 8, bytes -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        std::uint64_t tail = 0;
        if (bytes > 0) std::memcpy(&tail, p, bytes);  // an empty list may come as a null pointer
        mix(tail ^ (std::uint64_t(bytes) << 56));
    }
    template <class T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
    std::uint64_t value() const { return h_; }

  private:
    static constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;
    void mix(std::uint64_t w) {
        h_ = (h_ ^ w) * 0xBF58476D1CE4E5B9ull;
        h_ ^= h_ >> 29;
    }
    std::uint64_t h_ = kSeed;
};

}  // namespace ls::platform
