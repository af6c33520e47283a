// Tembrix programs its engine from the settings zone: the decoding of the zone words, the
// user matrix's switching plan, the masks' grid, the option mirrors, and what it sounds
// like: a parameter reaches the engine at its next frame, and a reprogramming from the
// zone sounds exactly like the same values set one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "Communs/Synthese/src/Lfo.h"
#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/TembrixProgrammation.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;
using namespace tembrixprog;

namespace {

// ---------------------------------------------------------------------------------
// Decoding.

TEST(Decodage, SwitchesAmountsAndChoices) {
    struct Cas {
        float w;
        int drapeau, tiers, quart, modele, triggEnv, triggLfo, mesures, grille;
    };
    const Cas cas[] = {
        {0.0f, 0, 0, 0, 9, 1, 2, 1, 3},   {0.1f, 0, 0, 0, 9, 1, 2, 1, 3},
        {0.2f, 0, 0, 0, 8, 1, 2, 1, 3},   {0.25f, 0, 0, 1, 8, 1, 2, 2, 1},
        {0.3f, 0, 0, 1, 8, 1, 2, 2, 1},   {1.0f / 3.0f, 0, 1, 1, 8, 2, 1, 2, 1},
        {0.4f, 0, 1, 1, 12, 2, 1, 2, 1},  {0.5f, 1, 1, 2, 12, 2, 1, 3, 2},
        {0.6f, 1, 1, 2, 11, 2, 1, 3, 2},  {2.0f / 3.0f, 1, 2, 2, 11, 0, 0, 3, 2},
        {0.75f, 1, 2, 3, 11, 0, 0, 4, 4}, {0.9f, 1, 2, 3, 10, 0, 0, 4, 4},
        {1.0f, 1, 2, 3, 10, 0, 0, 4, 4},  {0.4999999f, 0, 1, 1, 12, 2, 1, 2, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.w);
        EXPECT_EQ(Drapeau(c.w), c.drapeau);
        EXPECT_EQ(Tiers(c.w), c.tiers);
        EXPECT_EQ(Quart(c.w), c.quart);
        EXPECT_EQ(ModeleFiltre(c.w), c.modele);
        EXPECT_EQ(TriggEnveloppe(c.w), c.triggEnv);
        EXPECT_EQ(TriggLfo(c.w), c.triggLfo);
        EXPECT_EQ(Mesures(c.w), c.mesures);
        EXPECT_EQ(DivisionGrille(c.w), c.grille);
    }
    EXPECT_EQ(Bipolaire(0.5f), 0.0f);
    EXPECT_EQ(Bipolaire(1.0f), 1.0f);
    EXPECT_EQ(Bipolaire(0.0f), -1.0f);
    // Locator levels read the other way round: a stored 0 is +1.
    EXPECT_EQ(BipolaireInverse(0.0f), 1.0f);
    EXPECT_EQ(BipolaireInverse(1.0f), -1.0f);
    EXPECT_EQ(BipolaireInverse(0.5f), 0.0f);
    // No number is never a switch that is on.
    EXPECT_EQ(Drapeau(std::nanf("")), 0);
}

TEST(Decodage, RoutingNumbersOutsideTheMatrixCountAsNone) {
    struct Cas {
        float w;
        int numero;
    };
    const Cas cas[] = {{-1.0f, -1},  {0.0f, 0},           {3.0f, 3},      {3.9f, 3},      {23.0f, 23},
                       {23.5f, 23},  {24.0f, -1},         {1e9f, -1},     {-1.5f, -1},    {-2.0f, -1},
                       {-1e30f, -1}, {std::nanf(""), -1}, {INFINITY, -1}, {-INFINITY, -1}};
    for (const Cas& c : cas) EXPECT_EQ(NumeroUtilisateur(c.w), c.numero) << c.w;
}

// ---------------------------------------------------------------------------------
// The user matrix's switching plan.

using Genre = AppelMatrice::Genre;

struct Attendu {
    Genre genre;
    int slot, source, destination, on;
    float amount;
};

void Verifie(const PlanConnexion& plan, const std::vector<Attendu>& attendu) {
    ASSERT_EQ(plan.nombre, static_cast<int>(attendu.size()));
    for (int i = 0; i < plan.nombre; ++i) {
        const AppelMatrice& a = plan.appels[i];
        const Attendu& e = attendu[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.genre, e.genre);
        EXPECT_EQ(a.slot, e.slot);
        EXPECT_EQ(a.source, e.source);
        EXPECT_EQ(a.destination, e.destination);
        if (e.genre == Genre::Connexion) {
            EXPECT_EQ(a.on, e.on);
        } else {
            EXPECT_FLOAT_EQ(a.amount, e.amount);
        }
    }
}

constexpr Genre C = Genre::Connexion;
constexpr Genre A = Genre::Amount;

TEST(Matrice, FirstProgrammingSwitchesOnWhatTheZoneAsks) {
    int etat[3] = {-1, -1, -1};
    Verifie(PlanifieConnexion(etat, 3, 18, 21, 0.75f, 0.25f, 0, 1),
            {{C, 0, 3, 18, 1, 0}, {C, 1, 3, 21, 1, 0}, {A, 0, 3, 18, 0, 0.5f}, {A, 1, 3, 21, 0, -0.5f}});
    EXPECT_EQ(etat[0], 3);
    EXPECT_EQ(etat[1], 18);
    EXPECT_EQ(etat[2], 21);
    // Nothing changed: only the two amounts go again.
    Verifie(PlanifieConnexion(etat, 3, 18, 21, 1.0f, 0.25f, 0, 1), {{A, 0, 3, 18, 0, 1.0f}, {A, 1, 3, 21, 0, -0.5f}});
}

TEST(Matrice, ANewSourceSwitchesBothOldConnectionsOffThenTheNewOnes) {
    int etat[3] = {3, 18, 21};
    Verifie(PlanifieConnexion(etat, 4, 18, 21, 0.5f, 1.0f, 2, 3), {{C, 2, 3, 18, 0, 0},
                                                                   {C, 3, 3, 21, 0, 0},
                                                                   {C, 2, 4, 18, 1, 0},
                                                                   {C, 3, 4, 21, 1, 0},
                                                                   {A, 2, 4, 18, 0, 0.0f},
                                                                   {A, 3, 4, 21, 0, 1.0f}});
    EXPECT_EQ(etat[0], 4);
}

TEST(Matrice, TwoDestinationsChangingTogetherLeaveNoOldConnectionOn) {
    int etat[3] = {5, 18, 21};
    Verifie(PlanifieConnexion(etat, 5, 19, 23, 0.5f, 0.5f, 8, 9), {{C, 8, 5, 18, 0, 0},
                                                                   {C, 9, 5, 21, 0, 0},
                                                                   {C, 8, 5, 19, 1, 0},
                                                                   {C, 9, 5, 23, 1, 0},
                                                                   {A, 8, 5, 19, 0, 0.0f},
                                                                   {A, 9, 5, 23, 0, 0.0f}});
    EXPECT_EQ(etat[1], 19);
    EXPECT_EQ(etat[2], 23);
}

TEST(Matrice, ADestinationSetToNoneIsOnlySwitchedOff) {
    int etat[3] = {8, 18, 21};
    Verifie(PlanifieConnexion(etat, 8, -1, 21, 0.5f, 0.0f, 10, 11), {{C, 10, 8, 18, 0, 0}, {A, 11, 8, 21, 0, -1.0f}});
    EXPECT_EQ(etat[1], -1);
    // A source set to none: the remaining connection goes, nothing else is sent.
    Verifie(PlanifieConnexion(etat, -1, -1, 21, 0.5f, 0.0f, 10, 11), {{C, 11, 8, 21, 0, 0}});
    EXPECT_EQ(etat[0], -1);
    EXPECT_EQ(etat[2], 21);
    // Nothing is asked, nothing is sent.
    Verifie(PlanifieConnexion(etat, -1, -1, 21, 0.5f, 0.0f, 10, 11), {});
}

// Numbers from a damaged preset or chunk are no index of the matrix: they count as none,
// so what is on goes off and nothing outside -1..23 reaches the engine.
TEST(Matrice, NumbersOutsideTheMatrixNeverReachTheEngine) {
    int etat[3] = {3, 18, 21};
    const PlanConnexion plan = PlanifieConnexion(etat, 3, 1e9f, std::nanf(""), 0.5f, 0.5f, 0, 1);
    Verifie(plan, {{C, 0, 3, 18, 0, 0}, {C, 1, 3, 21, 0, 0}});
    EXPECT_EQ(etat[1], -1);
    EXPECT_EQ(etat[2], -1);
    // The destinations are kept for a source that may come later; nothing is switched on.
    int vide[3] = {-1, -1, -1};
    EXPECT_EQ(PlanifieConnexion(vide, 24.0f, 18, 21, 0.5f, 0.5f, 0, 1).nombre, 0);
    EXPECT_EQ(PlanifieConnexion(vide, -7.0f, 18, 21, 0.5f, 0.5f, 0, 1).nombre, 0);
    EXPECT_EQ(vide[0], -1);
    EXPECT_EQ(vide[1], 18);
    EXPECT_EQ(vide[2], 21);
}

// ---------------------------------------------------------------------------------
// The programming held alone, as the effect holds it: an engine of its own, a zone, and
// an owner told of the words it settles.

struct Regles : qeffet::ReglagesProgrammation {
    std::vector<std::pair<int, float>> mots;
    void MotRegle(int index, float value) override { mots.emplace_back(index, value); }
};

class ProgrammationSeule : public ::testing::Test {
protected:
    ProgrammationSeule() { algo->Init(44100.0f); }
    ~ProgrammationSeule() override { algo->Fin(); }
    float& mot(int index) { return zone.mots[tembrixcles::MotDeCle(index)]; }
    void programme(int index, float v) {
        mot(index) = v;
        prog.ProgLibrairieParametre(zone, index, v);
    }
    std::unique_ptr<CAlgoOrvandi> algo = std::make_unique<CAlgoOrvandi>();
    Regles regles;
    CProgrammationTembrix prog{*algo, &regles};
    ParamProgramme_1_0 zone = {};
};

// An LFO rate shown in BPM snaps to a whole BPM: the zone word follows and the owner is
// told once, so that the state chunk says what the LFO plays; a settled word stays. With
// the exact key held, or rates shown in Hz, the word stays as set and nothing is told.
TEST_F(ProgrammationSeule, AnLfoRateShownInBpmSettlesItsWordAndTellsTheOwnerOnce) {
    using tembrixidx::LFO_FILTER_FREQ;
    using tembrixidx::LFO_PANLEV_FREQ;
    struct Cas {
        int index;
        int tempoEnBpm, bpmExact;
        bool regle;
    };
    const Cas cas[] = {{LFO_FILTER_FREQ, 1, 0, true},
                       {LFO_PANLEV_FREQ, 1, 0, true},
                       {LFO_FILTER_FREQ, 1, 1, false},
                       {LFO_PANLEV_FREQ, 0, 0, false},
                       {LFO_FILTER_FREQ, 0, 1, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.index << " bpm " << c.tempoEnBpm << " exact " << c.bpmExact);
        prog.tempoEnBpm = c.tempoEnBpm;
        prog.bpmExact = c.bpmExact;
        regles.mots.clear();
        programme(c.index, 0.55f);
        if (!c.regle) {
            EXPECT_EQ(mot(c.index), 0.55f);
            EXPECT_TRUE(regles.mots.empty());
            continue;
        }
        EXPECT_NEAR(mot(c.index), 0.548611f, 1e-6);
        ASSERT_EQ(regles.mots.size(), 1u);
        EXPECT_EQ(regles.mots[0].first, c.index);
        EXPECT_EQ(regles.mots[0].second, mot(c.index));
        const float regle = mot(c.index);
        prog.ProgLibrairieParametre(zone, c.index, regle);
        EXPECT_EQ(mot(c.index), regle);
        EXPECT_EQ(regles.mots.size(), 1u);
    }
    // Without an owner to tell, the word settles all the same.
    CProgrammationTembrix seule{*algo};
    seule.tempoEnBpm = 1;
    mot(LFO_FILTER_FREQ) = 0.55f;
    seule.ProgLibrairieParametre(zone, LFO_FILTER_FREQ, 0.55f);
    EXPECT_NEAR(mot(LFO_FILTER_FREQ), 0.548611f, 1e-6);
}

// ---------------------------------------------------------------------------------
// Through the effect.

class Programme : public CTembrix {
public:
    using CTembrix::beatsPerBar;
    using CTembrix::CTembrix;
    using CTembrix::dualKnobFlag;
    using CTembrix::fadeActive;
    using CTembrix::freqAsBpmFlag;
    using CTembrix::guiFollowPresetFlag;
    using CTembrix::namePopUpActiveFlag;
    using CTembrix::nombrePresets;
    using CTembrix::numeroControleurSource;
    using CTembrix::outputFollowPresetFlag;
    using CTembrix::pasGrille;
    using CTembrix::popUpActiveFlag;
    using CTembrix::popUpSwitchActiveFlag;
    using CTembrix::programmation;
    using CTembrix::reprogramPending;
    using CTembrix::snapGrille;

    // What the audio side does with a whole program at a fade-out's end or a block start:
    // the published words taken, then the engine programmed from them.
    void PrendProgramme() {
        demandesMoteur.fetch_and(~kReprogrammation);
        AppliqueDemandes();
        ReprogrammationMoteur();
    }
    // The same, the long way: every index the reprogramming writes, in turn.
    void PrendProgrammeIndexParIndex() {
        demandesMoteur.fetch_and(~kReprogrammation);
        AppliqueDemandes();
        for (int i = 0; i <= kDernierIndexProgramme; ++i) {
            const int mot = MotDuParametre(i);
            ProgLibrairieParametre(zoneAudio, i, mot >= 0 ? LitMot(zoneAudio, mot) : 0.0f);
        }
        algo.DemandeRestart();
    }
};

// One frame of silence: the audio side takes what the UI side asked for.
void UnBloc(CTembrix& fx) {
    float zeros[2][44] = {};
    float sortie[2][44];
    float* ins[2] = {zeros[0], zeros[1]};
    float* outs[2] = {sortie[0], sortie[1]};
    fx.processReplacing(ins, outs, 44);
}

class Programmation : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    // An instance with the factory presets, its construction's reprogramming done and the
    // program-change fade out of the way.
    std::unique_ptr<Programme> make() {
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        // Every instance's LFOs start from the same seeds, so that two instances can be
        // compared sample for sample.
        CLfo::ReinitGenerateurPourTests();
        auto fx = std::make_unique<Programme>(hostCallback);
        fx->idleTimer().fireNow();
        fx->fadeActive = 0;
        return fx;
    }
    TempFolder prefs;
};

TEST_F(Programmation, MaskGridFollowsBarsDivisionAndSignature) {
    auto fx = make();
    ParamProgramme_1_0& z = fx->ZoneActive();
    z.masques[0].choixMesure = 0.375f;       // 2 bars
    z.masques[0].snapProGridValue = 0.875f;  // division 4
    z.masques[0].snapProGrid = 1.0f;
    z.masques[1].choixMesure = 0.1f;       // 1 bar
    z.masques[1].snapProGridValue = 0.1f;  // division 3
    z.masques[2].choixMesure = 0.9f;       // 4 bars
    z.masques[2].snapProGridValue = 0.3f;  // division 1
    // Any one mask setting programs all three.
    fx->setParameter(132, 0.0f);
    EXPECT_EQ(fx->pasGrille[0], 1.0 / 32);
    EXPECT_EQ(fx->snapGrille[0], 1);
    EXPECT_EQ(fx->pasGrille[1], 1.0 / 12);
    EXPECT_EQ(fx->snapGrille[1], 0);
    EXPECT_EQ(fx->pasGrille[2], 1.0 / 16);
    // The bar is the host's, in quarter notes: 3 in 3/4 and 6/8, 3.5 in 7/8.
    struct Mesure {
        double temps;
        double pas[3];
    };
    for (const Mesure& c :
         {Mesure{3.0, {1.0 / 24, 1.0 / 9, 1.0 / 12}}, Mesure{3.5, {1.0 / 28, 1.0 / 10.5, 1.0 / 14}}}) {
        fx->beatsPerBar = c.temps;
        fx->setParameter(536, 0.0f);
        for (int m = 0; m < 3; ++m) EXPECT_EQ(fx->pasGrille[m], c.pas[m]) << c.temps << " mask " << m;
    }
    // The enable words alone program no mask.
    for (int i : {123, 128, 133}) fx->setParameter(i, 1.0f);
    EXPECT_EQ(fx->pasGrille[0], 1.0 / 28);
}

TEST_F(Programmation, OptionMirrorsControllerSourceAndLfoSnap) {
    auto fx = make();
    struct Miroir {
        int index;
        std::atomic<int> Programme::*drapeau;
    };
    const Miroir miroirs[] = {{377, &Programme::guiFollowPresetFlag}, {378, &Programme::outputFollowPresetFlag},
                              {379, &Programme::popUpActiveFlag},     {380, &Programme::popUpSwitchActiveFlag},
                              {381, &Programme::namePopUpActiveFlag}, {382, &Programme::freqAsBpmFlag},
                              {383, &Programme::dualKnobFlag}};
    for (const Miroir& m : miroirs) {
        fx->setParameter(m.index, 1.0f);
        EXPECT_EQ((*fx).*m.drapeau, 1) << m.index;
        fx->setParameter(m.index, 0.2f);
        EXPECT_EQ((*fx).*m.drapeau, 0) << m.index;
    }

    // The engine side takes them at the next block.
    fx->setParameter(118, 74.0f);
    UnBloc(*fx);
    EXPECT_EQ(fx->numeroControleurSource, 74);
    fx->setParameter(118, std::nanf(""));
    UnBloc(*fx);
    EXPECT_EQ(fx->numeroControleurSource, -1);

    // Rates shown in BPM: programming the LFO snaps its word to a whole BPM.
    fx->setParameter(382, 1.0f);
    fx->setParameter(30, 0.55f);
    UnBloc(*fx);
    EXPECT_NEAR(fx->getParameter(30), 0.548611f, 1e-6);
    fx->setParameter(382, 0.0f);
    fx->setParameter(33, 0.55f);
    EXPECT_EQ(fx->getParameter(33), 0.55f);
    // The exact BPM key held in the editor as the rate is set: the programming keeps the
    // rate as set; let go, the next programming snaps it.
    fx->setParameter(382, 1.0f);
    fx->IndiqueBoutons(0x08, 33);
    fx->setParameter(33, 0.55f);
    UnBloc(*fx);
    EXPECT_EQ(fx->getParameter(33), 0.55f);
    fx->IndiqueBoutons(0, 33);
    fx->setParameter(33, 0.55f);
    UnBloc(*fx);
    EXPECT_NEAR(fx->getParameter(33), 0.548611f, 1e-6);
}

TEST_F(Programmation, ConnectionGroupsKeepWhatTheEngineWasTold) {
    auto fx = make();
    // Free source 1 (group 0): source word 100, destinations 102 and 103.
    fx->setParameter(102, 18.0f);
    fx->setParameter(103, 21.0f);
    fx->setParameter(100, 3.0f);
    UnBloc(*fx);
    EXPECT_EQ(fx->programmation.EtatGroupe(0).source, 3);
    EXPECT_EQ(fx->programmation.EtatGroupe(0).destination1, 18);
    EXPECT_EQ(fx->programmation.EtatGroupe(0).destination2, 21);
    // A damaged number goes nowhere, and the state says so.
    fx->setParameter(102, 99.0f);
    UnBloc(*fx);
    EXPECT_EQ(fx->programmation.EtatGroupe(0).destination1, -1);
    // The velocity group (4) has a fixed source, which is not stored.
    fx->setParameter(108, 19.0f);
    UnBloc(*fx);
    EXPECT_EQ(fx->programmation.EtatGroupe(4).destination1, 19);
    EXPECT_EQ(fx->programmation.EtatGroupe(4).source, -1);
}

// ---------------------------------------------------------------------------------
// What it sounds like.

struct Rendu {
    std::vector<float> l, r;
};

// A deterministic stereo input with a beat and a chord, long enough for several bars.
struct Entree {
    std::vector<float> l, r;
    explicit Entree(int n) : l(n), r(n) {
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < n; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const float bruit = static_cast<float>(x) / 4294967296.0f - 0.5f;
            const float t = static_cast<float>(i) / 44100.0f;
            const float beat = (i % 11025) < 1500 ? 0.6f : 0.15f;
            l[i] = beat * bruit + 0.2f * std::sin(6.2831853f * 220.0f * t);
            r[i] = beat * bruit * 0.7f + 0.2f * std::sin(6.2831853f * 330.0f * t);
        }
    }
};

// Renders [debut, fin) in blocks of `bloc`, moving the host's song position along.
void Rend(CTembrix& fx, const Entree& in, Rendu& out, int debut, int fin, int bloc) {
    out.l.resize(in.l.size());
    out.r.resize(in.r.size());
    for (int p = debut; p < fin; p += bloc) {
        const int n = std::min(bloc, fin - p);
        vst2::VstTimeInfo& t = hostLog().time;
        t.samplePos = p;
        t.ppqPos = p / 22050.0;
        t.flags |= vst2::kVstTransportPlaying;
        float* ins[2] = {const_cast<float*>(in.l.data()) + p, const_cast<float*>(in.r.data()) + p};
        float* outs[2] = {out.l.data() + p, out.r.data() + p};
        fx.processReplacing(ins, outs, n);
    }
}

int PremiereDifference(const Rendu& a, const Rendu& b, int debut, int fin) {
    for (int i = debut; i < fin; ++i) {
        if (a.l[i] != b.l[i] || a.r[i] != b.r[i]) return i;
    }
    return -1;
}

double Energie(const std::vector<float>& v, int debut, int fin) {
    double e = 0;
    for (int i = debut; i < fin; ++i) e += static_cast<double>(v[i]) * v[i];
    return e;
}

// Every keyed index the reprogramming walks, the sound parameters in a shuffled order:
// the same values set one by one, as a host or an editor would, program the same sound as
// a reprogramming of the whole zone.
TEST_F(Programmation, ReprogrammingSoundsLikeTheSameValuesSetOneByOne) {
    std::mt19937 alea(7);
    const int nombre = make()->nombrePresets;
    ASSERT_GE(nombre, 2);
    // A gate, two that use the advanced mask through the matrix, and a wide image.
    for (int preset : {0, 3, 18, nombre - 2}) {
        SCOPED_TRACE(preset);
        auto zone = make();
        ASSERT_EQ(zone->LecturePreset(preset), 0);
        zone->idleTimer().fireNow();
        zone->fadeActive = 0;
        ASSERT_EQ(zone->reprogramPending, 0);

        auto unParUn = make();
        // The sound parameters in any order; the locators after their masks' settings,
        // each one's fields in their order, as the locator editing expects them.
        std::vector<int> indices;
        for (int i = 1; i < 134; ++i) {
            if (tembrixcles::AUneCle(i) && i != 95) indices.push_back(i);
        }
        std::shuffle(indices.begin(), indices.end(), alea);
        for (int i = 134; i <= 373; ++i) indices.push_back(i);
        for (int i : indices) unParUn->setParameter(i, zone->getParameter(i));
        for (int i : indices) ASSERT_EQ(unParUn->getParameter(i), zone->getParameter(i)) << i;

        const int n = 4 * 88200;
        const Entree in(n);
        Rendu a, b;
        hostLog().reset();
        Rend(*zone, in, a, 0, n, 512);
        hostLog().reset();
        Rend(*unParUn, in, b, 0, n, 512);
        EXPECT_EQ(PremiereDifference(a, b, 0, n), -1);
        EXPECT_GT(Energie(a.l, 0, n), 1.0);
    }
}

// The engine takes a whole program group by group, each group of indices once: it sounds
// exactly as every index programmed in turn, for every factory preset, each taken after
// the one before it (so that the user matrix switches its connections from every other
// preset's) and after itself again.
TEST_F(Programmation, AWholeProgramSoundsAsEveryIndexInTurn) {
    auto parGroupe = make();
    auto parIndex = make();
    const int nombre = parGroupe->nombrePresets;
    ASSERT_GE(nombre, 20);
    const int n = 44 * 500;
    const Entree in(n);
    for (int k = 0; k <= nombre; ++k) {
        const int preset = k < nombre ? k : nombre - 1;
        SCOPED_TRACE(preset);
        for (Programme* fx : {parGroupe.get(), parIndex.get()}) {
            ASSERT_EQ(fx->LecturePreset(preset), 0);
            fx->idleTimer().fireNow();
            fx->fadeActive = 0;
        }
        EXPECT_EQ(parGroupe->ZoneActive().info.numero, parIndex->ZoneActive().info.numero);
        parGroupe->PrendProgramme();
        parIndex->PrendProgrammeIndexParIndex();
        Rendu a, b;
        hostLog().reset();
        Rend(*parGroupe, in, a, 0, n, 256);
        hostLog().reset();
        Rend(*parIndex, in, b, 0, n, 256);
        ASSERT_EQ(PremiereDifference(a, b, 0, n), -1);
        EXPECT_GT(Energie(a.l, 0, n), 1.0);
    }
}

// A whole program: the first index of each group the reprogramming writes, in order, and
// of each group one.
TEST(ProgrammeComplet, TheFirstIndexOfEveryGroupOnce) {
    const std::span<const short> complet = IndicesProgrammeComplet();
    ASSERT_FALSE(complet.empty());
    // 48 locators, the masks' settings, 10 source groups, 3 edits of each envelope and each
    // LFO, 3 masks' times and switches, and the volume, dry/wet, filter, delay, 4 controller
    // sources, balance, on/off and the learned controller's number.
    EXPECT_EQ(complet.size(), 48u + 1 + 10 + 6 + 6 + 3 + 3 + 11);
    for (std::size_t k = 0; k < complet.size(); ++k) {
        const Edition e = EditionDe(complet[k]);
        EXPECT_NE(e.genre, GenreEdition::Aucune) << complet[k];
        if (k > 0) {
            EXPECT_LT(complet[k - 1], complet[k]);
        }
        for (int i = 0; i < complet[k]; ++i) EXPECT_FALSE(EditionDe(i) == e) << i << " before " << complet[k];
    }
    for (int i = 0; i <= tembrixidx::kDernierIndexProgramme; ++i) {
        const Edition e = EditionDe(i);
        if (e.genre == GenreEdition::Aucune) continue;
        EXPECT_EQ(std::count_if(complet.begin(), complet.end(), [e](short j) { return EditionDe(j) == e; }), 1) << i;
    }
    // The indices of one group.
    EXPECT_EQ(EditionDe(tembrixidx::FILTER_TYPE), EditionDe(tembrixidx::FILTER_CUTOFF));
    EXPECT_EQ(EditionDe(tembrixidx::DELAY_OFFSET_LR_SYNCHRO), EditionDe(tembrixidx::DELAY_TIME));
    EXPECT_EQ(EditionDe(tembrixidx::LFO_FILTER_MODE_SYNCHRO), EditionDe(tembrixidx::LFO_FILTER_FREQ));
    EXPECT_EQ(EditionDe(tembrixidx::DEST_MODWHEEL_MODUL2), EditionDe(tembrixidx::AMOUNT_MOD_WHEEL_DESTINATION1));
    EXPECT_EQ(EditionDe(tembrixidx::IndexLocator(2, 15, 4)), EditionDe(tembrixidx::IndexLocator(2, 15, 0)));
    EXPECT_FALSE(EditionDe(tembrixidx::IndexLocator(2, 15, 0)) == EditionDe(tembrixidx::IndexLocator(2, 14, 0)));
    EXPECT_FALSE(EditionDe(tembrixidx::MASK_FILTER_ENABLE) == EditionDe(tembrixidx::MASK_FILTER_CHOIX_MESURE));
    for (int i : {-1, 0, 95, 580, 100000}) EXPECT_EQ(EditionDe(i).genre, GenreEdition::Aucune) << i;
}

// A host's automation lands in the zone at once and in the sound at the engine's next
// frame: the frames before it are untouched, the next one already differs.
TEST_F(Programmation, AutomationReachesTheEngineAtItsNextFrame) {
    struct Cas {
        int index;
        float valeur;
        bool premierEchantillon;  // the very first sample of the next frame moves
    };
    const Cas cas[] = {{1, 0.9f, true},  {2, 0.0f, true},   {68, 0.0f, true},
                       {3, 0.2f, false}, {14, 0.0f, false}, {83, 0.95f, false}};
    const int n = 88200;
    const Entree in(n);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.index);
        auto temoin = make();
        auto automatise = make();
        Rendu a, b;
        const int changement = 44 * 600;  // a frame boundary inside a block
        hostLog().reset();
        Rend(*temoin, in, a, 0, n, 44);
        hostLog().reset();
        Rend(*automatise, in, b, 0, changement, 44);
        automatise->setParameter(c.index, c.valeur);
        EXPECT_EQ(automatise->getParameter(c.index), c.valeur);
        Rend(*automatise, in, b, changement, n, 44);
        const int d = PremiereDifference(a, b, 0, n);
        ASSERT_GE(d, changement);
        if (c.premierEchantillon) {
            EXPECT_EQ(d, changement);
        } else {
            EXPECT_LT(d, changement + 44);
        }
        if (c.index == 68) {
            // Switched off: crossing over from the next frame on, the input itself once the
            // 10 ms crossover has run.
            for (int i = changement + 441 + 44; i < changement + 4410; ++i) ASSERT_EQ(b.l[i], in.l[i]) << i;
        }
    }
}

}  // namespace
