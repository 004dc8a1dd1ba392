#pragma once
// UTF-8 to code points for text layout. Malformed input (stray continuation bytes, overlong forms,
// surrogates, truncated sequences, values past U+10FFFF) becomes U+FFFD, one per bad sequence, so a
// broken string still draws instead of swallowing the rest of the line.
#include <string>
#include <string_view>

namespace ls::platform {

class Utf8 {
  public:
    static constexpr char32_t kReplacement = 0xFFFD;
    static std::u32string decode(std::string_view text);
};

}  // namespace ls::platform
