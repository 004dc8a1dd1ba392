/*
 * Puts the quotes around text that appendCleanText() writes in its JSON style; `out` is appended
 * to, never cleared.
 */
#include "engine/json.hpp"

#include "engine/clean_text.hpp"

namespace ls {

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    appendCleanText(out, text, CleanStyle::Json);
    out += '"';
}

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

}  // namespace ls
