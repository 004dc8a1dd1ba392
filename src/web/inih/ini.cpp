/*
 * Parses INI text that the caller's reader supplies line by line, handing each name and value to
 * the handler with the current section. Lines are cut up in place by writing terminators into the
 * buffer, so the value pointer holds only until the next read. The section and last name are
 * copied out because later lines need them. A failed line does not end the loop; the first one's
 * number is returned.
 */
#include "ini.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int kMaxLine = 200;
constexpr int kMaxSection = 50;
constexpr int kMaxName = 50;

char* rstrip(char* s) {
    char* p = s + std::strlen(s);
    while (p > s && std::isspace(static_cast<unsigned char>(*--p))) *p = '\0';
    return s;
}

char* lskip(char* s) {
    while (*s && std::isspace(static_cast<unsigned char>(*s))) ++s;
    return s;
}

// The first of `chars` (or the end), or the start of a ';' comment that follows a blank.
char* findCharsOrComment(char* s, const char* chars) {
    bool wasSpace = false;
    while (*s && (!chars || !std::strchr(chars, *s)) && !(wasSpace && *s == ';')) {
        wasSpace = std::isspace(static_cast<unsigned char>(*s));
        ++s;
    }
    return s;
}

// strncpy leaves a full buffer unterminated, hence the last byte: a 60-character name keeps its
// first 49.
void copy(char* to, const char* from, std::size_t size) {
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

}  // namespace

extern "C" int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
    char line[kMaxLine];
    char section[kMaxSection] = "";
    char previousName[kMaxName] = "";
    int lineNumber = 0;
    int error = 0;
    while (reader(line, kMaxLine, stream) != nullptr) {
        ++lineNumber;
        char* start = line;
        if (lineNumber == 1 && std::strncmp(start, "\xEF\xBB\xBF", 3) == 0) start += 3;
        start = lskip(rstrip(start));
        if (*start == ';' || *start == '#') {
            // A comment line.
        } else if (*previousName && *start && start > line) {
            // An indented line continues the previous value.
            if (!handler(user, section, previousName, start) && !error) error = lineNumber;
        } else if (*start == '[') {
            char* end = findCharsOrComment(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                copy(section, start + 1, sizeof section);
                *previousName = '\0';
            } else if (!error) {
                error = lineNumber;
            }
        } else if (*start) {
            char* end = findCharsOrComment(start, "=:");
            if (*end == '=' || *end == ':') {
                *end = '\0';
                char* name = rstrip(start);
                char* value = end + 1;
                // Only a ';' after a blank ends the value: "x=a;b ;c" gives "a;b", and "x=;c"
                // gives ";c".
                end = findCharsOrComment(value, nullptr);
                if (*end) *end = '\0';
                value = lskip(value);
                rstrip(value);
                copy(previousName, name, sizeof previousName);
                if (!handler(user, section, name, value) && !error) error = lineNumber;
            } else if (!error) {
                error = lineNumber;
            }
        }
    }
    return error;
}
