// Dovrena's engine programming from inside: a zone word set, its index programmed, and
// the engine's reading (times, matrix cells, triggers) or its rendered echo checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/DovrenaProgrammation.h"
#include "Dovrena/DovrenaTable.h"
#include "effet/Conversions.h"
#include "etat_fixture.h"

namespace {

using namespace dovrena::dovrenaidx;
using dovrena::CParametresDovrena;
using dovrena::CProgrammationDovrena;
namespace mz = dovrena::motzone;

constexpr int kTrame = CAlgoBrendle::kLongueurTrame;

class Programmation : public ::testing::Test {
protected:
    Programmation() {
        algo->Init(44100.0f);
        Trames(2);
    }
    ~Programmation() override { algo->Fin(); }

    dovrena_test::Etat etat;
    dovrena::ServicesParametres services;
    CParametresDovrena p{dovrena::AccesDe(*etat.Chunk()), services};
    std::unique_ptr<CAlgoBrendle> algo = std::make_unique<CAlgoBrendle>();
    CProgrammationDovrena prog{*algo};

    float mot(int w) { return dovrena::LitMot(etat.ZoneActive(), w); }
    void setMot(int w, float v) { dovrena::EcritMot(etat.ZoneActive(), w, v); }
    // A word written, then its index programmed.
    void programme(int index, int w, float v) {
        setMot(w, v);
        prog.ProgLibrairieParametre(etat.ZoneActive(), index, v);
    }
    // Frames of silence: the setters take effect as a frame begins.
    void Trames(int n) {
        std::vector<float> zero(kTrame, 0.0f), l(kTrame), r(kTrame);
        for (int f = 0; f < n; ++f) algo->Replace(zero.data(), zero.data(), l.data(), r.data(), kTrame, 2, 2);
    }
    // Impulses every periode samples on both inputs; n samples of the left output.
    std::vector<float> RenduImpulsions(int n, int periode) {
        std::vector<float> in(n, 0.0f), l(n), r(n);
        for (int i = 0; i < n; i += periode) in[i] = 0.5f;
        for (int fait = 0; fait < n;) {
            fait += algo->Replace(in.data() + fait, in.data() + fait, l.data() + fait, r.data() + fait,
                                  std::min(kTrame, n - fait), 2, 2);
        }
        return l;
    }
    float tempsGauche() {
        float l = 0.0f, r = 0.0f;
        algo->GetTemps(&l, &r);
        return l;
    }
};

TEST(Indirection, MenuValuesGiveTheEngineNumbersAndNothingElseDoes) {
    const int kDestinations[11] = {-1, 0, 1, 2, 8, 9, 3, 4, 5, 6, 7};
    for (int v = 0; v <= 10; ++v) EXPECT_EQ(dovrena::IndirectionDestination(static_cast<float>(v)), kDestinations[v]);
    const int kSources[5] = {-1, 4, 5, 3, 2};
    for (int v = 0; v <= 4; ++v) EXPECT_EQ(dovrena::IndirectionSource(static_cast<float>(v)), kSources[v]);
    for (float v : {-1.0f, 1.5f, 11.0f, NAN}) {
        EXPECT_EQ(dovrena::IndirectionDestination(v), -1) << v;
        EXPECT_EQ(dovrena::IndirectionSource(v), -1) << v;
    }
}

TEST_F(Programmation, FreeTimesFollowTheTimeWordsAndAMidwaySyncProgramsNone) {
    setMot(mz::MIDI_SYNC, 0.0f);
    struct Cas {
        int index;
        int w;
        float v;
    };
    const Cas kCas[] = {{0, mz::TIME1, 0.3f}, {17, mz::Channel(1, mz::TIME1), 0.7f}, {0, mz::TIME1, 1.6f}};
    for (const Cas& c : kCas) {
        programme(c.index, c.w, c.v);
        Trames(1);
        float l = 0.0f, r = 0.0f;
        algo->GetTemps(&l, &r);
        EXPECT_FLOAT_EQ(c.index == 0 ? l : r, CParametresDovrena::ParamVersTempsDelay(std::min(c.v, 1.0f)))
            << c.index << " " << c.v;
    }
    const float avant = tempsGauche();
    programme(MIDI_SYNC, mz::MIDI_SYNC, 0.5f);
    programme(0, mz::TIME1, 0.1f);
    Trames(1);
    EXPECT_EQ(tempsGauche(), avant);
}

// Synced, a time of a whole note, "(1)", is one bar of the host's, so that a one-bar echo
// keeps to the bar in every metre (a bar of no length counting as 4/4); the other
// divisions keep their note values.
TEST_F(Programmation, ASyncedWholeNoteIsOneHostBar) {
    setMot(mz::MIDI_SYNC, 1.0f);
    struct Cas {
        double mesure;
        int division;
        float ms;  // at 120 BPM
    };
    for (const Cas c : {Cas{4.0, 29, 2000.0f}, Cas{3.5, 29, 1750.0f}, Cas{3.0, 29, 1500.0f}, Cas{2.5, 29, 1250.0f},
                        Cas{0.0, 29, 2000.0f}, Cas{3.5, 28, 1750.0f}, Cas{3.5, 30, 2250.0f}, Cas{3.5, 19, 500.0f},
                        Cas{3.5, 35, 4000.0f}, Cas{3.5, 13, 250.0f}}) {
        prog.beatsPerBar = c.mesure;
        programme(0, mz::TIME1, qeffet::CentreDivision(c.division));
        Trames(1);
        EXPECT_FLOAT_EQ(tempsGauche(), c.ms) << "division " << c.division << " in a bar of " << c.mesure;
    }
}

// The time word's echo is heard where the engine's time puts it: the spacing between two
// time words' echoes is their times' difference to the sample (the open low-pass adds
// its own small delay to both).
TEST_F(Programmation, TimeWordsGiveTheirEchoSpacing) {
    // As after a load: every index programmed from the default zone.
    for (int index = 0; index < CParametresDovrena::kNombreIndices; ++index) {
        if (index != kTapTempo) prog.ProgLibrairieParametre(etat.ZoneActive(), index, p.getParameter(index));
    }
    // All wet at unity, the filter open, the mask off, no feedback.
    programme(21, mz::VOLUME_GENERAL, qeffet::Niv40VersParam(1.0f));
    setMot(mz::PAN1, 0.0f);
    setMot(mz::Channel(1, mz::PAN1), 1.0f);
    setMot(mz::LEVEL1, qeffet::Niv10VersParam(1.0f));
    programme(3, mz::Channel(1, mz::LEVEL1), qeffet::Niv10VersParam(1.0f));
    setMot(mz::FILTER_CUTOFF1 + 1, 0.0f);
    setMot(mz::FILTER_TYPE, 0.1f);
    programme(4, mz::FILTER_CUTOFF1, 1.0f);
    programme(DISABLE_VELMAR, mz::DISABLE_VELMAR, 1.0f);
    setMot(mz::DRY_WET_LEVEL, 1.0f);
    setMot(mz::MIDI_SYNC, 0.0f);
    programme(1, mz::FEEDBACK1, 0.0f);

    // The echo of the last of a train of impulses (the mask's gate opens with the input).
    constexpr int kPeriode = 4410;
    const auto echo = [&](float temps, float* ms) {
        programme(0, mz::TIME1, temps);
        Trames(100);
        *ms = tempsGauche();
        const std::vector<float> tout = RenduImpulsions(20 * kPeriode, kPeriode);
        int pic = static_cast<int>(tout.size()) - kPeriode;
        for (int i = pic; i < static_cast<int>(tout.size()); ++i) {
            if (std::fabs(tout[i]) > std::fabs(tout[pic])) pic = i;
        }
        EXPECT_GT(std::fabs(tout[pic]), 0.2f) << temps;
        return pic - (static_cast<int>(tout.size()) - kPeriode) - CAlgoBrendle::kLatence;
    };
    float msCourt = 0.0f, msLong = 0.0f;
    const int court = echo(0.2f, &msCourt);
    const int longue = echo(0.6f, &msLong);
    EXPECT_FLOAT_EQ(msCourt, CParametresDovrena::ParamVersTempsDelay(0.2f));
    EXPECT_FLOAT_EQ(msLong, CParametresDovrena::ParamVersTempsDelay(0.6f));
    ASSERT_LT(msLong * 44.1f, kPeriode - 2 * kTrame);
    EXPECT_NEAR(court, msCourt * 44.1, 3.0);
    EXPECT_NEAR(longue - court, (msLong - msCourt) * 44.1, 1.0) << msCourt << " " << msLong;
}

TEST_F(Programmation, UserSlotsFollowTheirDestinationAndForceTheirSource) {
    // Slot 1: destination "Filter Freq" connects the locator level (5) to index 0.
    setMot(mz::AMOUNT_MODUL1, 0.75f);
    programme(DEST_MODUL1_LEFT, mz::DEST_MODUL1, 1.0f);
    Trames(1);
    EXPECT_EQ(algo->CelluleDemandee(1, 0), 1);
    EXPECT_EQ(prog.ConnexionSlot(1).source, 5);
    EXPECT_EQ(prog.ConnexionSlot(1).destination, 0);
    // "LFO Rate" (6): index 0 undone, index 3 made.
    programme(DEST_MODUL1_LEFT, mz::DEST_MODUL1, 6.0f);
    Trames(1);
    EXPECT_EQ(algo->CelluleDemandee(1, 0), 0);
    EXPECT_EQ(algo->CelluleDemandee(1, 3), 1);
    // "None": undone, the slot left unconnected.
    programme(DEST_MODUL1_LEFT, mz::DEST_MODUL1, 0.0f);
    Trames(1);
    EXPECT_EQ(algo->CelluleDemandee(1, 3), 0);
    EXPECT_EQ(prog.ConnexionSlot(1).source, -1);
    EXPECT_EQ(prog.ConnexionSlot(1).destination, -1);

    // Every slot's source word reads 2, 2, 1, 1 once programmed, whatever was stored; a
    // slot's amount index programs it too.
    for (int n = 1; n <= 4; ++n) {
        setMot(mz::SOURCE_MODUL1 + n - 1, 3.0f);
        setMot(mz::DEST_MODUL1 + n - 1, 8.0f);
        prog.ProgLibrairieParametre(etat.ZoneActive(), 25 + n, 0.5f);
    }
    Trames(1);
    const float kSources[4] = {2.0f, 2.0f, 1.0f, 1.0f};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(mot(mz::SOURCE_MODUL1 + n - 1), kSources[n - 1]) << n;
        EXPECT_EQ(algo->CelluleDemandee(n, 5), 1) << n;
        EXPECT_EQ(prog.ConnexionSlot(n).source, n <= 2 ? 5 : 4) << n;
    }
}

TEST_F(Programmation, TriggersTakeTheThirdsOfTheirWords) {
    struct Cas {
        int index;
        int w;
        float v;
        int attendu;
    };
    const Cas kEnveloppe[] = {{40, mz::ENVELOPE_LOOP + 1, 0.2f, 0},
                              {40, mz::ENVELOPE_LOOP + 1, 0.5f, 1},
                              {40, mz::ENVELOPE_LOOP + 1, 0.9f, 2}};
    for (const Cas& c : kEnveloppe) {
        programme(c.index, c.w, c.v);
        Trames(1);
        EXPECT_EQ(algo->TriggEnveloppe(), c.attendu) << c.v;
    }
    const Cas kLfo[] = {
        {36, mz::LFO_TRIANGLE + 6, 0.9f, 2}, {36, mz::LFO_TRIANGLE + 6, 0.4f, 1}, {36, mz::LFO_TRIANGLE + 6, 0.0f, 0}};
    for (const Cas& c : kLfo) {
        programme(c.index, c.w, c.v);
        Trames(1);
        EXPECT_EQ(algo->TriggLfo(), c.attendu) << c.v;
    }
}

// The mask settings set the grid's snap and step on the UI side, with the host's bar.
TEST_F(Programmation, MaskSettingsSetTheSnapStep) {
    struct Cas {
        float mesure, grille;
        double beats;
        double pas;
    };
    // Bars 1..4 by quarters; subdivisions 3, 1, 2, 4 by quarters; bars of the host's
    // quarter notes (3.5 in 7/8), none counting as 4.
    const Cas kCas[] = {{0.1f, 0.1f, 4, 1.0 / 12}, {0.3f, 0.6f, 4, 1.0 / 16},  {0.9f, 0.9f, 3, 1.0 / 48},
                        {0.6f, 0.3f, 0, 1.0 / 12}, {0.1f, 0.6f, 3.5, 1.0 / 7}, {0.6f, 0.1f, 2.5, 1.0 / 22.5},
                        {0.1f, 0.3f, 0.5, 1.0}};
    for (const Cas& c : kCas) {
        setMot(mz::SNAP_PRO_GRID, 0.7f);
        setMot(mz::CHOIX_MESURE, c.mesure);
        setMot(mz::SNAP_PRO_GRID_VALUE, c.grille);
        p.ProgrammationUI(SNAP_PRO_GRID_VALUE, c.beats);
        EXPECT_EQ(p.snapOn, 1);
        EXPECT_DOUBLE_EQ(p.snapStep, c.pas) << c.mesure << " " << c.grille << " " << c.beats;
    }
    setMot(mz::SNAP_PRO_GRID, 0.2f);
    p.ProgrammationUI(SNAP_PRO_GRID, 4);
    EXPECT_EQ(p.snapOn, 0);
}

// The tempo type by quarters of its word (13 host, 14 fixed, 15 tap, 16 detected), the
// fixed tempo in BPM and the mask's length in bars of the time signature.
TEST_F(Programmation, TempoTypeFixedTempoAndMaskLength) {
    const auto& horloge = algo->Delai().Horloge();
    const struct {
        float v;
        int type;
    } kTypes[] = {{0.1f, 13}, {0.3f, 14}, {0.6f, 15}, {0.9f, 16}};
    for (const auto& c : kTypes) {
        programme(TYPE_GESTION_TEMPO, mz::TYPE_GESTION_TEMPO, c.v);
        Trames(1);
        EXPECT_EQ(horloge.TypeTempo(), c.type) << c.v;
    }
    programme(TYPE_GESTION_TEMPO, mz::TYPE_GESTION_TEMPO, 0.3f);
    programme(kTempoFixe, mz::fixedTempo, 120.0f);
    prog.beatsPerBar = 3.5;
    programme(CHOIX_MESURE, mz::CHOIX_MESURE, 0.6f);  // 3 bars of 7/8
    Trames(2);
    EXPECT_DOUBLE_EQ(horloge.Tempo(), 120.0);
    EXPECT_DOUBLE_EQ(horloge.SamplesPerBeat(), 22050.0);
    EXPECT_DOUBLE_EQ(horloge.LongueurMasque(), 3 * 3.5 * 22050.0);
}

TEST_F(Programmation, OptionMirrorsAndIndicesOutsideTheSpace) {
    auto acces = dovrena::AccesDe(*etat.Chunk());
    *acces.options[GUI_FOLLOW_PRESET - kOptions.first] = 0.7f;
    p.ProgrammationUI(GUI_FOLLOW_PRESET, 4);
    EXPECT_EQ(p.Miroir(GUI_FOLLOW_PRESET), 1);
    *acces.options[GUI_FOLLOW_PRESET - kOptions.first] = 0.4f;
    p.ProgrammationUI(GUI_FOLLOW_PRESET, 4);
    EXPECT_EQ(p.Miroir(GUI_FOLLOW_PRESET), 0);
    *acces.options[FREQ_AS_BPM - kOptions.first] = 1.0f;
    p.ProgrammationUI(FREQ_AS_BPM, 4);
    EXPECT_EQ(p.tempoEnBpm, 1);
    for (int index : {-1, 421, 100000}) prog.ProgLibrairieParametre(etat.ZoneActive(), index, 1.0f);
}

// A whole reprogramming is read from the rows: every engine group of every row once (each
// locator and each user slot once), no tap; and the right transient follower's group
// before the left's, whose record the engine shares: the left side's settings are what a
// reprogramming leaves.
TEST(ProgrammationComplete, EveryEngineGroupOfTheRowsOnceAndTheLeftTransientLast) {
    using dovrena::Groupe;
    const auto& liste = dovrena::kProgrammationComplete;
    const auto appel = [](int index) {
        if (kLocators.contains(index)) return NumeroDuLocator(index);
        return SlotDuParametre(index);
    };
    const auto position = [&liste](int index) {
        const auto* p = std::find(liste.begin(), liste.end(), index);
        return p == liste.end() ? -1 : static_cast<int>(p - liste.begin());
    };
    for (int index = 0; index < kNombreIndices; ++index) {
        const Groupe g = dovrena::GroupeDuParametre(index);
        if (g == Groupe::Aucun || g == Groupe::MiroirOption || g == Groupe::TriNavigateur || g == Groupe::TapTempo) {
            continue;
        }
        const auto n = std::count_if(liste.begin(), liste.end(), [&](int i) {
            return dovrena::GroupeDuParametre(i) == g && appel(i) == appel(index);
        });
        EXPECT_EQ(n, 1) << index;
    }
    EXPECT_EQ(position(kTapTempo), -1);
    // 16 locators, 4 slots and 21 other groups.
    EXPECT_EQ(liste.nombre, 16 + 4 + 21);
    // The first index of each group: the left delay time programs the times, the left
    // threshold the left follower; the right one comes before it.
    EXPECT_NE(position(TIME1_LEFT), -1);
    EXPECT_EQ(position(TIME1_RIGHT), -1);
    ASSERT_NE(position(TRANSIENT_THRESHOLD_LEFT), -1);
    ASSERT_NE(position(TRANSIENT_SENSIVITY_RIGHT), -1);
    EXPECT_LT(position(TRANSIENT_SENSIVITY_RIGHT), position(TRANSIENT_THRESHOLD_LEFT));
}

}  // namespace
