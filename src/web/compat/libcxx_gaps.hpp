#pragma once
// What the web build's C++ library (the libc++ that Debian's emscripten ships) lacks of C++20 and
// C++17, filled in for the web build only: the build includes this file ahead of every source, and
// `<coroutine>` resolves to the file of that name beside it. Native builds never see it.
//
// - `<coroutine>`: only `<experimental/coroutine>` exists; its names are brought into std.
// - `std::bit_cast`: from the compiler's builtin.
// - floating-point `std::to_chars` (shortest round trip, as libstdc++ writes it: fixed or scientific,
//   whichever is shorter, fixed on a tie) and `std::from_chars` (what strtod accepts, less its
//   leading blanks, plus sign, hex and the locale).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<experimental/coroutine>) && !defined(__cpp_lib_coroutine)
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace web_compat {

template <class T>
T parse(const char* text, char** end) {
    if constexpr (is_same_v<T, float>)
        return strtof(text, end);
    else
        return strtod(text, end);
}

template <class T>
to_chars_result toCharsShortest(char* first, char* last, T value) {
    char out[64];
    int length = 0;
    if (std::isnan(value)) {
        length = snprintf(out, sizeof out, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = snprintf(out, sizeof out, "%s", value < 0 ? "-inf" : "inf");
    } else if (value == 0) {
        length = snprintf(out, sizeof out, "%s", std::signbit(value) ? "-0" : "0");
    } else {
        // The fewest significant digits that read back to the same value.
        constexpr int maxDigits = is_same_v<T, float> ? 9 : 17;
        char sci[48];
        for (int digits = 1; digits <= maxDigits; ++digits) {
            snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            if (parse<T>(sci, nullptr) == value) break;
        }
        // sci is [-]d[.ddd]e±XX: its digits and its exponent.
        const bool negative = sci[0] == '-';
        const char* p = sci + negative;
        char mantissa[24];
        int count = 0;
        for (; *p != 'e'; ++p)
            if (*p != '.') mantissa[count++] = *p;
        while (count > 1 && mantissa[count - 1] == '0') --count;
        const int exponent = atoi(p + 1);
        // Scientific: d[.ddd]e±XX, at least two exponent digits.
        int sciLength = negative + count + (count > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
        // Fixed: the digits placed around the point, zeros where needed.
        const int point = exponent + 1;  // digits before the point
        int fixedLength = point >= count ? negative + point
                          : point > 0    ? negative + count + 1
                                         : negative + 2 - point + count;
        int n = 0;
        if (negative) out[n++] = '-';
        if (fixedLength <= sciLength) {
            if (point >= count) {
                // A whole number: its exact digits (as many as the shortest form has places).
                n += snprintf(out + n, sizeof out - n, "%.0f", std::abs(static_cast<double>(value)));
            } else if (point > 0) {
                for (int i = 0; i < count; ++i) {
                    if (i == point) out[n++] = '.';
                    out[n++] = mantissa[i];
                }
            } else {
                out[n++] = '0';
                out[n++] = '.';
                for (int i = 0; i < -point; ++i) out[n++] = '0';
                for (int i = 0; i < count; ++i) out[n++] = mantissa[i];
            }
        } else {
            out[n++] = mantissa[0];
            if (count > 1) {
                out[n++] = '.';
                for (int i = 1; i < count; ++i) out[n++] = mantissa[i];
            }
            n += snprintf(out + n, sizeof out - n, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        }
        length = n;
    }
    if (length > last - first) return {last, errc::value_too_large};
    memcpy(first, out, static_cast<size_t>(length));
    return {first + length, errc()};
}

template <class T>
from_chars_result fromChars(const char* first, const char* last, T& value, chars_format fmt) {
    // strtod wants a terminated string; a number longer than this is no number a file of ours holds.
    char text[128];
    const size_t size = static_cast<size_t>(last - first);
    if (size == 0 || size >= sizeof text || *first == '+' || isspace(static_cast<unsigned char>(*first)))
        return {first, errc::invalid_argument};
    memcpy(text, first, size);
    text[size] = '\0';
    // No hex floats unless asked for, no exponent unless allowed, one unless fixed.
    const char* digits = text + (text[0] == '-');
    if (fmt != chars_format::hex && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        text[digits - text + 1] = '\0';
    if (fmt == chars_format::fixed) {
        for (char* c = text; *c; ++c)
            if (*c == 'e' || *c == 'E') *c = '\0';
    }
    char* end = nullptr;
    errno = 0;
    T parsed = parse<T>(text, &end);
    if (end == text) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text);
    // Out of range: too big for T, or too small to be anything but zero (a subnormal is a value).
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {ptr, errc::result_out_of_range};
    // musl reads "-nan" as a NaN without its sign.
    value = text[0] == '-' ? std::copysign(parsed, T(-1)) : parsed;
    return {ptr, errc()};
}

}  // namespace web_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_compat::toCharsShortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_compat::toCharsShortest(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return web_compat::fromChars(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return web_compat::fromChars(first, last, value, fmt);
}

}  // namespace std
