// Dovrena's effect object from inside: MIDI intake (the modulation wheel, the queue,
// controller learning and its bounds, masked data bytes), the host's time (tempo range,
// bar length, the quantised manual start and stop) and the modifier clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "effet/TempsHote.h"
#include "tests/support/carte_mesures.h"
#include "tests/support/idle_hand_overs.h"
#include "tests/support/passage_race.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

class Observe : public dovrena::CDovrena {
public:
    using CDovrena::CDovrena;
    using CDovrena::controleursMidi;
    using CDovrena::coteAudio;
    using CDovrena::currentBar;
    using CDovrena::passage;
    using CDovrena::fileMidi;
    using CDovrena::midiProgramChangePending;
    using CDovrena::parametres;
    using CDovrena::positionInBar;
    using CDovrena::programmation;
    using CDovrena::reprogramPending;
    using CDovrena::startRequest;
    using CDovrena::stopRequest;
    using CDovrena::tempoHote;
    using CDovrena::tempsParMesure;
    using CDovrena::TravailEnAttente;

    // The engine, whose mask clock a quantised start waits on.
    using CDovrena::algo;
};

constexpr int kBloc = 64;

class DovrenaEffet : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<Observe>(hostCallback);
        ASSERT_TRUE(fx->Pret());
        fx->idleTimer().fireNow();  // the first program
        in.assign(2 * kBloc, 0.0f);
        out.assign(2 * kBloc, 0.0f);
    }

    void Bloc() {
        float* entrees[2] = {in.data(), in.data() + kBloc};
        float* sorties[2] = {out.data(), out.data() + kBloc};
        fx->processReplacing(entrees, sorties, kBloc);
    }
    void Midi(const std::vector<std::vector<int>>& messages) {
        MidiBlock bloc(messages);
        fx->processEvents(bloc.events());
    }
    // The host's transport: playing at ppq in num/den, or stopped.
    static void Transport(bool joue, double ppq, int num = 4, int den = 4, double tempo = 120.0) {
        std::lock_guard<std::mutex> garde(hostLog().mutex);
        VstTimeInfo& t = hostLog().time;
        t.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid | (joue ? kVstTransportPlaying : 0);
        t.ppqPos = ppq;
        t.tempo = tempo;
        t.timeSigNumerator = num;
        t.timeSigDenominator = den;
        t.samplePos += kBloc;
    }

    TempFolder prefs;
    std::unique_ptr<Observe> fx;
    std::vector<float> in, out;
};

TEST_F(DovrenaEffet, TheModulationWheelIsAParameterAndReachesTheControllers) {
    fx->SetControlMidi(3, 1);
    Bloc();
    Midi({{0xB2, 1, 127}});
    // At once for the audio thread's readers, stored by the UI side at its next call.
    EXPECT_EQ(fx->getParameter(25), 1.0f);
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->parametres.getParameter(25), 1.0f);
    // Controller 1 also moved what is bound to it.
    ASSERT_EQ(fx->controleursMidi.nombreLissages, 1);
    EXPECT_EQ(fx->controleursMidi.lissages[0].controleur, 1);
    EXPECT_EQ(fx->controleursMidi.lissages[0].cible, 1.0f);
}

TEST_F(DovrenaEffet, NotesAndAllNotesOffAreQueuedAndTheQueueKeepsItsLast) {
    Midi({{0x90, 60, 100}, {0x80, 60, 30}, {0xB0, 123, 0}, {0xB0, 124, 0}, {0xB0, 127, 0}});
    ASSERT_EQ(fx->fileMidi.nombre, 4);
    EXPECT_EQ(fx->fileMidi.evenements[0].velocity, 100);
    EXPECT_EQ(fx->fileMidi.evenements[1].velocity, 0);
    EXPECT_EQ(fx->fileMidi.evenements[2].note, -1);
    EXPECT_EQ(fx->fileMidi.evenements[3].note, -1);
    Bloc();
    EXPECT_EQ(fx->fileMidi.nombre, 0);
    std::vector<std::vector<int>> deux_cents;
    for (int k = 0; k < 200; ++k) deux_cents.push_back({0x90, k % 128, 1 + k % 100});
    Midi(deux_cents);
    EXPECT_EQ(fx->fileMidi.nombre, 128);
    EXPECT_EQ(fx->fileMidi.evenements[126].note, 126);
    EXPECT_EQ(fx->fileMidi.evenements[127].note, 199 % 128);
}

// Which writes are a hand's move (the editor-side action runs: here the zone copy, a
// button that copies once per press): the editor's, and the host's while the editor says
// it sets no program; the host's otherwise never. The host is told of the editor's writes
// of its own parameters only; an index beyond the parameters is neither written, told nor
// read.
TEST_F(DovrenaEffet, AHandsWriteRunsTheEditorsActionAndTellsTheHostOfItsParametersOnly) {
    struct Cas {
        const char* nom;
        void (*ecrit)(Observe&, int index, float value);
        bool geste;
    };
    const Cas cas[] = {
        {"the host's write", [](Observe& f, int i, float v) { f.setParameter(i, v); }, false},
        {"the editor's write", [](Observe& f, int i, float v) { f.setParameterAutomated(i, v); }, true},
        {"the host's write while no program is set",
         [](Observe& f, int i, float v) {
             f.SetProgramEnCours(0);
             f.setParameter(i, v);
             f.SetProgramEnCours(1);
         },
         true},
    };
    dovrena::ZoneChunk_1_0& c = *fx->Chunk();
    float marque = 0.125f;
    for (const Cas& k : cas) {
        fx->setParameterAutomated(dovrena::dovrenaidx::kCopieZone, 0.0f);  // released
        marque += 0.125f;
        c.zoneA.channel[0].time1 = marque;
        c.zoneB.channel[0].time1 = 0.0f;
        k.ecrit(*fx, dovrena::dovrenaidx::kCopieZone, 1.0f);
        EXPECT_EQ(c.zoneB.channel[0].time1 == marque, k.geste) << k.nom;
        // The editor's own program flag is as it was.
        fx->setParameter(dovrena::dovrenaidx::kCopieZone, 0.0f);
    }
    // A host parameter, an index the host has not, and indices beyond the parameters.
    hostLog().reset();
    const std::vector<unsigned char> avant(reinterpret_cast<unsigned char*>(&c),
                                           reinterpret_cast<unsigned char*>(&c) + sizeof c);
    for (int i : {-1, -95, dovrena::CDovrena::kNombreIndices, 100000}) {
        fx->setParameterAutomated(i, 0.5f);
        fx->setParameter(i, 0.5f);
        EXPECT_EQ(fx->getParameter(i), 0.0f) << i;
    }
    EXPECT_EQ(std::memcmp(avant.data(), &c, sizeof c), 0);
    fx->setParameterAutomated(dovrena::dovrenaidx::kCopieZone, 1.0f);
    fx->setParameterAutomated(3, 0.4f);
    std::lock_guard<std::mutex> garde(hostLog().mutex);
    ASSERT_EQ(hostLog().automate.size(), 1u);
    EXPECT_EQ(hostLog().automate[0].first, 3);
    EXPECT_FLOAT_EQ(hostLog().automate[0].second, 0.4f);
}

// The host's events while another thread has the audio side (a host calling from two
// threads at once): none is taken, though the answer is 1 as for any block's events.
TEST_F(DovrenaEffet, EventsAreNotTakenWhileAnotherThreadHasTheAudioSide) {
    MidiBlock notes({{0x90, 60, 100}, {0xB0, 1, 127}});
    fx->coteAudio.blocEnCours = 1;
    EXPECT_EQ(fx->processEvents(notes.events()), 1);
    fx->coteAudio.blocEnCours = 0;
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->fileMidi.nombre, 0);
    EXPECT_EQ(fx->parametres.getParameter(dovrena::dovrenaidx::MOLETTE), 0.0f);
    EXPECT_EQ(fx->processEvents(notes.events()), 1);
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->fileMidi.nombre, 1);
    EXPECT_EQ(fx->parametres.getParameter(dovrena::dovrenaidx::MOLETTE), 1.0f);
}

TEST_F(DovrenaEffet, LearningTakesHostParametersOnlyAndBindsOnTheUiSide) {
    // A Control+Command click on an index without a host parameter changes nothing.
    fx->parametres.learningIndex = 7;
    fx->IndiqueBoutons(0x80 | 0x20 | 2, 300);
    EXPECT_EQ(fx->parametres.learningIndex, 7);
    fx->IndiqueBoutons(0x80 | 0x20 | 2, 12);
    EXPECT_EQ(fx->parametres.learningIndex, 12);
    EXPECT_EQ(fx->RetourneIndexEnCours(), -1);
    // Outside 0..49 nothing joins the learn list.
    for (int index : {-1, 50, 301, 420}) fx->ApprentissageControlMIDI(index);
    EXPECT_EQ(fx->controleursMidi.apprentissageActif, 0);
    fx->ApprentissageControlMIDI(12);
    EXPECT_EQ(fx->controleursMidi.apprentissageActif, 1);
    // The data bytes are masked: controller 0x80 | 20 is controller 20.
    Bloc();
    Midi({{0xB0, 0x80 | 20, 0x80 | 64}});
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->GetControlMidi(12), 20);
    EXPECT_EQ(fx->controleursMidi.apprentissageActif, 0);
    EXPECT_NEAR(fx->parametres.getParameter(12), 64.0f / 127.0f, 1e-6f);
    // Bindings outside the ranges are refused.
    fx->SetControlMidi(60, 5);
    fx->SetControlMidi(3, 128);
    EXPECT_EQ(fx->GetControlMidi(60), -1);
    EXPECT_EQ(fx->GetControlMidi(3), -1);
}

TEST_F(DovrenaEffet, AProgramChangeWaitsForTheTick) {
    Midi({{0xC9, 1}});
    const std::string avant = fx->ConvertParamToValue(320, 0.0f);
    Bloc();
    EXPECT_EQ(std::string(fx->ConvertParamToValue(320, 0.0f)), avant);
    fx->idleTimer().fireNow();
    EXPECT_NE(std::string(fx->ConvertParamToValue(320, 0.0f)), avant);
}

TEST_F(DovrenaEffet, TheHostTempoIsHeldToItsRange) {
    struct {
        double hote;
        double attendu;
    } const kCas[] = {{400.0, 350.0}, {0.5, 1.0}, {97.0, 97.0}};
    for (const auto& c : kCas) {
        Transport(true, 0.0, 4, 4, c.hote);
        Bloc();
        EXPECT_EQ(fx->tempoHote.load(), c.attendu) << c.hote;
    }
}

// The bar is the host's in quarter notes (4n/d), as Tembrix counts it: an odd x/8 bar ends
// on an eighth. At ppq 7.5 the bar number and the fraction follow.
TEST_F(DovrenaEffet, BarsCountQuarterNotes) {
    struct {
        int num, den;
        double beats;
        int bar;
        double inBar;
    } const kCas[] = {{6, 8, 3.0, 2, 0.5},   {7, 8, 3.5, 2, 0.5 / 3.5}, {5, 8, 2.5, 3, 0.0},   {3, 4, 3.0, 2, 0.5},
                      {4, 4, 4.0, 1, 0.875}, {2, 2, 4.0, 1, 0.875},     {12, 16, 3.0, 2, 0.5}, {0, 0, 4.0, 1, 0.875}};
    for (const auto& c : kCas) {
        Transport(true, 7.5, c.num, c.den);
        Bloc();
        EXPECT_EQ(fx->tempsParMesure.load(), c.beats) << c.num << "/" << c.den;
        EXPECT_EQ(fx->currentBar.load(), c.bar) << c.num << "/" << c.den;
        EXPECT_DOUBLE_EQ(fx->positionInBar.load(), c.inBar) << c.num << "/" << c.den;
    }
}

// The quantisation's table: while playing at bar `mesure` (fraction dansMesure) of b beats,
// once the host has given a new bar line since the request or not, in blocks of 0.1 beat.
TEST(QuantificationStartStop, ActsWhereTheModeSays) {
    constexpr double kBloc = 0.1;
    // 2.25 bars into 4/4 (ppq 9), next bar: a start and a stop wait for the next bar line; the
    // block that holds it starts the masks that far into it.
    auto e = qeffet::QuantificationStartStop(1, {2, 0.25, 9.0}, 4.0, false, 0.25f, kBloc);
    EXPECT_FALSE(e.depart.maintenant);
    EXPECT_FALSE(e.arret.maintenant);
    e = qeffet::QuantificationStartStop(1, {2, 0.99, 11.96}, 4.0, false, 0.25f, kBloc);
    EXPECT_TRUE(e.depart.maintenant);
    EXPECT_NEAR(e.depart.temps, -0.04, 1e-12);
    EXPECT_FALSE(e.arret.maintenant);
    e = qeffet::QuantificationStartStop(1, {3, 0.0, 12.0}, 4.0, true, 0.25f, kBloc);
    EXPECT_TRUE(e.arret.maintenant);
    EXPECT_TRUE(e.depart.maintenant);
    EXPECT_DOUBLE_EQ(e.depart.temps, 0.0);
    // Next half bar, asked at 0.3: both wait for 0.5 of that bar.
    EXPECT_FALSE(qeffet::QuantificationStartStop(2, {2, 0.45, 9.8}, 4.0, false, 0.3f, kBloc).depart.maintenant);
    e = qeffet::QuantificationStartStop(2, {2, 0.48, 9.92}, 4.0, false, 0.3f, kBloc);
    EXPECT_FALSE(e.arret.maintenant);
    EXPECT_TRUE(e.depart.maintenant);
    EXPECT_NEAR(e.depart.temps, 9.92 - 8.0 - 2.0, 1e-12);
    e = qeffet::QuantificationStartStop(2, {2, 0.5, 10.0}, 4.0, false, 0.3f, kBloc);
    EXPECT_TRUE(e.arret.maintenant);
    EXPECT_DOUBLE_EQ(e.arret.temps, 0.0);
    // Asked at 0.7: both wait for the next bar line.
    e = qeffet::QuantificationStartStop(2, {2, 0.9, 11.6}, 4.0, false, 0.7f, kBloc);
    EXPECT_FALSE(e.arret.maintenant);
    EXPECT_FALSE(e.depart.maintenant);
    EXPECT_TRUE(qeffet::QuantificationStartStop(2, {3, 0.0, 12.0}, 4.0, true, 0.7f, kBloc).arret.maintenant);
    // Free acts at once; unknown modes never.
    EXPECT_TRUE(qeffet::QuantificationStartStop(0, {5, 0.1, 20.4}, 4.0, false, 0.7f, kBloc).arret.maintenant);
    EXPECT_FALSE(qeffet::QuantificationStartStop(7, {5, 0.1, 20.4}, 4.0, true, 0.7f, kBloc).depart.maintenant);
}

TEST_F(DovrenaEffet, AFreeManualStopActsAtTheNextBlockWithoutTime) {
    fx->setParameter(dovrena::dovrenaidx::QUANTIZE_START_STOP, 0.0f);
    hostLog().answerTime = false;
    fx->setParameter(dovrena::dovrenaidx::kStopManuel, 1.0f);
    EXPECT_EQ(fx->stopRequest.load(), 1);
    Bloc();
    EXPECT_EQ(fx->stopRequest.load(), 0);
}

TEST_F(DovrenaEffet, ANextBarStopWaitsForTheHostsNextBar) {
    // The quantisation's word holds the mode as a plain number.
    dovrena::ParamProgramme_1_0& zone = fx->ZoneActive();
    zone.quantizeStartStop = 1.0f;
    fx->setParameter(dovrena::dovrenaidx::kSelectionTous, 0.0f);  // a UI call: published
    Transport(true, 9.0);
    Bloc();
    EXPECT_EQ(fx->currentBar.load(), 2);
    {
        // From the UI side (the audio thread's own writes wait for the UI side's merge).
        std::lock_guard<qsys::UiLock> verrou(fx->uiLock());
        fx->setParameter(dovrena::dovrenaidx::kStopManuel, 1.0f);
    }
    ASSERT_EQ(fx->stopRequest.load(), 1);
    for (double ppq : {9.5, 10.5, 11.9}) {
        Transport(true, ppq);
        Bloc();
        EXPECT_EQ(fx->stopRequest.load(), 1) << ppq;
    }
    Transport(true, 12.0);
    Bloc();
    EXPECT_EQ(fx->stopRequest.load(), 0);
}

// A host that plays automation back writes a request's value again on every block, and
// never back to 0 (Ardour does): "Manual Stop" held at 1 from ppq 2.6 on and "Manual Start"
// from 9.0 on, both written before every block, in 4/4 with "Next Bar". The stop asks once
// and acts on the line at 4; the start asks once at 9.0 and is carried out in the block that
// holds the line at 12; neither asks again while both stay high.
TEST_F(DovrenaEffet, ARequestHeldHighAndWrittenEveryBlockAsksOnce) {
    fx->ZoneActive().quantizeStartStop = 1.0f;
    fx->setParameter(dovrena::dovrenaidx::kSelectionTous, 0.0f);  // a UI call: published
    constexpr double kPas = kBloc / 22050.0;
    int arrets = 0, departs = 0;
    int avantArret = 0, avantDepart = 0;
    for (long i = 0; i * kPas < 20.0; ++i) {
        const double ppq = static_cast<double>(i) * kPas;
        {
            std::lock_guard<qsys::UiLock> verrou(fx->uiLock());
            if (ppq >= 2.6) fx->setParameter(dovrena::dovrenaidx::kStopManuel, 1.0f);
            if (ppq >= 9.0) fx->setParameter(dovrena::dovrenaidx::kStartManuel, 1.0f);
        }
        const int arret = fx->stopRequest.load(), depart = fx->startRequest.load();
        arrets += arret && !avantArret;
        departs += depart && !avantDepart;
        Transport(true, ppq);
        Bloc();
        // Carried out in the block that holds its moment, and not before.
        if (arret && !fx->stopRequest.load()) {
            EXPECT_TRUE(ppq >= 4.0 && ppq < 4.0 + kPas) << "the stop at " << ppq;
        }
        if (depart && !fx->startRequest.load()) {
            EXPECT_TRUE(ppq < 12.0 && ppq + kPas > 12.0) << "the start at " << ppq;
        }
        avantArret = fx->stopRequest.load();
        avantDepart = fx->startRequest.load();
    }
    EXPECT_EQ(arrets, 1);
    EXPECT_EQ(departs, 1);
}

// A quantised stop or start acts on the first bar line the host gives after the request,
// at every change of metre of songs whose host tells where each bar began: played from two
// bars before the change, the request made in the bar before it at 0.3 or 0.7 of it. "Next
// Bar" stops on the first block of the new bar and starts the mask clock at its line;
// "Next 1/2 Bar" does so for a request in the second half of the bar, and at its half for
// one in the first: a start waits for that moment as the stop does and is carried out in
// the block it falls in.
TEST_F(DovrenaEffet, QuantisedRequestsActOnTheNextBarLineAtEveryMetreChange) {
    constexpr double kPas = kBloc / 22050.0;  // a block, in beats at 120 BPM
    for (const ChansonChangeante& chanson : kChangements) {
        for (const double ligne : chanson.changements) {
            const double avant = chanson.carte.A(ligne - 1e-6).metre.noires();
            for (const float mode : {1.0f, 2.0f}) {
                for (const double a : {0.3, 0.7}) {
                    for (const int demande : {dovrena::dovrenaidx::kStartManuel, dovrena::dovrenaidx::kStopManuel}) {
                        SCOPED_TRACE(::testing::Message()
                                     << chanson.nom << ", the change at " << ligne << ", mode " << mode
                                     << (demande == dovrena::dovrenaidx::kStartManuel ? ", start" : ", stop") << " at "
                                     << a << " of the bar before");
                        SetUp();
                        fx->ZoneActive().quantizeStartStop = mode;
                        fx->setParameter(dovrena::dovrenaidx::kSelectionTous, 0.0f);  // a UI call: published
                        const double faite = ligne - avant + a * avant;
                        const double due = mode == 2.0f && a < 0.5 ? ligne - 0.5 * avant : ligne;
                        long i = static_cast<long>(std::ceil(chanson.carte.A(ligne - avant - 1e-6).debut / kPas));
                        const auto joue = [&] {
                            const double ppq = static_cast<double>(i++) * kPas;
                            Transport(true, ppq);
                            {
                                std::lock_guard<std::mutex> garde(hostLog().mutex);
                                chanson.carte.Decrit(hostLog().time, true);
                            }
                            Bloc();
                            return ppq;
                        };
                        while (i * kPas < faite) joue();
                        {
                            std::lock_guard<qsys::UiLock> verrou(fx->uiLock());
                            fx->setParameter(demande, 1.0f);
                        }
                        if (demande == dovrena::dovrenaidx::kStartManuel) {
                            // Waiting through every block before the one the moment falls in
                            // (a moment on a block's end falls in the next), carried out there.
                            for (;;) {
                                const double fin = joue() + kPas;
                                if (fin < due + 1e-9) {
                                    ASSERT_EQ(fx->startRequest.load(), 1) << "at " << fin;
                                    continue;
                                }
                                EXPECT_EQ(fx->startRequest.load(), 0) << "still waiting past " << due;
                                break;
                            }
                            continue;
                        }
                        while (i * kPas < due) {
                            const double ppq = joue();
                            ASSERT_EQ(fx->stopRequest.load(), 1) << "at " << ppq;
                        }
                        joue();
                        EXPECT_EQ(fx->stopRequest.load(), 0) << "still waiting past " << due;
                    }
                }
            }
        }
    }
}

TEST_F(DovrenaEffet, StoppingTheTransportLetsTheFreezeGo) {
    fx->setParameter(dovrena::dovrenaidx::DELAY_FREEZE_LEFT, 1.0f);
    ASSERT_GT(fx->getParameter(dovrena::dovrenaidx::DELAY_FREEZE_LEFT), 0.5f);
    Transport(true, 0.0);
    Bloc();
    Transport(false, 0.0);
    Bloc();
    fx->idleTimer().fireNow();
    EXPECT_LT(fx->getParameter(dovrena::dovrenaidx::DELAY_FREEZE_LEFT), 0.5f);
}

TEST_F(DovrenaEffet, TheDetectorPadAndTheModifiersFollowTheButtons) {
    fx->IndiqueBoutons(2 | 0x40, 5);
    EXPECT_EQ(fx->parametres.noteKey, 0x40);
    EXPECT_EQ(fx->RetourneIndexEnCours(), 5);
    fx->IndiqueBoutons(2, 38);
    EXPECT_EQ(fx->parametres.noteKey, 0x40);  // kept while the button is down
    EXPECT_EQ(fx->RetourneIndexEnCours(), 38);
    fx->IndiqueBoutons(0, 40);
    EXPECT_EQ(fx->parametres.noteKey, 0);
    EXPECT_EQ(fx->RetourneIndexEnCours(), -1);
}

TEST_F(DovrenaEffet, ControllerAssignmentsSurviveWithinTheirBounds) {
    fx->SetControlMidi(4, 30);
    fx->SetControlMidi(9, 30);
    fx->SetControlMidi(49, 127);
    const std::string dossier = fx->Repertoires().utilisateur;
    fx.reset();  // writes "ControlMIDI"
    {
        Observe suivant(hostCallback);
        EXPECT_EQ(suivant.GetControlMidi(4), 30);
        EXPECT_EQ(suivant.GetControlMidi(9), 30);
        EXPECT_EQ(suivant.GetControlMidi(49), 127);
        EXPECT_EQ(suivant.GetControlMidi(5), -1);
    }
    // A file with a controller out of range and twenty parameters on one controller:
    // the first sixteen are bound, the rest and the bad entry ignored.
    std::string texte;
    for (int i = 0; i < 20; ++i) texte += "!PARAM" + std::to_string(i) + "#5#\n";
    texte += "!PARAM30#200#\n!PARAM31#-7#\n!PARAM99#3#\n";
    writeFile(dossier + "ControlMIDI", texte);
    Observe lu(hostCallback);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(lu.GetControlMidi(i), 5) << i;
    for (int i = 16; i < 20; ++i) EXPECT_EQ(lu.GetControlMidi(i), -1) << i;
    EXPECT_EQ(lu.GetControlMidi(30), -1);
    EXPECT_EQ(lu.GetControlMidi(31), -1);
}

TEST_F(DovrenaEffet, OptionsSurviveInTheUserFolder) {
    fx->Chunk()->wheelIncrement = 2.0f;
    fx->Chunk()->dualKnob = 1.0f;
    fx->Chunk()->meterRefresh = 1.0f;
    fx->EcritureOptions();
    fx.reset();
    Observe suivant(hostCallback);
    EXPECT_EQ(suivant.RetourneIncrementMolette(), 0.1f);
    EXPECT_EQ(suivant.RetourneModeDualKnob(), 1);
    EXPECT_EQ(suivant.RetourneRaffraichissementVumetre(), 5);
}

// Every word the audio side's store of an index may change (a linked setting's twin
// too, whatever the link and the words around it) is one the hand-over counts as that
// write's, so that none of them goes back to an older value the UI side handed over.
TEST(DovrenaPassage, TheHandOverKnowsEveryWordAStoreWrites) {
    constexpr int kMots = static_cast<int>(sizeof(dovrena::ParamProgramme_1_0) / 4);
    unsigned seed = 11;
    for (int index = 0; index < dovrena::dovrenaidx::kNombreIndices; ++index) {
        int mots[4];
        const int n = dovrena::CParametresDovrena::MotsEcrits(index, mots);
        ASSERT_LE(n, 4);
        for (const float value : {0.0f, 0.2f, 0.45f, 0.5f, 0.8f, 1.0f}) {
            float avant[kMots];
            for (float& m : avant) {
                seed = seed * 1664525u + 1013904223u;
                m = static_cast<float>(seed >> 8) / 16777216.0f;
            }
            dovrena::ParamProgramme_1_0 zone;
            std::memcpy(&zone, avant, sizeof zone);
            dovrena::CParametresDovrena::StockageMots(zone, index, value);
            const auto* apres = reinterpret_cast<const unsigned char*>(&zone);
            for (int k = 0; k < kMots; ++k) {
                if (std::memcmp(&avant[k], apres + 4 * k, 4) == 0) continue;
                EXPECT_NE(std::find(mots, mots + n, k), mots + n) << "index " << index << " writes word " << k;
            }
        }
    }
}

// A linked feedback written by both sides in the orders a host's threads allow: the audio
// side never goes back to a value older than its own write, the render does not depend on
// when the UI side merged (the same bits as an instance that heard only the winning
// writes), and both sides end alike.
TEST_F(DovrenaEffet, BothSidesWritingAParameterEndAlikeAndTheRenderDependsOnNoMerge) {
    for (const PassageRace& r : passageRaces(dovrena::dovrenaidx::FEEDBACK1_LEFT, dovrena::dovrenaidx::DRY_WET_LEVEL)) {
        SCOPED_TRACE(r.what);
        expectPassageRace<Observe>(
            [] {
                auto f = std::make_unique<Observe>(hostCallback);
                f->idleTimer().fireNow();  // the first program
                return f;
            },
            r.steps, r.witness, dovrena::dovrenaidx::kNombreParametresHote);
    }
}

// An idle instance's ticks find nothing to do, until the audio side hands something over
// (as it does, without the lock): the next tick takes it.
TEST_F(DovrenaEffet, AnIdleTickDoesNothingUntilSomethingIsHandedOver) {
    for (int tick = 0; tick < 30; ++tick) {
        fx->idleTimer().fireNow();
        ASSERT_FALSE(fx->TravailEnAttente()) << tick;
    }
    expectEachHandOverTakenByTheNextTick<Observe>(
        *fx,
        {
            {"a MIDI program change", [](Observe& f) { f.midiProgramChangePending = 1; },
             [](Observe& f) { return f.midiProgramChangePending == 0; }},
            {"a bank select", [](Observe& f) { f.controleursMidi.banqueDemandee = 0; },
             [](Observe& f) { return f.controleursMidi.banqueDemandee == -1; }},
            {"a reprogramming", [](Observe& f) { f.reprogramPending = 1; },
             [](Observe& f) { return f.reprogramPending == 0; }},
            {"a controller heard while learning", [](Observe& f) { f.controleursMidi.controleurAppris = 7 * 256 + 64; },
             [](Observe& f) { return f.controleursMidi.controleurAppris == -1; }},
            {"a parameter the host automated", [](Observe& f) { f.passage.EcritAudio(2, 0.25f, 0); },
             [](Observe& f) { return !f.passage.EcritsEnAttente(); }},
            {"a manual start carried out",
             [](Observe& f) {
                 f.parametres.startPending = 1;
                 f.startRequest = 0;
             },
             [](Observe& f) { return f.parametres.startPending == 0; }},
            {"a manual stop carried out",
             [](Observe& f) {
                 f.parametres.stopPending = 1;
                 f.stopRequest = 0;
             },
             [](Observe& f) { return f.parametres.stopPending == 0; }},
        });
}

// A sync switch the editor makes while the engine is held back (switched on, the host
// stopped, no sound yet: the effect waits for a block that plays or sounds) converts the
// delay times the engine will start with, at the host's tempo: it stores what the same
// switch stores once the engine runs. Both ways, times on both sides.
TEST_F(DovrenaEffet, ASyncSwitchWhileTheEngineIsHeldBackConvertsTheTimesItWillStartWith) {
    struct Cas {
        const char* quoi;
        float sync, apres;     // the sync word before and after the switch
        float gauche, droite;  // the time words
    };
    const Cas cas[] = {
        {"free to synchronised", 0.0f, 1.0f, 0.45f, 0.62f},
        {"synchronised to free", 1.0f, 0.0f, 0.45f, 0.62f},
        {"synchronised to free, other divisions", 1.0f, 0.0f, 0.2f, 0.9f},
    };
    using dovrena::dovrenaidx::MIDI_SYNC;
    using dovrena::dovrenaidx::TIME1_LEFT;
    using dovrena::dovrenaidx::TIME1_RIGHT;
    for (const Cas& c : cas) {
        float mots[2][2] = {};
        for (int tourne = 0; tourne < 2; ++tourne) {
            Observe e(hostCallback);
            ASSERT_TRUE(e.Pret());
            e.setParameter(MIDI_SYNC, c.sync);
            e.setParameter(TIME1_LEFT, c.gauche);
            e.setParameter(TIME1_RIGHT, c.droite);
            e.dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
            float* entrees[2] = {in.data(), in.data() + kBloc};
            float* sorties[2] = {out.data(), out.data() + kBloc};
            // Running: a block that plays starts the engine; held back, the host stands.
            Transport(tourne == 1, 0.0, 4, 4, 133.0);
            e.processReplacing(entrees, sorties, kBloc);
            Transport(false, 0.0, 4, 4, 133.0);
            e.processReplacing(entrees, sorties, kBloc);
            e.setParameterAutomated(MIDI_SYNC, c.apres);
            mots[tourne][0] = e.parametres.getParameter(TIME1_LEFT);
            mots[tourne][1] = e.parametres.getParameter(TIME1_RIGHT);
            e.dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f);
        }
        EXPECT_NE(mots[1][0], c.gauche) << c.quoi << ": no conversion";
        EXPECT_EQ(mots[0][0], mots[1][0]) << c.quoi << ", left";
        EXPECT_EQ(mots[0][1], mots[1][1]) << c.quoi << ", right";
    }
}

}  // namespace
