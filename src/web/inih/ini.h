#pragma once
// The part of inih's interface the game uses, for the web build, where no packaged inih exists:
// ini.cpp beside it parses as Debian's libinih is configured (200-byte lines, ';' inline comments
// after a blank, multi-line values, a UTF-8 BOM skipped, every line read past an error).
#ifdef __cplusplus
extern "C" {
#endif

typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
typedef char* (*ini_reader)(char* str, int num, void* stream);

// Returns 0, or the number of the first line that did not parse (or whose handler returned 0).
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

#ifdef __cplusplus
}
#endif
