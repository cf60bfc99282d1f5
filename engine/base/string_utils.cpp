/*
 * String helpers: joining C strings, parsing integers whose radix comes from a last letter,
 * escaping unprintable bytes for messages, and byte and prefix comparisons.
 */
#include "engine/base/string_utils.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace kq {

std::string concat_strings(std::initializer_list<const char*> parts)
{
    std::string joined;
    for (const char* part : parts) {
        // A null part ends the list, which is how the variadic form is terminated.
        if (!part)
            break;
        joined += part;
    }
    return joined;
}

namespace {

int radix_of(char last)
{
    switch (last) {
    case 'b': case 'B': return 2;
    case 'h': case 'H': return 16;
    case 'o': case 'O': return 8;
    default: return 10;
    }
}

}

int to_int(const std::string& text)
{
    if (text.empty())
        return 0;
    // strtol stops at the radix letter because it is not a digit of that radix: "1Fh" reads "1F"
    // in base 16, giving 31; "101b" gives 5.
    const long value = std::strtol(text.c_str(), nullptr, radix_of(text.back()));
    // long may be wider than int, so out-of-range values are clamped rather than truncated.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string printable_text(std::string_view text, bool keep_layout)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Taken unsigned so bytes from 0x80 up are not negative and index `digits` correctly.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte < 0x7F) || (keep_layout && (c == '\t' || c == '\r' || c == '\n'))) {
            shown += c;
            continue;
        }
        shown += "\\x";
        shown += digits[byte >> 4];
        shown += digits[byte & 0x0F];
    }
    return shown;
}

bool bytes_equal(const void* a, const void* b, std::size_t n)
{
    // With n = 0, memcmp is skipped, so no pointer is read.
    return n == 0 || std::memcmp(a, b, n) == 0;
}

bool starts_with(const char* s, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    // The length check comes first so the comparison never reads past the end of s.
    return std::strlen(s) >= length && bytes_equal(s, prefix, length);
}

}
