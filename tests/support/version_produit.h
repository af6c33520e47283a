// The products' version text as both about panels show it: the version the build gives
// (QUARVIN_VERSION_TEXT, from the project's version), a blank, and the build date in the
// compiler's form ("Mmm dd yyyy", the day padded with a blank).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace quarvin_test {

// Whether `date` is a date as the compiler writes it: "Mmm dd 20yy", the day 1 to 31 with a
// blank for its tens below 10.
inline bool DateDeCompilation(const std::string& date) {
    static const char* const kMois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto chiffre = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(date[i])) != 0; };
    if (date.size() != 11 || date[3] != ' ' || date[6] != ' ' || date.compare(7, 2, "20") != 0) return false;
    bool mois = false;
    for (const char* m : kMois) mois = mois || date.compare(0, 3, m) == 0;
    return mois && std::strchr(" 123", date[4]) != nullptr && date[4] != '\0' && chiffre(5) && chiffre(9) &&
           chiffre(10) && !(date[4] == ' ' && date[5] == '0');
}

inline ::testing::AssertionResult TexteVersionProduit(const std::string& text) {
    const std::string version = std::string(QUARVIN_VERSION_TEXT) + " ";
    if (text.rfind(version, 0) != 0) return ::testing::AssertionFailure() << '"' << text << "\" is not of " << version;
    if (!DateDeCompilation(text.substr(version.size())))
        return ::testing::AssertionFailure() << '"' << text << "\" has no build date";
    return ::testing::AssertionSuccess();
}

}  // namespace quarvin_test
