/*
 * Fixed-buffer copies, appends and printf output, each cut to fit and terminated. copyText and
 * appendText both end in copyField, which never reads past the smaller of the field and the room
 * left. formatText hands its arguments to formatTextV, which formats inside a C-locale scope.
 */
#include "platform/sys/text.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/c_locale.h"

namespace qsys {

namespace detail {

// Made once, on the first call, as a function-local static, and kept for the life of the process.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace detail

std::size_t copyField(char* dst, std::size_t size, const char* field, std::size_t fieldSize) {
    if (!dst || size == 0) return 0;
    // The read stops at whichever comes first: fieldSize or size - 1. With size 8, fieldSize 20
    // and "abc" followed by a 0, strnlen returns 3.
    const std::size_t length = field ? strnlen(field, fieldSize < size - 1 ? fieldSize : size - 1) : 0;
    if (length > 0) std::memcpy(dst, field, length);
    dst[length] = '\0';
    return length;
}

std::size_t copyText(char* dst, std::size_t size, const char* src) {
    return copyField(dst, size, src, size == 0 ? 0 : size - 1);
}

std::size_t appendText(char* dst, std::size_t size, const char* src) {
    if (!dst || size == 0) return 0;
    // Bounded by size, so an unterminated dst is never read past its end.
    std::size_t length = strnlen(dst, size);
    if (length == size) {
        // The text already there was not terminated within the buffer: cut it.
        length = size - 1;
        dst[length] = '\0';
    }
    // With size 10 and dst "abcd", copyText gets 6 bytes of room and copies at most 5.
    return length + copyText(dst + length, size - length, src);
}

bool formatTextV(char* dst, std::size_t size, const char* format, std::va_list args) {
    if (!dst || size == 0) return false;
    if (!format) {
        dst[0] = '\0';
        return true;
    }
    int needed;
    {
        detail::CLocaleScope c;
        needed = std::vsnprintf(dst, size, format, args);
    }
    if (needed < 0) {
        dst[0] = '\0';
        return false;
    }
    // vsnprintf returns the whole length it needed. With size 8 and a text of 8 characters, 8 < 8
    // is false: the buffer holds the first 7.
    return static_cast<std::size_t>(needed) < size;
}

bool formatText(char* dst, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const bool fitted = formatTextV(dst, size, format, args);
    va_end(args);
    return fitted;
}

}  // namespace qsys
