#include "platform/sys/file_changes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qsys::FileChanges;

class SysFileChanges : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "file_changes_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder + "/Modif";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static void write(const std::string& path, const char* text, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream(path, std::ios::binary | mode) << text;
    }
    std::string folder, file;
};

// Every way the file can change is seen, once looked at; reading it, or changing other
// files of its folder, is not a change.
TEST_F(SysFileChanges, EveryKindOfChangeCountsAndNothingElse) {
    const std::string other = folder + "/options";
    const struct {
        const char* what;
        bool present;  // the file exists before the change
        std::function<void()> change;
    } cases[] = {
        {"written over", true, [&] { write(file, "!removed#"); }},
        {"appended to", true, [&] { write(file, "!NUM_INSTANCE#000001#\n", std::ios::app); }},
        {"created", false, [&] { write(file, "!NUM_INSTANCE_MOD#000001#\n"); }},
        {"removed", true, [&] { std::remove(file.c_str()); }},
        {"renamed onto", true,
         [&] {
             write(file + ".tmp", "!NUM_INSTANCE_MOD#000002#\n");
             std::rename((file + ".tmp").c_str(), file.c_str());
         }},
        {"renamed away", true, [&] { std::rename(file.c_str(), (folder + "/elsewhere").c_str()); }},
        {"given other permissions", true, [&] { ::chmod(file.c_str(), 0600); }},
    };
    FileChanges changes;
    ASSERT_TRUE(changes.watch(folder.c_str(), "Modif"));
    EXPECT_TRUE(changes.watching());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(file.c_str());
        if (c.present) write(file, "!NUM_INSTANCE_MOD#000001#\n");
        changes.lookingAt();
        EXPECT_FALSE(changes.mayHaveChanged());
        std::ifstream(file).get();  // read, not changed
        write(other, "!SKIN#1#\n");
        std::remove(other.c_str());
        EXPECT_FALSE(changes.mayHaveChanged());
        c.change();
        EXPECT_TRUE(changes.mayHaveChanged());
        EXPECT_TRUE(changes.mayHaveChanged());  // until it is looked at
        changes.lookingAt();
        EXPECT_FALSE(changes.mayHaveChanged());
    }
}

// Before the first look, and wherever no watch can be made, the answer is always "maybe":
// the caller looks every time.
TEST_F(SysFileChanges, WithoutAWatchOrALookTheFileMayHaveChanged) {
    FileChanges changes;
    ASSERT_TRUE(changes.watch((folder + "/").c_str(), "Modif"));  // a final '/' is fine
    EXPECT_TRUE(changes.mayHaveChanged());
    changes.lookingAt();
    EXPECT_FALSE(changes.mayHaveChanged());

    const std::string missing = folder + "/missing";
    const struct {
        const char* folder;
        const char* name;
    } unwatchable[] = {{missing.c_str(), "Modif"}, {file.c_str(), "x"},  {"", "Modif"},
                       {nullptr, "Modif"},         {folder.c_str(), ""}, {folder.c_str(), nullptr}};
    write(file, "!removed#");  // a file is no folder
    for (const auto& u : unwatchable) {
        SCOPED_TRACE(u.folder ? u.folder : "(null)");
        FileChanges none;
        EXPECT_FALSE(none.watch(u.folder, u.name));
        EXPECT_FALSE(none.watching());
        for (int look = 0; look < 3; ++look) {
            none.lookingAt();
            EXPECT_TRUE(none.mayHaveChanged());
        }
    }
    // A watch that could not be made leaves the others alone.
    changes.lookingAt();
    EXPECT_FALSE(changes.mayHaveChanged());
}

// A folder removed or moved away ends its watch: every question says "maybe" until the
// folder is back, when a look makes the watch again.
TEST_F(SysFileChanges, AFolderRemovedOrMovedAwayIsLookedAtEveryTimeUntilItIsBack) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved away" : "removed");
        const std::string watched = folder + "/User";
        fs::create_directory(watched);
        FileChanges changes;
        ASSERT_TRUE(changes.watch(watched.c_str(), "Modif"));
        changes.lookingAt();
        ASSERT_FALSE(changes.mayHaveChanged());
        if (moved) {
            fs::rename(watched, folder + "/Old");
        } else {
            fs::remove(watched);
        }
        EXPECT_TRUE(changes.mayHaveChanged());
        EXPECT_FALSE(changes.watching());
        changes.lookingAt();
        EXPECT_TRUE(changes.mayHaveChanged());
        if (moved) {
            write(folder + "/Old/Modif", "!removed#");  // the old folder's file is no longer it
            EXPECT_TRUE(changes.mayHaveChanged());
        }
        fs::create_directory(watched);
        changes.lookingAt();
        EXPECT_TRUE(changes.watching());
        EXPECT_FALSE(changes.mayHaveChanged());
        write(watched + "/Modif", "!removed#");
        EXPECT_TRUE(changes.mayHaveChanged());
        fs::remove_all(folder + "/Old");
        fs::remove_all(watched);
    }
}

// Watches of one file each keep their own looks; stopping one leaves the others.
TEST_F(SysFileChanges, WatchesOfOneFileKeepTheirOwnLooks) {
    FileChanges a, b, c;
    ASSERT_TRUE(a.watch(folder.c_str(), "Modif"));
    ASSERT_TRUE(b.watch(folder.c_str(), "Modif"));
    ASSERT_TRUE(c.watch(folder.c_str(), "InitSettings"));
    a.lookingAt();
    b.lookingAt();
    c.lookingAt();
    write(file, "!NUM_INSTANCE_MOD#000001#\n");
    EXPECT_TRUE(a.mayHaveChanged());
    a.lookingAt();
    EXPECT_FALSE(a.mayHaveChanged());
    EXPECT_TRUE(b.mayHaveChanged());
    EXPECT_FALSE(c.mayHaveChanged());
    b.stop();
    EXPECT_FALSE(b.watching());
    EXPECT_TRUE(b.mayHaveChanged());  // no watch: always
    write(file, "!removed#");
    EXPECT_TRUE(a.mayHaveChanged());
    a.lookingAt();
    ASSERT_TRUE(b.watch(folder.c_str(), "Modif"));  // watched again
    b.lookingAt();
    EXPECT_FALSE(a.mayHaveChanged());
    EXPECT_FALSE(b.mayHaveChanged());
    std::remove(file.c_str());
    EXPECT_TRUE(a.mayHaveChanged());
    EXPECT_TRUE(b.mayHaveChanged());
}

// Several threads watch, ask, write and stop at once (instances ticking on the shared
// thread while others are built or closed on the host's threads): each sees its own
// file's changes and no one else's.
TEST_F(SysFileChanges, ThreadsWatchingAtOnceSeeTheirOwnChanges) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    std::vector<std::thread> threads;
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string name = "file" + std::to_string(t);
            FileChanges changes;
            for (int round = 0; round < kRounds; ++round) {
                if (round % 20 == 0 && !changes.watch(folder.c_str(), name.c_str())) ++wrong[t];
                changes.lookingAt();
                if (changes.mayHaveChanged()) ++wrong[t];
                write(folder + "/" + name, "x");
                if (!changes.mayHaveChanged()) ++wrong[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

}  // namespace
