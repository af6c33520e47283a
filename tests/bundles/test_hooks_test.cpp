// The shipped bundles read none of the test hooks from the environment: a host started from
// a shell where one is set shows its editors and dialogs as usual. Only the command-line
// host hands them over (through the host interface), so the names are nowhere in a bundle.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string bytesOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TestHooks, NoBundleNamesAHookOfTheEnvironment) {
    for (const char* bundle : {TEMBRIX_BUNDLE, DOVRENA_BUNDLE}) {
        const std::string bytes = bytesOf(bundle);
        ASSERT_GT(bytes.size(), 100000u) << bundle;
        ASSERT_NE(bytes.find("VSTPluginMain"), std::string::npos) << bundle;  // a string the scan can find
        for (const char* name : {"QUARVIN_EDITOR_PNG", "QUARVIN_EDITOR_SCRIPT", "QUARVIN_FILE_SELECTOR_ANSWER"})
            EXPECT_EQ(bytes.find(name), std::string::npos) << bundle << " names " << name;
    }
}

}  // namespace
