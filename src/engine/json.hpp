#pragma once
// JSON text for the tools' output (table dumps, traces).
#include <string>
#include <string_view>

namespace ls {

// Appends `text` as a JSON string literal of valid UTF-8 (see appendCleanText).
void appendJsonString(std::string& out, std::string_view text);
std::string jsonString(std::string_view text);

}  // namespace ls
