// Files written through a temporary file beside them: a write that succeeds replaces the
// file, one that fails (the writer's report, a write past the file-size limit, a folder
// that is not there) leaves it byte for byte with no temporary file in the folder, files
// already at the temporary names are never opened, and of two files written aside the
// one not installed goes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "presets/FichierSur.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace presets_test;
using namespace quarvin_test;

namespace {

class FichierSur : public ::testing::Test {
protected:
    // The temporary name tried at essai for the file name of the folder.
    std::string Temporaire(const std::string& name, int essai) const {
        char chemin[qpresets::kTailleCheminTemporaire];
        EXPECT_TRUE(qpresets::NomTemporaire(chemin, sizeof chemin, (dir + name).c_str(), essai));
        return chemin;
    }
    // Writes text with the one-call helper; the writer answers ok.
    bool Ecrit(const std::string& name, const std::string& text, bool ok = true) const {
        return qpresets::EcritureFichierSure((dir + name).c_str(),
                                             [&](std::FILE* f) { return std::fputs(text.c_str(), f) >= 0 && ok; });
    }
    TempFolder folder;
    std::string dir = folder.path() + "/";
};

TEST_F(FichierSur, WriteReplacesTheFileOrLeavesItWhole) {
    const std::string nouveau(100, 'n');
    struct Cas {
        const char* nom;
        std::string fichier;  // in the folder
        bool ancien;          // a file is there before
        bool ok;              // what the writer answers
        rlim_t limite;        // 0: no file-size limit
        bool ecrit;
    };
    const Cas cas[] = {
        {"new file", "a", false, true, 0, true},
        {"over a file", "b", true, true, 0, true},
        {"the writer reports a failure", "c", true, false, 0, false},
        {"the writer fails on a new file", "d", false, false, 0, false},
        {"a write past the size limit", "e", true, true, 16, false},
        {"a folder that is not there", "missing/f", false, true, 0, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.ancien) writeFile(dir + c.fichier, "previous\n");
        const Files avant = Snapshot(dir);
        bool ecrit = false;
        if (c.limite) {
            const FileSizeLimit limite(c.limite);
            ASSERT_TRUE(limite.active());
            ecrit = Ecrit(c.fichier, nouveau, c.ok);
        } else {
            ecrit = Ecrit(c.fichier, nouveau, c.ok);
        }
        EXPECT_EQ(ecrit, c.ecrit);
        Files attendu = avant;
        if (c.ecrit) attendu[c.fichier] = nouveau;
        EXPECT_EQ(Snapshot(dir), attendu);  // the new file or the old one, and nothing else
        if (c.ancien) {
            EXPECT_EQ(ReadAll(dir + c.fichier), c.ecrit ? nouveau : "previous\n");
        }
        EXPECT_EQ(fileExists(dir + c.fichier), c.ancien || c.ecrit);
    }
    EXPECT_FALSE(folderExists(dir + "missing"));
}

// Another writer's temporary file, one left by a crash, or a link planted at a temporary
// name: none is opened, written, followed or removed.
TEST_F(FichierSur, FilesAtTemporaryNamesAreNeverOpened) {
    writeFile(dir + "cible", "previous\n");
    writeFile(dir + "victime", "victim\n");
    writeFile(Temporaire("cible", 0), "another writer's\n");
    ASSERT_EQ(symlink((dir + "victime").c_str(), Temporaire("cible", 1).c_str()), 0);
    ASSERT_EQ(mkdir(Temporaire("cible", 2).c_str(), 0755), 0);
    Files avant = Snapshot(dir);
    EXPECT_TRUE(Ecrit("cible", "new\n"));
    avant["cible"] = "new\n";
    EXPECT_EQ(Snapshot(dir), avant);
    EXPECT_TRUE(folderExists(Temporaire("cible", 2)));

    // Every name taken: nothing is written and nothing changes.
    for (int essai = 3; essai < qpresets::kEssaisTemporaire; ++essai) {
        writeFile(Temporaire("cible", essai), std::to_string(essai));
    }
    avant = Snapshot(dir);
    EXPECT_FALSE(Ecrit("cible", "newer\n"));
    EXPECT_EQ(Snapshot(dir), avant);
    EXPECT_EQ(ReadAll(dir + "victime"), "victim\n");
}

// Two files written aside before either takes its name, as a preset's two files are: the
// one installed replaces its file, the other goes with its object; a rename that fails
// removes the temporary file and leaves what stands at the final name.
TEST_F(FichierSur, FilesWrittenAsideGoUnlessInstalled) {
    writeFile(dir + "un", "one\n");
    writeFile(dir + "deux", "two\n");
    {
        qpresets::FichierTemporaire un, deux;
        ASSERT_TRUE(un.Ouvre((dir + "un").c_str()));
        ASSERT_TRUE(deux.Ouvre((dir + "deux").c_str()));
        EXPECT_GE(std::fputs("one, new\n", un.Fichier()), 0);
        EXPECT_GE(std::fputs("two, new\n", deux.Fichier()), 0);
        EXPECT_TRUE(un.Ferme(true));
        EXPECT_TRUE(deux.Ferme(true));
        EXPECT_EQ(Snapshot(dir).size(), 4u);
        EXPECT_TRUE(deux.Installe());
        EXPECT_FALSE(deux.Installe());  // once only
    }
    EXPECT_EQ(Snapshot(dir), (Files{{"un", "one\n"}, {"deux", "two, new\n"}}));

    // Never closed: removed all the same.
    {
        qpresets::FichierTemporaire ouvert;
        ASSERT_TRUE(ouvert.Ouvre((dir + "un").c_str()));
        EXPECT_GE(std::fputs("lost\n", ouvert.Fichier()), 0);
    }
    EXPECT_EQ(Snapshot(dir), (Files{{"un", "one\n"}, {"deux", "two, new\n"}}));

    // A folder with content at the final name: the rename fails.
    ASSERT_EQ(mkdir((dir + "dossier").c_str(), 0755), 0);
    writeFile(dir + "dossier/garde", "kept\n");
    qpresets::FichierTemporaire t;
    ASSERT_TRUE(t.Ouvre((dir + "dossier").c_str()));
    EXPECT_TRUE(t.Ferme(true));
    EXPECT_FALSE(t.Installe());
    EXPECT_EQ(Snapshot(dir), (Files{{"un", "one\n"}, {"deux", "two, new\n"}}));
    EXPECT_EQ(ReadAll(dir + "dossier/garde"), "kept\n");
}

// An effect's settings files are "<user folder><name>", read and written safely there;
// without a user folder, or with a name that makes the path too long, nothing is read,
// nothing is written and the reader is never called.
TEST_F(FichierSur, SettingsFilesLiveInTheUserFolderOrNowhere) {
    qpresets::RepertoiresPresets avec{}, sans{};
    std::snprintf(avec.utilisateur, sizeof avec.utilisateur, "%s", dir.c_str());
    const std::string longNom(qpresets::kTailleCheminReglages, 'x');
    struct Cas {
        const char* nom;
        const qpresets::RepertoiresPresets& repertoires;
        std::string fichier;
        bool trouve;
    };
    const Cas cas[] = {
        {"in the user folder", avec, "options", true},
        {"no user folder", sans, "options", false},
        {"a name too long for the path", avec, longNom, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::remove((dir + "options").c_str());
        EXPECT_EQ(
            qpresets::EcritureFichierReglages(c.repertoires, c.fichier.c_str(),
                                              [](std::FILE* f) { return std::fputs("!GAIN_OUT_ON#1#\n", f) >= 0; }),
            c.trouve);
        EXPECT_EQ(Snapshot(dir), (c.trouve ? Files{{"options", "!GAIN_OUT_ON#1#\n"}} : Files{}));
        std::string lu;
        EXPECT_EQ(qpresets::LectureFichierReglages(c.repertoires, c.fichier.c_str(),
                                                   [&](std::FILE* f) {
                                                       for (int b; (b = std::fgetc(f)) != EOF;)
                                                           lu += static_cast<char>(b);
                                                   }),
                  c.trouve);
        EXPECT_EQ(lu, c.trouve ? "!GAIN_OUT_ON#1#\n" : "");
    }

    // A writer that reports a failure leaves the file there as it was; a file that is not
    // there reads as nothing.
    writeFile(dir + "options", "!GAIN_OUT_ON#1#\n");
    EXPECT_FALSE(qpresets::EcritureFichierReglages(avec, "options", [](std::FILE*) { return false; }));
    EXPECT_EQ(ReadAll(dir + "options"), "!GAIN_OUT_ON#1#\n");
    bool appele = false;
    EXPECT_FALSE(qpresets::LectureFichierReglages(avec, "InitSettings", [&](std::FILE*) { appele = true; }));
    EXPECT_FALSE(appele);
}

}  // namespace
