// The products' version text as both about panels show it: the version the build gives
// (QUARVIN_VERSION_TEXT, from the project's version), a blank, and the build date in the
// compiler's form ("Mmm dd yyyy", the day padded with a blank).
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace quarvin_test {

inline ::testing::AssertionResult TexteVersionProduit(const std::string& text) {
    static const std::regex date("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] 20[0-9][0-9]");
    const std::string version = std::string(QUARVIN_VERSION_TEXT) + " ";
    if (text.rfind(version, 0) != 0) return ::testing::AssertionFailure() << '"' << text << "\" is not of " << version;
    if (!std::regex_match(text.substr(version.size()), date))
        return ::testing::AssertionFailure() << '"' << text << "\" has no build date";
    return ::testing::AssertionSuccess();
}

}  // namespace quarvin_test
