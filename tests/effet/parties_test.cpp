// The parts both effects hold alike: the audio side's marks and the side a parameter call
// goes, MIDI intake with the program change, and the idle work's counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "effet/CoquilleEffet.h"
#include "effet/EntreeMidi.h"
#include "effet/MarquesAudio.h"
#include "effet/TravailIdle.h"

namespace {

// Which side a call went, and whether the UI lock was held there; Tenu: the processing
// thread's way when the audio side is held elsewhere, which takes no lock.
enum class Cote { Audio, Tenu, UiVerrouille, UiLibre };

Cote Appel(qeffet::MarquesAudio& marques, qsys::UiLock& verrou, int index) {
    return marques.Aiguille(
        index, 10, verrou, [] { return Cote::Audio; },
        [&](auto&& /*ui*/) { return verrou.heldByThisThread() ? Cote::UiVerrouille : Cote::Tenu; },
        [&] { return verrou.heldByThisThread() ? Cote::UiVerrouille : Cote::UiLibre; });
}

TEST(MarquesAudio, ACallGoesTheAudioSideOnlyFromABlockOrTheProcessingThread) {
    qeffet::MarquesAudio marques;
    qsys::UiLock verrou;
    // No block has run: the UI way, under the lock.
    EXPECT_EQ(Appel(marques, verrou, 3), Cote::UiVerrouille);
    // Inside the host's MIDI: the audio side, whatever the index.
    Cote dedans = Cote::UiLibre;
    EXPECT_TRUE(marques.SurCoteAudio([&] { dedans = Appel(marques, verrou, 500); }));
    EXPECT_EQ(dedans, Cote::Audio);
    EXPECT_FALSE(marques.SurThreadAudio());

    // A block on this thread makes it the processing thread: a host parameter's call
    // between blocks goes the audio side; an internal index, or a call holding the UI
    // lock, the UI way.
    float gauche[4] = {}, droite[4] = {};
    float* sorties[2] = {gauche, droite};
    {
        qeffet::BlocAudio bloc = marques.Ouvre(nullptr, sorties, 4);
        marques.effectReady = 1;
        EXPECT_TRUE(marques.Traite(bloc));
        EXPECT_EQ(marques.Voies(0), 0);
        EXPECT_EQ(marques.Voies(1), 2);
    }
    EXPECT_EQ(Appel(marques, verrou, 3), Cote::Audio);
    EXPECT_EQ(Appel(marques, verrou, 10), Cote::UiVerrouille);
    {
        std::lock_guard<qsys::UiLock> tenu(verrou);
        EXPECT_EQ(Appel(marques, verrou, 3), Cote::UiVerrouille);
    }
    // Another thread: the UI way.
    Cote ailleurs = Cote::Audio;
    std::thread([&] { ailleurs = Appel(marques, verrou, 3); }).join();
    EXPECT_EQ(ailleurs, Cote::UiVerrouille);

    // The audio side taken elsewhere (a rate change, a block in process): the processing
    // thread's call takes its own way, without the UI lock, rather than waiting; an
    // internal index goes the UI way; the host's MIDI is not taken.
    marques.blocEnCours = 1;
    EXPECT_EQ(Appel(marques, verrou, 3), Cote::Tenu);
    EXPECT_EQ(Appel(marques, verrou, 10), Cote::UiVerrouille);
    bool appele = false;
    EXPECT_FALSE(marques.SurCoteAudio([&] { appele = true; }));
    EXPECT_FALSE(appele);
    marques.blocEnCours = 0;
}

// A block that finds the audio side held by the host's MIDI on another thread is silent
// and marks nothing: once both have ended, neither thread is taken for the audio thread
// (a mark of the silent block's, ended after the MIDI's, gave the MIDI's thread back the
// mark for good, and its later UI calls went the audio side's way).
TEST(MarquesAudio, ABlockThatFindsTheAudioSideHeldMarksNoThread) {
    qeffet::MarquesAudio marques;
    marques.effectReady = 1;
    float gauche[4] = {1, 1, 1, 1}, droite[4] = {1, 1, 1, 1};
    float* sorties[2] = {gauche, droite};
    std::atomic<int> etape{0};
    bool midiMarque = false;
    std::thread midi([&] {
        EXPECT_TRUE(marques.SurCoteAudio([&] {
            midiMarque = marques.SurThreadAudio();
            etape = 1;
            while (etape.load() != 2) std::this_thread::yield();
        }));
        EXPECT_FALSE(marques.SurThreadAudio());
        etape = 3;
    });
    while (etape.load() != 1) std::this_thread::yield();
    {
        qeffet::BlocAudio bloc = marques.Ouvre(nullptr, sorties, 4);
        EXPECT_FALSE(marques.Traite(bloc));
        EXPECT_FALSE(marques.SurThreadAudio());
        etape = 2;
        while (etape.load() != 3) std::this_thread::yield();
    }
    midi.join();
    EXPECT_TRUE(midiMarque);
    EXPECT_EQ(gauche[0], 0.0f);
    EXPECT_EQ(droite[3], 0.0f);
    EXPECT_EQ(marques.threadAudio.load(), std::thread::id());
}

// Every way of taking the audio side makes the writes left for it (the effect's Rejeu)
// first, before anything it does with it; one that finds it held makes none.
TEST(MarquesAudio, EveryTakerMakesTheWritesLeftFirst) {
    using Journal = std::vector<std::string>;
    struct Cas {
        const char* nom;
        bool attend;  // waits for the audio side (no test of it held elsewhere)
        // Takes the audio side of marques, noting "inside" in journal while it holds it;
        // answers whether it took it.
        bool (*prend)(qeffet::MarquesAudio& marques, qsys::UiLock& verrou, Journal& journal);
    };
    static float gauche[4], droite[4];
    static float* sorties[2] = {gauche, droite};
    const Cas cas[] = {
        {"a block", false,
         [](qeffet::MarquesAudio& m, qsys::UiLock&, Journal& j) {
             qeffet::BlocAudio bloc = m.Ouvre(nullptr, sorties, 4);
             if (bloc.Pris()) j.push_back("inside");
             return bloc.Pris();
         }},
        {"the host's MIDI", false,
         [](qeffet::MarquesAudio& m, qsys::UiLock&, Journal& j) {
             return m.SurCoteAudio([&j] { j.push_back("inside"); });
         }},
        {"a host parameter's call on the processing thread", false,
         [](qeffet::MarquesAudio& m, qsys::UiLock& verrou, Journal& j) {
             return m.Aiguille(
                 3, 10, verrou,
                 [&j] {
                     j.push_back("inside");
                     return true;
                 },
                 [](auto&&) { return false; }, [] { return false; });
         }},
        {"a rate change", true,
         [](qeffet::MarquesAudio& m, qsys::UiLock&, Journal& j) {
             m.ChangeFrequence(48000.0f, [&j](float) { j.push_back("inside"); });
             return true;
         }},
        {"an off and on", true,
         [](qeffet::MarquesAudio& m, qsys::UiLock&, Journal& j) {
             m.SansBloc([&j] { j.push_back("inside"); });
             return true;
         }},
        {"the UI side, for the writes alone", false,
         [](qeffet::MarquesAudio& m, qsys::UiLock&, Journal& j) {
             const bool pris = m.Prend();
             if (pris) j.push_back("inside");
             return pris;
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        qeffet::MarquesAudio marques;
        qsys::UiLock verrou;
        Journal journal;
        marques.rejeu = {&journal, [](void* j) { static_cast<Journal*>(j)->push_back("replay"); }};
        // This thread processes: a block first, its own replay forgotten.
        { qeffet::BlocAudio premier = marques.Ouvre(nullptr, sorties, 4); }
        journal.clear();

        EXPECT_TRUE(c.prend(marques, verrou, journal));
        EXPECT_EQ(journal, (Journal{"replay", "inside"}));
        EXPECT_EQ(marques.blocEnCours.load(), 0) << "the audio side was not let go";
        // Held elsewhere, a taker that does not wait makes nothing.
        if (c.attend) continue;
        journal.clear();
        marques.blocEnCours = 1;
        EXPECT_FALSE(c.prend(marques, verrou, journal));
        EXPECT_TRUE(journal.empty());
        marques.blocEnCours = 0;
    }
}

TEST(MarquesAudio, ASampleRateIsANumberOfAtLeastOne) {
    struct Cas {
        float donne;
        float garde;
    };
    for (const Cas& c :
         {Cas{48000.0f, 48000.0f}, Cas{0.5f, 1.0f}, Cas{-3.0f, 1.0f},
          Cas{std::numeric_limits<float>::quiet_NaN(), 1.0f}, Cas{std::numeric_limits<float>::infinity(), 1.0f}}) {
        qeffet::MarquesAudio marques;
        float vu = 0.0f;
        int muetDedans = 0;
        marques.ChangeFrequence(c.donne, [&](float r) {
            vu = r;
            muetDedans = marques.mute;
        });
        EXPECT_EQ(vu, c.garde) << c.donne;
        EXPECT_EQ(marques.sampleRateEffect, c.garde) << c.donne;
        EXPECT_EQ(muetDedans, 1);
        EXPECT_EQ(marques.mute, 0);
        EXPECT_EQ(marques.blocEnCours, 0);
    }
}

TEST(EntreeMidi, TheProgramChangeLoadsFromTheGroupABankSelectChose) {
    qeffet::EntreeMidi<8, 4> midi;
    midi.Initialise();
    std::vector<std::vector<int>> charges;
    const auto tick = [&](int groupes) {
        midi.ChangementProgramme([groupes] { return groupes; },
                                 [&](int s, int g, int p) {
                                     charges.push_back({s, g, p});
                                 });
    };
    midi.Selection(2, 1);
    EXPECT_FALSE(midi.EnAttente());
    tick(5);
    EXPECT_TRUE(charges.empty());

    // A bank select beyond the groups keeps the group; one within them takes it.
    midi.controleursMidi.ProgrammationControler(0, 7);
    EXPECT_TRUE(midi.EnAttente());
    midi.ProgrammeRecu(9);
    tick(5);
    midi.controleursMidi.ProgrammationControler(0, 3);
    midi.ProgrammeRecu(4);
    tick(5);
    // A bank select alone loads nothing.
    midi.controleursMidi.ProgrammationControler(0, 0);
    tick(5);
    EXPECT_FALSE(midi.EnAttente());
    EXPECT_EQ(charges, (std::vector<std::vector<int>>{{2, 1, 9}, {2, 3, 4}}));
    EXPECT_EQ(midi.lastGroupSelection2, 0);
}

TEST(EntreeMidi, EventsGoOnByOffsetAndAllOfThemAtTheEnd) {
    qeffet::EntreeMidi<8, 4> midi;
    midi.Initialise();
    for (int offset : {0, 10, 10, 90, 500}) midi.fileMidi.Enfile(offset, 1, offset, 0);
    midi.DebutBloc();
    std::vector<int> vus;
    const auto note = [&](const qeffet::EvenementMidi& e) { vus.push_back(e.offset); };
    midi.DonneJusqua(0, note);
    EXPECT_EQ(vus, (std::vector<int>{0}));
    midi.DonneJusqua(44, note);
    EXPECT_EQ(vus, (std::vector<int>{0, 10, 10}));
    midi.DonneJusqua(88, note);
    EXPECT_EQ(vus.size(), 3u);
    midi.DonneTout(note);
    EXPECT_EQ(vus, (std::vector<int>{0, 10, 10, 90, 500}));
    midi.FinBloc();
    EXPECT_EQ(midi.fileMidi.nombre, 0);
}

TEST(TravailIdle, TheDisplayAndTheEngineHookFallDueByTheirCounts) {
    struct Cas {
        float option;
        int diviseur;
        float molette;
    };
    for (const Cas& c : {Cas{0.0f, 10, 0.01f}, Cas{1.0f, 5, 0.05f}, Cas{2.0f, 2, 0.1f}, Cas{0.5f, 2, 0.1f}}) {
        EXPECT_EQ(qeffet::DiviseurRafraichissement(c.option), c.diviseur);
        EXPECT_EQ(qeffet::IncrementMolette(c.option), c.molette);
        qeffet::TravailIdle idle;
        std::vector<int> affichages, crochets;
        for (int i = 1; i <= 160; ++i) {
            if (!idle.RafraichissementDu(c.diviseur)) continue;
            affichages.push_back(i);
            if (idle.IdleMoteurDu()) crochets.push_back(i);
        }
        EXPECT_EQ(static_cast<int>(affichages.size()), 160 / c.diviseur) << c.option;
        EXPECT_EQ(affichages.front(), c.diviseur);
        // The hook at the display refresh of the 80th editor idle, then 80 later.
        EXPECT_EQ(crochets, (std::vector<int>{80, 160})) << c.option;
    }
    // A reprogramming under way holds the hook back to the next refresh after it.
    qeffet::TravailIdle idle;
    idle.reprogrammingActive = 1;
    for (int i = 0; i < 100; ++i) idle.RafraichissementDu(10);
    EXPECT_FALSE(idle.IdleMoteurDu());
    idle.reprogrammingActive = 0;
    EXPECT_TRUE(idle.IdleMoteurDu());
    EXPECT_FALSE(idle.IdleMoteurDu());

    EXPECT_FALSE(idle.PrendRedessin());
    idle.demandeRedessin = 1;
    EXPECT_TRUE(idle.PrendRedessin());
    EXPECT_FALSE(idle.PrendRedessin());
}

struct EditeurVu {
    std::vector<std::pair<int, float>> widgets;
    void MiseAjourComposantGraphique(int tag, float value) { widgets.emplace_back(tag, value); }
};

TEST(TravailIdle, TheAudioThreadsRefreshesReachParametersAndWidgetsInOrder) {
    qeffet::TravailIdle idle;
    idle.rafraichissements.Differe(3, 0.5f, 0);
    idle.rafraichissements.Differe(40, 1.0f, 1);
    idle.rafraichissements.Differe(4, 0.25f, 0);
    EditeurVu ed;
    std::vector<std::pair<int, float>> parametres;
    const auto maj = [&](int i, float v) { parametres.emplace_back(i, v); };
    EXPECT_FALSE(idle.Rafraichissements(&ed, maj));
    EXPECT_EQ(parametres, (std::vector<std::pair<int, float>>{{3, 0.5f}, {4, 0.25f}}));
    EXPECT_EQ(ed.widgets, (std::vector<std::pair<int, float>>{{40, 1.0f}}));
    // Without an editor a widget's refresh goes nowhere; an overflow asks for all.
    for (int i = 0; i < 1025; ++i) idle.rafraichissements.Differe(40, 0.0f, 1);
    EXPECT_TRUE(idle.Rafraichissements(static_cast<EditeurVu*>(nullptr), maj));
    EXPECT_EQ(parametres.size(), 2u);
    EXPECT_FALSE(idle.Rafraichissements(&ed, maj));
}

}  // namespace

namespace {

struct EtatEssai {
    float mots[5];
    char nom[7];
};

TEST(RemiseChunk, TheHostGetsACopyThatLaterChangesLeaveAsItWas) {
    qeffet::RemiseChunk<EtatEssai> remise;
    EtatEssai etat = {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, "abcdef"};
    EXPECT_EQ(remise.Remet(etat, nullptr), 0);
    void* donnees = nullptr;
    ASSERT_EQ(remise.Remet(etat, &donnees), static_cast<vst2::VstInt32>(sizeof(EtatEssai)));
    ASSERT_NE(donnees, nullptr);
    EXPECT_NE(donnees, static_cast<void*>(&etat));
    EXPECT_EQ(std::memcmp(donnees, &etat, sizeof etat), 0);
    etat.mots[2] = 9.0f;
    EXPECT_EQ(static_cast<const EtatEssai*>(donnees)->mots[2], 3.0f);
}

}  // namespace
