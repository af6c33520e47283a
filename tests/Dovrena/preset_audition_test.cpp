// Dovrena's factory presets auditioned inside the effect's own pieces (the audition is
// audition.h's): each one loaded by the preset manager from the factory folder (as a new instance loads it, over the
// defaults, the mix staying at its default half), every index programmed into the
// engine as after a load, and played at 90, 120, 140 and 174 BPM with the host's transport
// running from beat 0. Measured against a small table of what each is designed to do: its
// echo times (the first to the sample after the dry hit, or between the first two where
// a filter shapes both), the first echo's level and the dry sound's against the input's,
// the first three echoes' polarity (each the dry hit's), its sides, its gate, its filter's
// colour, its freeze's hold (each pass of the held loop the one before, sign and all), a
// kick on every beat through an echo of whole beats (no quieter than the input), the dry
// sound at the input's level across the mix, and its peak (no sample above full scale
// for inputs peaking at -6 dBFS, none above what its dry sound and echoes add up to).
// Every factory preset needs a row: a
// new one without a row fails.
//
// DOVRENA_AUDITION=1 in the environment prints what was measured for every row.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaKeys.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/DovrenaPresets.h"
#include "Dovrena/DovrenaProgrammation.h"
#include "effet/TempsHote.h"
#include "tests/Dovrena/audition.h"

namespace {

namespace fs = std::filesystem;
using dovrena::CParametresDovrena;
using dovrena::CProgrammationDovrena;
using namespace dovrena_audition;

// ---------------------------------------------------------------------------------
// The effect's pieces: state with its preset manager over the factory folder, parameters,
// programming and engine.

class Etat : public dovrena::CDovrenaPresets {
public:
    Etat() : CDovrenaPresets(3) { InitTotalePresetDefault(1); }
};

// The folders the state takes from the environment, its own for the test.
class Dossiers {
public:
    Dossiers() {
        char modele[] = "/tmp/dovrena_audition_XXXXXX";
        racine_ = mkdtemp(modele) ? modele : "";
        const fs::path usine = racine_ / "support/Quarvin/Dovrena";
        fs::create_directories(usine);
        fs::create_directories(racine_ / "preferences");
        for (const auto& f : fs::directory_iterator(DOVRENA_PRESETS_DIR)) {
            if (f.is_regular_file()) fs::copy_file(f.path(), usine / f.path().filename());
        }
        setenv("QUARVIN_SUPPORT_DIR", (racine_ / "support").c_str(), 1);
        setenv("QUARVIN_PREFERENCES_DIR", (racine_ / "preferences").c_str(), 1);
    }
    ~Dossiers() {
        std::error_code e;
        fs::remove_all(racine_, e);
    }

private:
    fs::path racine_;
};

class Instance : public Joueur {
public:
    // Preset `numero` at `bpm`, in bars of `metre`; 0 when it loaded.
    Instance(int numero, double bpm, Signature metre = {4, 4}) : bpm_(bpm) {
        etat_.LectureRepertoireInstall();
        charge_ = etat_.Presets().LecturePreset(numero) == 0;
        algo_->Init(static_cast<float>(kTaux));
        prog_.hostTempo = bpm;
        prog_.beatsPerBar = qeffet::TempsParMesure(metre.num, metre.den);
        algo_->SetTempo(bpm, 0.0);
        for (int index = 0; index < CParametresDovrena::kNombreIndices; ++index) {
            if (index != dovrena::dovrenaidx::kTapTempo) {
                prog_.ProgLibrairieParametre(etat_.ZoneActive(), index, parametres_.getParameter(index));
            }
        }
        // Two seconds of silence with the transport stopped: the times have glided to
        // theirs; then the host plays from beat 0.
        std::vector<float> zero(2 * kTaux, 0.0f);
        Rend(zero, zero, false);
        algo_->StartStop(1, 0.0);
        algo_->CaleSurHote(0.0, true);
        joue_ = true;
        position_ = 0;
    }
    ~Instance() { algo_->Fin(); }
    bool Charge() override { return charge_; }
    std::string Nom() override { return etat_.ZoneActive().info.nomPreset; }
    double SamplesParTemps() const override { return 60.0 * kTaux / bpm_; }

    // The input in host blocks, telling the engine the host's time before each; the
    // output in place.
    Sortie Rend(const std::vector<float>& l, const std::vector<float>& r) override { return Rend(l, r, true); }
    Sortie Rend(const std::vector<float>& inL, const std::vector<float>& inR, bool heure) {
        Sortie s{std::vector<float>(inL.size()), std::vector<float>(inL.size())};
        std::vector<float> l(inL), r(inR);
        for (long fait = 0; fait < static_cast<long>(l.size());) {
            const long n = std::min<long>(kBloc, static_cast<long>(l.size()) - fait);
            if (heure && joue_) {
                algo_->SetTempo(bpm_, 0.0);
                algo_->CaleSurHote(double(position_) / SamplesParTemps(), false);
            }
            for (long d = 0; d < n;) {
                d += algo_->Replace(l.data() + fait + d, r.data() + fait + d, s.l.data() + fait + d,
                                    s.r.data() + fait + d, static_cast<int>(std::min<long>(n - d, kLatence)), 2, 2);
            }
            fait += n;
            if (joue_) position_ += n;
        }
        return s;
    }
    // The word set and its index programmed, as a host's parameter change.
    void Gel() override { Regle(dovrena::dovrenaidx::DELAY_FREEZE_LEFT, 1.0f); }
    void Melange(float melange) override { Regle(dovrena::dovrenaidx::DRY_WET_LEVEL, melange); }
    void Regle(int index, float value) {
        parametres_.MemorisationParametre(index, value, false);
        prog_.ProgLibrairieParametre(etat_.ZoneActive(), index, value);
    }

private:
    double bpm_;
    Etat etat_;
    dovrena::ServicesParametres services_;
    CParametresDovrena parametres_{dovrena::AccesDe(*etat_.Chunk()), services_};
    std::unique_ptr<CAlgoBrendle> algo_ = std::make_unique<CAlgoBrendle>();
    CProgrammationDovrena prog_{*algo_};
    bool charge_ = false;
    bool joue_ = false;
    long position_ = 0;
};

class Audition : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { dossiers_ = new Dossiers; }
    static void TearDownTestSuite() { delete dossiers_; }
    static Dossiers* dossiers_;
};
Dossiers* Audition::dossiers_ = nullptr;

TEST_P(Audition, EveryTempoDoesWhatTheDesignSays) {
    Auditionne(GetParam(), [](int numero, double bpm) { return std::make_unique<Instance>(numero, bpm); });
}

TEST_P(Audition, OtherMetresFollowTheHostsBar) {
    AuditionneMetres(GetParam(), [](int numero, double bpm, Signature metre) {
        return std::make_unique<Instance>(numero, bpm, metre);
    });
}

INSTANTIATE_TEST_SUITE_P(Presets, Audition, ::testing::Range(0, kNombreDesigns),
                         [](const ::testing::TestParamInfo<int>& i) { return "Preset" + std::to_string(i.param); });

// Every factory preset has a row, and every row a preset; each one's parameter file has
// a line for each key of the file format (165), and its information file the factory
// mark.
TEST(Audition, EveryFactoryPresetHasARow) {
    int n = 0;
    for (const auto& f : fs::directory_iterator(DOVRENA_PRESETS_DIR)) {
        if (f.path().extension() != ".prt") continue;
        ++n;
        std::FILE* fichier = std::fopen(f.path().c_str(), "rb");
        ASSERT_NE(fichier, nullptr);
        int lignes = 0;
        for (int c; (c = std::fgetc(fichier)) != EOF;) lignes += c == '\n';
        std::fclose(fichier);
        EXPECT_EQ(lignes, dovrena::dovrenacles::NombreLignesFichier()) << f.path();
        fs::path info = f.path();
        info.replace_extension(".inf");
        std::FILE* i = std::fopen(info.c_str(), "rb");
        ASSERT_NE(i, nullptr) << info;
        char texte[2048] = {};
        const size_t lu = std::fread(texte, 1, sizeof texte - 1, i);
        std::fclose(i);
        EXPECT_NE(std::string(texte, lu).find("!USINE#01#"), std::string::npos) << info;
    }
    EXPECT_EQ(n, kNombreDesigns);
    EXPECT_GE(n, 12);
}

// The key lines ("!KEY#value#") of a preset file.
std::vector<std::pair<std::string, std::string>> Lignes(const fs::path& chemin) {
    std::vector<std::pair<std::string, std::string>> lignes;
    std::FILE* f = std::fopen(chemin.c_str(), "rb");
    if (!f) return lignes;
    char ligne[1024];
    while (std::fgets(ligne, sizeof ligne, f)) {
        const std::string l(ligne);
        const std::size_t a = l.find('#'), b = l.rfind('#');
        if (l.size() > 1 && l[0] == '!' && a != std::string::npos && b > a) {
            lignes.emplace_back(l.substr(1, a - 1), l.substr(a + 1, b - a - 1));
        }
    }
    std::fclose(f);
    return lignes;
}

// A preset whose mask has windows lays them on fractions of the host's bar (its gate's
// or its pans' steps): written on the beats of a 4/4 bar, its comment says so, as no
// other's does.
TEST(Audition, ThePresetsOnTheFourFourGridSaySo) {
    int dit = 0;
    for (const auto& f : fs::directory_iterator(DOVRENA_PRESETS_DIR)) {
        if (f.path().extension() != ".prt") continue;
        bool fenetres = false;
        for (const auto& [cle, valeur] : Lignes(f.path())) {
            if (cle.starts_with("VELMAR") && cle.ends_with("_ACTIF"))
                fenetres |= std::strtof(valeur.c_str(), nullptr) >= 0.5f;
        }
        fs::path info = f.path();
        info.replace_extension(".inf");
        std::string commentaire;
        for (const auto& [cle, valeur] : Lignes(info)) {
            if (cle == "COMMENTAIRES") commentaire = valeur;
        }
        const bool quatre = commentaire.find("Written for 4/4") != std::string::npos;
        EXPECT_EQ(quatre, fenetres) << f.path() << ": " << commentaire;
        dit += quatre;
    }
    // The two ping-pongs and the two gated echoes at least.
    EXPECT_GE(dit, 4);
}

}  // namespace
