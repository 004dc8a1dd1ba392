#pragma once
// Bytes from outside (a file, an argument, a path, the environment) made safe to print.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ls {

// How the escapes are written: readable text for messages, or the body of a JSON string literal.
enum class CleanStyle { Message, Json };

// Appends `text` as valid UTF-8: control characters (C0, DEL, C1) and bytes that are not UTF-8 become
// escapes (`\x1b` in messages, `\u001b` in JSON, which also escapes quotes and backslashes). When the
// text is longer than `maxBytes`, it is cut at a character boundary and "..." marks the cut.
void appendCleanText(std::string& out, std::string_view text, CleanStyle style = CleanStyle::Message,
                     std::size_t maxBytes = SIZE_MAX);
std::string cleanText(std::string_view text, std::size_t maxBytes = SIZE_MAX);

}  // namespace ls
