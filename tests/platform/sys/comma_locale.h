// Switches the calling thread to a locale whose decimal separator is a comma, when
// this machine has one, so that tests can show that numbers stay locale-free.
#pragma once

#include <locale.h>

namespace qsys_test {

class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when no comma locale is installed; the caller then skips.
    bool active() const { return locale_ != nullptr; }

private:
    locale_t locale_ = nullptr;
    locale_t previous_ = nullptr;
};

}  // namespace qsys_test
