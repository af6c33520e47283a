// The "C" locale, shared by the formatting and parsing code of this layer so that
// numbers never pick up the decimal comma of the process locale.
#pragma once

#include <locale.h>

namespace qsys::detail {

// Created once and kept for the life of the process; null only if the C library
// could not give one (never in practice).
locale_t cLocale();

// Switches the calling thread to the "C" locale for its lifetime. uselocale only
// changes a per-thread pointer, so this is cheap and does not disturb other threads.
class CLocaleScope {
public:
    CLocaleScope() {
        if (locale_t c = cLocale()) previous_ = uselocale(c);
    }
    ~CLocaleScope() {
        if (previous_) uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = nullptr;
};

}  // namespace qsys::detail
