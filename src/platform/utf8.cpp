/*
 * Turns bytes into code points in one forward scan: the lead byte gives the length and the first
 * bits, continuation bytes add six bits each, and the finished value is range-checked before it is
 * kept.
 */
#include "platform/utf8.hpp"

namespace ls::platform {

std::u32string Utf8::decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int len;
        char32_t cp;
        char32_t min;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int k = 1;
        for (; k < len && i + k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) break;
            // For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (k < len) {
            // Resume at the byte that broke the sequence: it may start a valid character.
            out.push_back(kReplacement);
            i += k;
            continue;
        }
        i += len;
        // min catches overlong forms: C0 80 decodes to 0, below 0x80, so the pair becomes one
        // replacement.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            out.push_back(kReplacement);
        else
            out.push_back(cp);
    }
    return out;
}

}  // namespace ls::platform
