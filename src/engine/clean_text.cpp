#include <algorithm>

#include "engine/clean_text.hpp"

namespace ls {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 character at the front of `text`, 0 when the first byte starts none
// (stray continuation bytes, overlong forms, surrogates, values past U+10FFFF, cut sequences).
std::size_t characterLength(std::string_view text, char32_t& code) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = at(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || text.size() < length) return 0;
    code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (at(i) & 0x3f);
    }
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

void appendEscape(std::string& out, unsigned value, CleanStyle style) {
    out += style == CleanStyle::Json ? "\\u00" : "\\x";
    out += kHex[(value >> 4) & 0xf];
    out += kHex[value & 0xf];
}

}  // namespace

void appendCleanText(std::string& out, std::string_view text, CleanStyle style, std::size_t maxBytes) {
    std::size_t used = 0;
    while (!text.empty()) {
        char32_t code = 0;
        std::size_t length = characterLength(text, code);
        if (used + std::max<std::size_t>(length, 1) > maxBytes) {
            out += "...";
            return;
        }
        if (length == 0) {
            // Not UTF-8: shown as the byte it is. JSON has no byte escape, so the text "\xff" stands in.
            out += style == CleanStyle::Json ? "\\\\x" : "\\x";
            out += kHex[static_cast<unsigned char>(text[0]) >> 4];
            out += kHex[static_cast<unsigned char>(text[0]) & 0xf];
            length = 1;
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
            // C1 controls too: some terminals read U+009B as the start of an escape sequence.
            if (style == CleanStyle::Json && code >= 0x7f) {
                out += "\\u00";
                out += kHex[code >> 4];
                out += kHex[code & 0xf];
            } else if (style == CleanStyle::Json && (code == '\n' || code == '\t' || code == '\r')) {
                out += code == '\n' ? "\\n" : code == '\t' ? "\\t" : "\\r";
            } else {
                appendEscape(out, unsigned(code), style);
            }
        } else if (style == CleanStyle::Json && (code == '"' || code == '\\')) {
            out += '\\';
            out += char(code);
        } else {
            out.append(text.substr(0, length));
        }
        used += length;
        text.remove_prefix(length);
    }
}

std::string cleanText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    appendCleanText(out, text, CleanStyle::Message, maxBytes);
    return out;
}

}  // namespace ls
