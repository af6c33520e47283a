/*
 * Tries each candidate locale in turn, makes it the calling thread's locale through uselocale, and
 * keeps the first under which printf writes 1.5 as "1,5"; others are undone and freed. The
 * destructor restores the previous thread locale and frees the kept one. With none found, nothing
 * changes.
 */
#include "tests/platform/sys/comma_locale.h"

#include <cstdio>
#include <cstring>

namespace qsys_test {

CommaLocale::CommaLocale() {
    static const char* const kCandidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE",       "fr_FR.UTF-8",
                                              "fr_FR.utf8",  "fr_FR",      "nl_NL.UTF-8", "es_ES.UTF-8"};
    for (const char* name : kCandidates) {
        locale_ = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
        if (!locale_) continue;
        previous_ = uselocale(locale_);
        // Make sure this locale really writes a comma.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        if (std::strcmp(probe, "1,5") == 0) return;
        uselocale(previous_);
        freelocale(locale_);
        locale_ = nullptr;
    }
}

CommaLocale::~CommaLocale() {
    if (!locale_) return;
    uselocale(previous_);
    freelocale(locale_);
}

}  // namespace qsys_test
