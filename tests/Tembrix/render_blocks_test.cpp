// The host's block size does not reach the sound. Every factory preset, restored by the
// command-line host as a saved state and played with the host's song position moving
// (and jumping: a locate, a stop and a start again), renders the same samples, to the
// bit, in blocks of 441 samples and in blocks of random sizes, and those whose filter an
// LFO or an envelope moves in blocks of 512 and 1024 samples too: the engine's frames,
// where its control is computed, run on from block to block instead of starting again
// with each block. Each render is a process of its own, so that every instance's LFOs
// start from the same seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Tembrix/TembrixKeys.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/Tembrix/fichiers_rendu.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

namespace fs = std::filesystem;
constexpr int kTaux = 44100;
constexpr double kTempo = 174.0;
constexpr std::size_t kZones[2] = {4, 4444};

// The tests' signal as a stereo 32-bit float WAV.
void EcritSignal(const fs::path& chemin, const Signal& s) {
    std::vector<float> x;
    for (std::size_t i = 0; i < s.l.size(); ++i) x.insert(x.end(), {s.l[i], s.r[i]});
    EcritWavStereo(chemin, x);
}

// The samples of the host's 32-bit float stereo output, one channel after the other.
std::vector<float> Echantillons(const Octets& wav) {
    const std::string texte(wav.begin(), wav.end());
    const auto donnees = texte.find("data");
    if (donnees == std::string::npos || donnees + 8 > wav.size()) return {};
    std::vector<float> x((wav.size() - donnees - 8) / 4);
    std::memcpy(x.data(), wav.data() + donnees + 8, 4 * x.size());
    return x;
}

class RenderBlocks : public ::testing::Test {
protected:
    // Renders the signal through a saved state with the host options given.
    std::vector<float> Rend(const fs::path& etat, const std::vector<std::string>& blocs) {
        std::vector<std::string> args = {
            QHOST_BINARY, "--preferences", prefs.path(),   "--support",   builtSupportFolder(),
            "--tempo",    "174",           "--load-chunk", etat.string(), "--locate",
            "0.6:3.1",    "--stop",        "1.0",          "--start",     "1.2"};
        args.insert(args.end(), blocs.begin(), blocs.end());
        const fs::path sortie = fs::path(dossier.path()) / "sortie.wav";
        args.insert(args.end(), {TEMBRIX_BUNDLE, entree.string(), sortie.string()});
        EXPECT_EQ(runProgram(args), 0);
        return Echantillons(LitFichier(sortie));
    }
    TempFolder prefs;
    TempFolder dossier;
    fs::path entree;
};

TEST_F(RenderBlocks, EveryFactoryPresetSoundsTheSameInAnyBlockSizes) {
    const std::vector<PresetUsine> presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    ASSERT_GE(presets.size(), 20u);
    // A bar at 174 BPM and a little more.
    entree = fs::path(dossier.path()) / "entree.wav";
    EcritSignal(entree, Signal(static_cast<int>(4.5 * kTaux * 60.0 / kTempo)));
    // The state a new instance saves, for each preset's words to go into.
    const fs::path depart = fs::path(dossier.path()) / "depart.chunk";
    ASSERT_EQ(runProgram({QHOST_BINARY, "--preferences", prefs.path(), "--support", builtSupportFolder(), "--length",
                          "0.05", "--save-chunk", depart.string(), TEMBRIX_BUNDLE, entree.string(),
                          (fs::path(dossier.path()) / "court.wav").string()}),
              0);
    const Octets vierge = LitFichier(depart);
    ASSERT_EQ(vierge.size(), 9120u);
    for (const PresetUsine& p : presets) {
        SCOPED_TRACE(p.nom());
        Octets etat = vierge;
        for (const auto& [cle, valeur] : p.valeurs) {
            const int mot = tembrixcles::MotDeCle(tembrixcles::IndexDeCle(cle.c_str()));
            if (mot < 0) continue;
            for (std::size_t zone : kZones) std::memcpy(&etat[zone + 4 * static_cast<std::size_t>(mot)], &valeur, 4);
        }
        const fs::path chemin = fs::path(dossier.path()) / "preset.chunk";
        EcritFichier(chemin, etat);
        const std::vector<float> reference = Rend(chemin, {"--block", "441"});
        ASSERT_GT(reference.size(), 100000u);
        double crete = 0.0;
        for (float x : reference) crete = std::max(crete, static_cast<double>(std::fabs(x)));
        EXPECT_GT(crete, 0.01);
        std::vector<std::vector<std::string>> decoupes = {{"--random-blocks", std::to_string(p.numero + 1)}};
        // The LFO's and the envelope's amounts on the cutoff (0.5 is none).
        const auto bouge = [&p](int index) {
            const auto v = p.valeurs.find(tembrixcles::CleDuParametre(index));
            return v != p.valeurs.end() && v->second != 0.5f;
        };
        if (bouge(32) || bouge(21)) decoupes.insert(decoupes.end(), {{"--block", "512"}, {"--block", "1024"}});
        for (const std::vector<std::string>& blocs : decoupes) {
            const std::vector<float> r = Rend(chemin, blocs);
            ASSERT_EQ(r.size(), reference.size()) << blocs[0] << " " << blocs[1];
            const auto ecart = std::mismatch(reference.begin(), reference.end(), r.begin());
            EXPECT_TRUE(ecart.first == reference.end())
                << blocs[0] << " " << blocs[1] << ": parts at sample " << (ecart.first - reference.begin()) / 2;
        }
    }
}

// A host's automation between blocks reaches the engine as its next frame begins, like
// everything else the audio side writes: the output level set at either of two samples
// of one frame renders the same, set in the frame before it does not. (Set where it
// fell, part-way into a frame, each sample sounded apart.)
TEST_F(RenderBlocks, AutomationBetweenBlocksTakesEffectAsTheNextFrameBegins) {
    entree = fs::path(dossier.path()) / "entree.wav";
    EcritSignal(entree, Signal(kTaux / 4));
    // The first block begins a frame (the instance's first program): frames begin every 44
    // samples from there, 4400 among them.
    const auto rend = [this](const char* seconde) {
        const fs::path sortie = fs::path(dossier.path()) / "niveau.wav";
        EXPECT_EQ(runProgram({QHOST_BINARY, "--preferences", prefs.path(), "--support", builtSupportFolder(),
                              "--length", "0.2", "--block", "512", "--start", "0", "--param",
                              std::string(seconde) + ":1:0.2", TEMBRIX_BUNDLE, entree.string(), sortie.string()}),
                  0);
        return Echantillons(LitFichier(sortie));
    };
    const std::vector<float> debut = rend("0.1");        // sample 4410, 10 into the frame of 4400
    const std::vector<float> plusTard = rend("0.1002");  // sample 4418, in the same frame
    const std::vector<float> avant = rend("0.0995");     // sample 4388, in the frame before
    ASSERT_GT(debut.size(), 8000u);
    EXPECT_TRUE(debut == plusTard);
    EXPECT_FALSE(debut == avant);
}

}  // namespace
