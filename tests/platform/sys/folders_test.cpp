/*
 * Tests how qsys picks the preferences and support folders from an own variable, an XDG variable
 * and HOME, and how it bounds what it writes. It also tests how qsys creates folders, tells files
 * from folders and finds the program's own folder. SysFolders saves the five variables before each
 * test and puts them back after, so cases may set and unset them freely. SysFoldersOnDisk gives
 * each test a fresh temporary folder and a fixed umask.
 */
#include "platform/sys/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Every variable that either folder function reads must be listed here, or a test's setting would
// outlive it.
const char* const kVariables[] = {"QUARVIN_PREFERENCES_DIR", "XDG_CONFIG_HOME", "QUARVIN_SUPPORT_DIR", "XDG_DATA_HOME",
                                  "HOME"};

// Saves the variables the folders depend on and puts them back afterwards.
class SysFolders : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // nullopt records an unset variable apart from an empty one, so TearDown unsets it
            // instead of setting it to an empty value.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) setVariable(name, value ? value->c_str() : nullptr);
    }
    static void setVariable(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

using FolderFunction = bool (*)(char*, std::size_t);

// One folder function with the variables it reads; homeSuffix is appended to HOME when neither of
// the other two gives a usable value.
struct FolderKind {
    const char* label;
    FolderFunction function;
    const char* ownVariable;
    const char* xdgVariable;
    const char* homeSuffix;
};

const FolderKind kKinds[] = {
    {"preferences", qsys::preferencesFolder, "QUARVIN_PREFERENCES_DIR", "XDG_CONFIG_HOME", "/.config"},
    {"support", qsys::applicationSupportFolder, "QUARVIN_SUPPORT_DIR", "XDG_DATA_HOME", "/.local/share"},
};

struct PrecedenceCase {
    const char* own;  // null: unset
    const char* xdg;
    const char* home;
    const char* expected;  // null: no folder; "~" stands for home + the XDG default
};

TEST_F(SysFolders, PrecedenceOfTheVariables) {
    // An absolute own value wins, then an absolute XDG value, then HOME with the suffix. Relative
    // and empty values are skipped and trailing slashes dropped, but "/" stays "/". With HOME "/",
    // the preferences folder is "/.config", not "//.config".
    const PrecedenceCase cases[] = {
        {"/q/own", "/x/xdg", "/h/home", "/q/own"},
        {nullptr, "/x/xdg", "/h/home", "/x/xdg"},
        {"relative/own", "/x/xdg", "/h/home", "/x/xdg"},  // only absolute paths count
        {"", "", "/h/home", "/h/home~"},                  // empty values are ignored
        {nullptr, "xdg", "/h/home", "/h/home~"},
        {nullptr, nullptr, "/h/home/", "/h/home~"},   // no doubled slash
        {"/q/own///", nullptr, "/h/home", "/q/own"},  // no trailing slash
        {nullptr, "/x/xdg/", nullptr, "/x/xdg"},
        {"/", nullptr, nullptr, "/"},
        {nullptr, nullptr, "/", "~"},
        {nullptr, nullptr, nullptr, nullptr},  // nowhere to go
        {nullptr, nullptr, "home", nullptr},
    };
    for (const FolderKind& kind : kKinds) {
        for (const PrecedenceCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << kind.label << " own " << (c.own ? c.own : "(unset)") << " xdg "
                         << (c.xdg ? c.xdg : "(unset)") << " home " << (c.home ? c.home : "(unset)"));
            // Unrelated variables of the other folder must not matter.
            for (const FolderKind& other : kKinds) {
                // Both kinds get decoy values first, and then this kind's are overwritten, so the
                // other kind's decoys remain and must be ignored.
                setVariable(other.ownVariable, "/elsewhere/own");
                setVariable(other.xdgVariable, "/elsewhere/xdg");
            }
            setVariable(kind.ownVariable, c.own);
            setVariable(kind.xdgVariable, c.xdg);
            setVariable("HOME", c.home);
            // A failing call must leave an empty string, which is what a null expected value
            // stands for.
            std::string expected = c.expected ? c.expected : "";
            // For preferences, "/h/home~" becomes "/h/home/.config".
            if (const auto tilde = expected.find('~'); tilde != std::string::npos) {
                expected.replace(tilde, 1, kind.homeSuffix);
            }
            char path[200];
            // Filled with 'z' so that a buffer left unwritten or unterminated fails the
            // comparison.
            std::memset(path, 'z', sizeof path);
            EXPECT_EQ(kind.function(path, sizeof path), c.expected != nullptr);
            EXPECT_EQ(std::string(path), expected);
        }
    }
}

TEST_F(SysFolders, PathsThatDoNotFitAreCutToNothing) {
    for (const FolderKind& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        setVariable(kind.ownVariable, "/abc/def");  // 8 characters
        char path[16];
        std::memset(path, 'z', sizeof path);
        // "/abc/def" needs 9 bytes with its terminator: a size of 9 fits, while 8 fails and leaves
        // an empty string, and byte 8, past the size given, keeps its 'z'.
        EXPECT_TRUE(kind.function(path, 9));
        EXPECT_STREQ(path, "/abc/def");
        std::memset(path, 'z', sizeof path);
        EXPECT_FALSE(kind.function(path, 8));
        EXPECT_STREQ(path, "");
        EXPECT_EQ(path[8], 'z');  // nothing written past the size handed over
        // With size 0 no byte may be written, so only the result is checked.
        EXPECT_FALSE(kind.function(path, 0));
    }
}

// A fresh folder under the temporary folder, removed afterwards.
class SysFoldersOnDisk : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvin-sys-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // A fixed umask of 022 makes the modes of created folders predictable, hence 0755 below;
        // TearDown restores the caller's umask.
        oldMask_ = umask(022);
    }
    void TearDown() override {
        umask(oldMask_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }
    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        // Permission, set-id and sticky bits; 0 when stat fails.
        return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }
    void writeFile(const std::string& relative) const { std::ofstream(at(relative)) << "data"; }

    std::string root_;
    mode_t oldMask_ = 0;
};

TEST_F(SysFoldersOnDisk, CreatesEveryMissingLevel) {
    const std::string deep = at("a/b/c");
    EXPECT_TRUE(qsys::createFolders(deep.c_str()));
    for (const char* level : {"a", "a/b", "a/b/c"}) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(qsys::folderExists(at(level).c_str()));
        EXPECT_EQ(modeOf(at(level)), 0755u);
    }
    // Doubled and trailing slashes are harmless.
    EXPECT_TRUE(qsys::createFolders(at("x//y/").c_str()));
    EXPECT_TRUE(qsys::folderExists(at("x/y").c_str()));
}

TEST_F(SysFoldersOnDisk, LeavesExistingFoldersAlone) {
    // Made 0700 directly, so the later check shows that createFolders left the existing folder's
    // mode alone.
    ASSERT_EQ(mkdir(at("kept").c_str(), 0700), 0);
    writeFile("kept/inside");
    EXPECT_TRUE(qsys::createFolders(at("kept/new").c_str()));
    EXPECT_EQ(modeOf(at("kept")), 0700u);
    EXPECT_TRUE(qsys::fileExists(at("kept/inside").c_str()));
    EXPECT_TRUE(qsys::folderExists(at("kept/new").c_str()));
    // Already there as a whole.
    EXPECT_TRUE(qsys::createFolders(at("kept").c_str()));
    // root_ already exists, which counts as success.
    EXPECT_TRUE(qsys::createFolders(root_.c_str()));
}

TEST_F(SysFoldersOnDisk, FailsWhenAFileIsInTheWay) {
    writeFile("file");
    EXPECT_FALSE(qsys::createFolders(at("file").c_str()));
    // A file at any level of the path makes the call fail, and the file itself is kept.
    EXPECT_FALSE(qsys::createFolders(at("file/below").c_str()));
    EXPECT_FALSE(qsys::createFolders(at("file/below/deeper").c_str()));
    EXPECT_TRUE(qsys::fileExists(at("file").c_str()));
    // Null and empty paths fail.
    EXPECT_FALSE(qsys::createFolders(nullptr));
    EXPECT_FALSE(qsys::createFolders(""));
}

TEST_F(SysFoldersOnDisk, TellsFilesFromFolders) {
    writeFile("file");
    ASSERT_EQ(mkdir(at("folder").c_str(), 0755), 0);
    struct Case {
        const char* name;
        bool file;
        bool folder;
    };
    const Case cases[] = {{"file", true, false}, {"folder", false, true}, {"missing", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qsys::fileExists(at(c.name).c_str()), c.file);
        EXPECT_EQ(qsys::folderExists(at(c.name).c_str()), c.folder);
    }
    EXPECT_FALSE(qsys::fileExists(nullptr));
    EXPECT_FALSE(qsys::folderExists(nullptr));
}

// The folder of the file this code was loaded from: here the test program's own.
TEST(SysModuleFolder, TheProgramsFolderBounded) {
    // canonical resolves the /proc/self/exe link, and any symlinks, to the program's real path.
    const std::string expected = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    char folder[512];
    ASSERT_TRUE(qsys::moduleFolder(folder, sizeof folder));
    EXPECT_EQ(std::string(folder), expected);
    // A buffer one byte short of the path and its terminator: nothing, never a cut path.
    std::vector<char> short_(expected.size(), 'x');
    EXPECT_FALSE(qsys::moduleFolder(short_.data(), short_.size()));
    EXPECT_EQ(short_[0], 0);
}

}  // namespace
