#include "platform/sys/numbers.h"

#include <cstdlib>

#include "platform/sys/c_locale.h"
#include "platform/sys/text.h"

namespace qsys {

namespace {

// Runs one of the C library's strto* functions in the "C" locale, with our end-pointer
// convention: *end stays at text when nothing was read.
template <typename T, typename Parse>
T readNumber(const char* text, const char** end, Parse parse) {
    if (end) *end = text;
    if (!text) return T{};
    char* stop = nullptr;
    T value;
    {
        detail::CLocaleScope c;
        value = parse(text, &stop);
    }
    if (end) *end = stop;
    return value;
}

}  // namespace

bool writeFloatE(char* dst, std::size_t size, double value) { return formatText(dst, size, "%e", value); }

double readDouble(const char* text, const char** end) {
    return readNumber<double>(text, end, [](const char* t, char** stop) { return std::strtod(t, stop); });
}

long readLong(const char* text, const char** end) {
    return readNumber<long>(text, end, [](const char* t, char** stop) { return std::strtol(t, stop, 10); });
}

}  // namespace qsys
