// Bounded text: every copy or format into a fixed buffer is cut to the buffer and
// always terminated. Nothing here allocates.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace qsys {

// Copies at most size - 1 bytes of src into dst and terminates it; a null src gives "".
// Returns the length written. size 0 writes nothing.
std::size_t copyText(char* dst, std::size_t size, const char* src);

template <std::size_t N>
std::size_t copyText(char (&dst)[N], const char* src) {
    return copyText(dst, N, src);
}

// Copies the text of a fixed field of fieldSize bytes that need not be terminated (a
// record read from a file or a chunk): up to its first 0 or its end, cut to size - 1
// bytes, terminated. Reads no byte beyond the field. Returns the length written; size 0
// writes nothing.
std::size_t copyField(char* dst, std::size_t size, const char* field, std::size_t fieldSize);

template <std::size_t N, std::size_t M>
std::size_t copyField(char (&dst)[N], const char (&field)[M]) {
    return copyField(dst, N, field, M);
}

// Appends src to the text already in dst, within size; returns the new length.
std::size_t appendText(char* dst, std::size_t size, const char* src);

// printf into a fixed buffer, cut to the buffer and terminated. Returns true when the
// whole text fitted. Numbers are formatted as printf does in the "C" locale whatever
// the process locale is.
bool formatText(char* dst, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool formatTextV(char* dst, std::size_t size, const char* format, std::va_list args);

template <std::size_t N, typename... Args>
bool formatText(char (&dst)[N], const char* format, Args... args) {
    return formatText(dst, N, format, args...);
}

}  // namespace qsys
