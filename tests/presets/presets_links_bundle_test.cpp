// Both plug-ins through their bundles, as a host scanning on its UI thread loads them,
// with something else in place of every file of the user folder (the settings files, the
// notification file, user presets, partial presets): a link inside or outside the user
// folder or to nothing, a pipe, a folder, a huge file. Each instance is built in a child
// process that an alarm ends should it wait: it must be built promptly, process audio,
// save a preset as its editor would and close (writing its controller assignments). The
// links' files stay as they were, and what the instance wrote replaced what stood there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vst2/audioeffectx.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/support/special_files.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace special_files;

namespace {

struct Plugin {
    const char* nom;
    const char* bundle;
    int sauveNouveau;                   // the editor's "save as a new preset" button
    std::vector<std::string> partiels;  // its partial presets' subfolders
};

const Plugin kPlugins[] = {
    {"Tembrix", TEMBRIX_BUNDLE, 456, {"Sequencer/", "Vosk/"}},
    {"Dovrena", DOVRENA_BUNDLE, 303, {}},
};

// The child's answers.
enum Sortie { kOk = 0, kPasDeModule = 10, kPasDInstance, kLent, kMuet };

// In the child: build an instance, save a preset as the editor does, process two seconds
// of a tone, close. Ends the process.
[[noreturn]] void Instance(const Plugin& p) {
    ::alarm(20);
    vst2::PluginMainProc main = bundleMain(p.bundle);
    if (!main) ::_exit(kPasDeModule);
    int sortie = kOk;
    {
        const auto debut = std::chrono::steady_clock::now();
        HostedInstance fx(main, 256);
        vst2::AEffect* e = fx.get();
        if (!e) ::_exit(kPasDInstance);
        if (std::chrono::steady_clock::now() - debut > std::chrono::seconds(3)) sortie = kLent;
        // The editor's calls, on the UI thread: the button pressed, then let go.
        auto* effet = static_cast<vst2::AudioEffect*>(e->object);
        effet->setParameterAutomated(p.sauveNouveau, 1.0f);
        effet->setParameterAutomated(p.sauveNouveau, 0.0f);
        std::vector<float> in(256), gauche(256), droite(256);
        double energie = 0.0;
        for (int bloc = 0; bloc < 2 * 44100 / 256; ++bloc) {
            for (int i = 0; i < 256; ++i) in[i] = 0.25f * std::sin(0.05f * static_cast<float>(bloc * 256 + i));
            float* entrees[2] = {in.data(), in.data()};
            float* sorties[2] = {gauche.data(), droite.data()};
            e->processReplacing(e, entrees, sorties, 256);
            for (float v : gauche) energie += static_cast<double>(v) * v;
        }
        if (sortie == kOk && !(energie > 1.0)) sortie = kMuet;
    }
    ::_exit(sortie);
}

int EnfantInstance(const Plugin& p) {
    const pid_t pid = ::fork();
    if (pid == 0) Instance(p);
    int etat = 0;
    if (pid < 0 || ::waitpid(pid, &etat, 0) != pid) return -1;
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
}

TEST(FichiersSpeciauxBundles, EveryInstanceIsBuiltPromptlyWorksAndWritesNothingThroughALink) {
    for (const Plugin& p : kPlugins) {
        for (const Chose c : kChoses) {
            SCOPED_TRACE(std::string(p.nom) + ", " + Nom(c));
            TempFolder prefs, ailleurs;
            const std::string utilisateur = prefs.path() + "/Quarvin/" + p.nom + "/User/";
            std::filesystem::create_directories(utilisateur);
            for (const std::string& s : p.partiels) std::filesystem::create_directories(utilisateur + s);
            const Cibles cibles(utilisateur, ailleurs.path());

            // In place of every file: the settings and notification files, a user
            // preset's information file and another's parameter file (each beside a
            // good companion), a partial preset's files.
            const std::string information = "!NOM_PRESET#Good#\n!USINE#00#\n!NUMERO_PRESET#1001#\n";
            writeFile(utilisateur + "preset1000.prt", "!VERSION_PRESET#1.000000e+00#\n");
            writeFile(utilisateur + "preset1001.inf", information);
            std::vector<std::string> chemins;
            for (const char* nom :
                 {"options", "InitSettings", "ControlMIDI", "Modif", "preset1000.inf", "preset1001.prt"})
                chemins.push_back(utilisateur + nom);
            for (const std::string& s : p.partiels) {
                chemins.push_back(utilisateur + s + "preset0001.inf");
                chemins.push_back(utilisateur + s + "preset0002.prt");
                writeFile(utilisateur + s + "preset0002.inf", "!NOM_PRESET#Good#\n!USINE#00#\n!NUMERO_PRESET#0002#\n");
            }
            for (const std::string& chemin : chemins)
                ASSERT_TRUE(Plante(c, chemin, 64 * 1024 * 1024, cibles)) << chemin;

            setEnvironment("audio", prefs.path(), builtSupportFolder());
            EXPECT_EQ(EnfantInstance(p), kOk);

            EXPECT_TRUE(cibles.Intactes());
            EXPECT_TRUE(Temporaires(utilisateur).empty());
            // Written at the close, over whatever stood there but a folder.
            const std::string controle = utilisateur + "ControlMIDI";
            EXPECT_TRUE(c == Chose::Dossier ? Toujours(c, controle) : Ordinaire(controle));
            // The saved preset took a number where nothing of this stood.
            EXPECT_TRUE(Ordinaire(utilisateur + "preset1002.inf"));
            EXPECT_TRUE(Ordinaire(utilisateur + "preset1002.prt"));
            for (const char* pris : {"preset1000.inf", "preset1001.prt"}) EXPECT_TRUE(Toujours(c, utilisateur + pris));
            // Cleared at the construction, written again by the save: a file of ours.
            const std::string modif = utilisateur + "Modif";
            EXPECT_TRUE(c == Chose::Dossier ? Toujours(c, modif) : Rien(modif) || Ordinaire(modif));
        }
    }
}

// The case a scanning host met: pipes in place of the options and the controller
// assignments. Built promptly, and the pipes are never opened for writing either.
TEST(FichiersSpeciauxBundles, PipesInPlaceOfTheSettingsDoNotStopTheConstructor) {
    for (const Plugin& p : kPlugins) {
        SCOPED_TRACE(p.nom);
        TempFolder prefs;
        const std::string utilisateur = prefs.path() + "/Quarvin/" + p.nom + "/User/";
        std::filesystem::create_directories(utilisateur);
        const Cibles cibles(utilisateur, prefs.path());
        for (const char* nom : {"options", "ControlMIDI"})
            ASSERT_TRUE(Plante(Chose::Tube, utilisateur + nom, 0, cibles));
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        const auto debut = std::chrono::steady_clock::now();
        EXPECT_EQ(EnfantInstance(p), kOk);
        EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(10));
        EXPECT_TRUE(Toujours(Chose::Tube, utilisateur + "options"));
        EXPECT_TRUE(Ordinaire(utilisateur + "ControlMIDI"));
    }
}

}  // namespace
