// Tembrix's MIDI intake from inside: notes, wheel, bend and the all-notes-off
// controllers, learning and binding with the 16-slot limit, the glides of learned
// controllers, bank and program changes taken at the idle tick, the assignment file,
// and the editor refreshes the audio thread leaves for the editor's idle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

class Midi : public CTembrix {
public:
    using CTembrix::algo;
    using CTembrix::apprentissageActif;
    using CTembrix::browserPosition;
    using CTembrix::ChangementProgrammeMidi;
    using CTembrix::coefLent;
    using CTembrix::coefRapide;
    using CTembrix::controleurParametre;
    using CTembrix::CTembrix;
    using CTembrix::evenements;
    using CTembrix::fadeActive;
    using CTembrix::LissageControlMIDI;
    using CTembrix::lissages;
    using CTembrix::listeApprentissage;
    using CTembrix::midiBankPending;
    using CTembrix::midiProgramChangePending;
    using CTembrix::midiProgramNumber;
    using CTembrix::nombreApprentissage;
    using CTembrix::nombreEvenements;
    using CTembrix::nombreLissages;
    using CTembrix::numeroControleurSource;
    using CTembrix::parametresControleur;
};

// Records every refresh with the thread it came on.
class Enregistreur : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    using CEditeurSansFenetre::CEditeurSansFenetre;
    void MiseAjourComposantGraphique(int tag, float value) override {
        log.emplace_back(tag, value, std::this_thread::get_id());
    }
    std::vector<std::tuple<int, float, std::thread::id>> log;
};

constexpr float k127 = 1.0f / 127.0f;

class TembrixMidi : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<Midi>(hostCallback);
        fx->fadeActive = 0;
    }

    // One block's events, handed over as a host does.
    void send(std::vector<std::vector<int>> messages, int offset = 0) {
        MidiBlock block(messages, offset);
        fx->processEvents(block.events());
    }

    std::string controlMidiPath() const { return prefs.path() + "/Quarvin/Tembrix/User/ControlMIDI"; }

    TempFolder prefs;
    std::unique_ptr<Midi> fx;
};

TEST_F(TembrixMidi, NotesSetVelocityAndNoteAndQueue) {
    send({{0x90, 60, 100}}, 17);
    EXPECT_EQ(fx->getParameter(12), 100 * k127);
    EXPECT_EQ(fx->getParameter(13), 60 * k127);
    send({{0x80, 60, 90}});
    EXPECT_EQ(fx->getParameter(12), 0.0f);
    ASSERT_EQ(fx->nombreEvenements, 2);
    EXPECT_EQ(fx->evenements[0].note, 60);
    EXPECT_EQ(fx->evenements[0].velocity, 100);
    EXPECT_EQ(fx->evenements[0].offset, 17);
    EXPECT_EQ(fx->evenements[1].velocity, 0);
    // Data bytes with their top bit set are masked to 7 bits.
    send({{0x93, 0x80 | 61, 0x80 | 5}});
    EXPECT_EQ(fx->getParameter(12), 5 * k127);
    EXPECT_EQ(fx->getParameter(13), 61 * k127);
    EXPECT_EQ(fx->evenements[2].channel, 3);
}

TEST_F(TembrixMidi, AllNotesOffControllersOnlyQueue) {
    const float wheel = fx->getParameter(10);
    for (int c = 123; c <= 127; ++c) send({{0xB0, c, 99}});
    ASSERT_EQ(fx->nombreEvenements, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fx->evenements[i].note, -1);
        EXPECT_EQ(fx->evenements[i].velocity, 0);
    }
    EXPECT_EQ(fx->getParameter(10), wheel);
}

TEST_F(TembrixMidi, QueueKeepsLatestEventInLastEntry) {
    for (int i = 0; i < 130; ++i) send({{0x90, i & 127, 1}});
    EXPECT_EQ(fx->nombreEvenements, 128);
    EXPECT_EQ(fx->evenements[127].note, 129 & 127);
}

TEST_F(TembrixMidi, WheelAndPitchBend) {
    send({{0xB0, 1, 127}});
    EXPECT_EQ(fx->getParameter(10), 1.0f);
    send({{0xE0, 0, 64}});
    EXPECT_EQ(fx->getParameter(11), 0.5f);
    send({{0xE0, 127, 127}});
    EXPECT_EQ(fx->getParameter(11), 16383.0f / 16384.0f);
    send({{0xE0, 0x80, 0xC0}});  // top bits masked: 0 and 64
    EXPECT_EQ(fx->getParameter(11), 0.5f);
}

TEST_F(TembrixMidi, LearningBindsTheNextControllerAndSetsOnNextStep) {
    fx->ApprentissageControlMIDI(3);
    fx->ApprentissageControlMIDI(4);
    EXPECT_EQ(fx->apprentissageActif, 1);
    send({{0xB0, 0, 1}});   // bank select does not end learning
    send({{0xB0, 64, 1}});  // nor the sustain pedal
    EXPECT_EQ(fx->apprentissageActif, 1);
    send({{0xB0, 20, 64}});
    EXPECT_EQ(fx->apprentissageActif, 0);
    // The UI side binds it at its next call, and the parameters take its value.
    EXPECT_EQ(fx->getParameter(3), 64 * k127);
    EXPECT_EQ(fx->getParameter(4), 64 * k127);
    EXPECT_EQ(fx->nombreApprentissage, 0);
    EXPECT_EQ(fx->GetControlMidi(3), 20);
    EXPECT_EQ(fx->GetControlMidi(4), 20);
    EXPECT_EQ(fx->parametresControleur[20][0], 3);
    EXPECT_EQ(fx->parametresControleur[20][1], 4);
    // Its next move sets them on the next step.
    send({{0xB0, 20, 70}});
    ASSERT_EQ(fx->nombreLissages, 1);
    EXPECT_EQ(fx->lissages[0].cible, 70 * k127);
    fx->LissageControlMIDI();
    EXPECT_EQ(fx->getParameter(3), 70 * k127);
    EXPECT_EQ(fx->getParameter(4), 70 * k127);
    EXPECT_EQ(fx->nombreLissages, 0);
}

TEST_F(TembrixMidi, LearnListKeepsSixteenTheLastReplaced) {
    for (int i = 1; i <= 17; ++i) fx->ApprentissageControlMIDI(i);
    EXPECT_EQ(fx->nombreApprentissage, 15);
    EXPECT_EQ(fx->listeApprentissage[15], 17);
    fx->ApprentissageControlMIDI(-1);
    fx->ApprentissageControlMIDI(95);
    EXPECT_EQ(fx->listeApprentissage[15], 17);
    fx->ArretApprentissageControlMIDI();
    EXPECT_EQ(fx->apprentissageActif, 0);
    EXPECT_EQ(fx->nombreApprentissage, 0);
}

// The glide of one step, in the effect's own float arithmetic.
float Pas(float courant, float cible, float rapide, float lent, bool* fini) {
    const float d = courant - cible;
    courant -= d * ((d > 0.2f || d < -0.2f) ? rapide : lent);
    const float r = courant - cible;
    *fini = r < 0.01f && r > -0.01f;
    return *fini ? cible : courant;
}

TEST_F(TembrixMidi, JumpGlidesFastThenSlowAndLandsExactly) {
    EXPECT_NEAR(fx->coefRapide, 0.0224206f, 1e-7);
    EXPECT_NEAR(fx->coefLent, 0.0028305f, 1e-7);
    fx->SetControlMidi(5, 21);
    send({{0xB0, 21, 0}, {0xB0, 21, 127}});
    float attendu = 0.0f;
    bool fini = false;
    int rapides = 0;
    int pas = 0;
    while (!fini) {
        if (1.0f - attendu > 0.2f) ++rapides;
        attendu = Pas(attendu, 1.0f, fx->coefRapide, fx->coefLent, &fini);
        fx->LissageControlMIDI();
        ASSERT_EQ(fx->getParameter(5), attendu) << "step " << pas;
        ++pas;
        ASSERT_LT(pas, 5000);
    }
    EXPECT_EQ(fx->getParameter(5), 1.0f);
    EXPECT_EQ(fx->nombreLissages, 0);
    // About 71 fast steps, then the slow ones down to 0.01.
    EXPECT_GT(rapides, 60);
    EXPECT_LT(rapides, 80);
    EXPECT_GT(pas - rapides, 900);
}

TEST_F(TembrixMidi, FinishedGlidesAreCompactedInOrder) {
    fx->SetControlMidi(2, 30);
    fx->SetControlMidi(5, 31);
    fx->SetControlMidi(7, 32);
    fx->SetControlMidi(8, 33);
    // A new entry starts at its target; a second move in the same block makes it glide.
    send({{0xB0, 30, 10}, {0xB0, 32, 0}, {0xB0, 32, 127}, {0xB0, 31, 10}, {0xB0, 33, 127}, {0xB0, 33, 0}});
    ASSERT_EQ(fx->nombreLissages, 4);
    // 30 and 31 finish in the first step; 32 and 33 go on, in their order.
    fx->LissageControlMIDI();
    ASSERT_EQ(fx->nombreLissages, 2);
    EXPECT_EQ(fx->lissages[0].controleur, 32);
    EXPECT_EQ(fx->lissages[1].controleur, 33);
    EXPECT_EQ(fx->lissages[2].controleur, -1);
    EXPECT_EQ(fx->getParameter(2), 10 * k127);
    EXPECT_EQ(fx->getParameter(5), 10 * k127);
    EXPECT_LT(fx->getParameter(7), 0.1f);
    EXPECT_GT(fx->getParameter(8), 0.9f);
    // A later move of a gliding controller retargets its entry.
    send({{0xB0, 33, 127}});
    EXPECT_EQ(fx->nombreLissages, 2);
    EXPECT_EQ(fx->lissages[1].cible, 1.0f);
}

TEST_F(TembrixMidi, SeventeenthParameterOfAControllerIsRefused) {
    for (int i = 1; i <= 16; ++i) fx->SetControlMidi(i, 40);
    fx->SetControlMidi(17, 40);
    EXPECT_EQ(fx->GetControlMidi(17), -1);
    fx->SetControlMidi(18, 41);
    fx->SetControlMidi(18, 40);
    EXPECT_EQ(fx->GetControlMidi(18), 41);  // keeps the binding it had
    EXPECT_EQ(fx->parametresControleur[41][0], 18);
    // A parameter that moves to another controller leaves its old slot.
    fx->SetControlMidi(16, 42);
    EXPECT_EQ(fx->GetControlMidi(16), 42);
    EXPECT_EQ(fx->parametresControleur[40][15], -1);
    fx->SetControlMidi(17, 40);
    EXPECT_EQ(fx->GetControlMidi(17), 40);
}

TEST_F(TembrixMidi, UnbindingDropsTheControllersGlides) {
    fx->SetControlMidi(3, 50);
    fx->SetControlMidi(4, 50);
    fx->SetControlMidi(6, 51);
    send({{0xB0, 51, 0}, {0xB0, 50, 0}});
    send({{0xB0, 51, 127}, {0xB0, 50, 127}});
    ASSERT_EQ(fx->nombreLissages, 2);
    // Unbound on the UI side: the next glide step moves only what is still bound.
    fx->SetControlMidi(3, -1);
    EXPECT_EQ(fx->GetControlMidi(3), -1);
    EXPECT_EQ(fx->GetControlMidi(4), 50);
    const float avant3 = fx->getParameter(3);
    const float avant4 = fx->getParameter(4);
    fx->LissageControlMIDI();
    EXPECT_EQ(fx->getParameter(3), avant3);
    EXPECT_GT(fx->getParameter(4), avant4);
    ASSERT_EQ(fx->nombreLissages, 2);
    // A controller left with no parameter: its glide ends at the next step.
    fx->LiberationControlMidi(51);
    EXPECT_EQ(fx->GetControlMidi(6), -1);
    const float avant6 = fx->getParameter(6);
    fx->LissageControlMIDI();
    EXPECT_EQ(fx->getParameter(6), avant6);
    ASSERT_EQ(fx->nombreLissages, 1);
    EXPECT_EQ(fx->lissages[0].controleur, 50);
}

TEST_F(TembrixMidi, TableIndicesAreChecked) {
    // Before any learning the MIDI panel shows no parameter.
    EXPECT_EQ(fx->getParameter(505), -1.0f);
    EXPECT_STREQ(fx->ConvertParamToValue(505, 0.0f), "None");
    fx->setMIDI_Index(500);
    EXPECT_EQ(fx->getParameter(505), -1.0f);
    fx->setMIDI_Index(-7);
    EXPECT_EQ(fx->getParameter(505), -1.0f);
    EXPECT_EQ(fx->GetControlMidi(-1), -1);
    EXPECT_EQ(fx->GetControlMidi(95), -1);
    fx->SetControlMidi(-1, 3);
    fx->SetControlMidi(95, 3);
    fx->SetControlMidi(2, 128);
    for (int c = 0; c < 128; ++c)
        for (int s = 0; s < 16; ++s) ASSERT_EQ(fx->parametresControleur[c][s], -1);
    fx->SetControlMidi(2, 7);
    fx->setMIDI_Index(2);
    EXPECT_EQ(fx->getParameter(505), 7.0f);
    EXPECT_STREQ(fx->ConvertParamToValue(505, 0.0f), "7");
    fx->LiberationControlMidi(-1);
    fx->LiberationControlMidi(128);
    EXPECT_EQ(fx->GetControlMidi(2), 7);
}

TEST_F(TembrixMidi, BankAndProgramChangesWaitForTheIdleTick) {
    send({{0xC7, 0x80 | 7, 0}});
    EXPECT_EQ(fx->midiProgramNumber, 7);
    EXPECT_EQ(fx->midiProgramChangePending, 1);
    // Program 127 lies beyond the group: nothing is loaded, the browser stays.
    send({{0xC0, 127, 0}});
    fx->browserPosition[2] = 0;
    fx->ChangementProgrammeMidi();
    EXPECT_EQ(fx->midiProgramChangePending, 0);
    EXPECT_EQ(fx->fadeActive, 0);
    EXPECT_EQ(fx->browserPosition[2], 0);
    // A bank beyond the groups is ignored, and the program is taken from group 0.
    send({{0xB0, 0, 127}, {0xC0, 0, 0}});
    fx->ChangementProgrammeMidi();
    EXPECT_EQ(fx->midiBankPending, -1);
    EXPECT_EQ(fx->fadeActive, 1);  // preset 0 loaded with its fade
}

// The engine's learned-controller source, after one block, for a move of controller 7
// with that controller chosen as the source or not.
float SourceApresBloc(Midi& fx, int choisi) {
    fx.numeroControleurSource = choisi;
    // Held as a connection would hold it, so that the engine fills it.
    stEchangeAudio* sortie = fx.algo.GetStructureSortie(5);
    vst2::VstMidiEvent e{};
    e.type = vst2::kVstMidiType;
    e.byteSize = sizeof e;
    e.midiData[0] = static_cast<char>(0xB0);
    e.midiData[1] = 7;
    e.midiData[2] = 127;
    char storage[sizeof(vst2::VstEvents) + sizeof(vst2::VstEvent*)];
    auto* list = reinterpret_cast<vst2::VstEvents*>(storage);
    list->numEvents = 1;
    list->events[0] = reinterpret_cast<vst2::VstEvent*>(&e);
    fx.processEvents(list);
    std::vector<float> in(441, 0.0f), outL(441), outR(441);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    for (int b = 0; b < 10; ++b) fx.processReplacing(ins, outs, 441);
    const float v = sortie && sortie->buffer ? sortie->buffer[0] : -100.0f;
    fx.algo.LibereStructureSortie(5);
    return v;
}

TEST_F(TembrixMidi, LearnedControllerFeedsTheEngineSource) {
    const float repos = SourceApresBloc(*fx, -1);
    EXPECT_NEAR(repos, 0.5f, 1e-6f);
    const float choisi = SourceApresBloc(*fx, 7);
    EXPECT_GT(choisi, 0.75f);  // gliding from its rest toward 1
}

TEST_F(TembrixMidi, LearnedControllerSourceIsForwarded) {
    fx->numeroControleurSource = 7;
    Enregistreur* rec = new Enregistreur(fx.get());
    delete fx->getEditor();
    fx->setEditor(rec);
    send({{0xB0, 7, 127}});
    fx->IdleFunction();
    bool vu = false;
    for (const auto& [tag, value, id] : rec->log) vu = vu || (tag == 392 && value == 1.0f);
    EXPECT_TRUE(vu);
}

TEST_F(TembrixMidi, AudioThreadRefreshesWaitForTheEditorsIdle) {
    Enregistreur* rec = new Enregistreur(fx.get());
    delete fx->getEditor();
    fx->setEditor(rec);
    fx->ApprentissageControlMIDI(9);
    std::thread audio([this] { send({{0xB0, 1, 64}, {0xB0, 22, 127}}); });
    audio.join();
    EXPECT_TRUE(rec->log.empty());
    fx->IdleFunction();
    std::vector<int> tags;
    for (const auto& [tag, value, id] : rec->log) {
        tags.push_back(tag);
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    // The wheel's refresh, then the MIDI window: learn switch off, bound controller.
    const std::vector<int> debut(tags.begin(), tags.begin() + std::min<std::size_t>(tags.size(), 3));
    EXPECT_EQ(debut, (std::vector<int>{10, 506, 505}));
    // A UI-thread write refreshes at once.
    rec->log.clear();
    fx->setParameter(2, 0.25f);
    ASSERT_FALSE(rec->log.empty());
}

TEST_F(TembrixMidi, AssignmentFileRoundTrip) {
    fx->SetControlMidi(3, 20);
    fx->SetControlMidi(94, 127);
    fx.reset();
    std::ifstream in(controlMidiPath());
    ASSERT_TRUE(in.good());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 95u);
    EXPECT_EQ(lines[0], "PARAM0#-1##");
    EXPECT_EQ(lines[3], "PARAM3#20#Filter Cutoff#");
    EXPECT_EQ(lines[94].rfind("PARAM94#127#", 0), 0u);

    fx = std::make_unique<Midi>(hostCallback);
    EXPECT_EQ(fx->GetControlMidi(3), 20);
    EXPECT_EQ(fx->GetControlMidi(94), 127);
    EXPECT_EQ(fx->GetControlMidi(4), -1);
}

TEST_F(TembrixMidi, AssignmentFileEntriesOutOfRangeAndSeventeenthDropped) {
    std::ostringstream text;
    text << "PARAM95#3#x#\nPARAM-1#3#x#\nPARAM2#128#x#\nPARAM4#-5#x#\nPARAM1#8#x#\n";
    for (int i = 10; i <= 26; ++i) text << "PARAM" << i << "#60#name " << i << "#\n";
    fx.reset();
    writeFile(controlMidiPath(), text.str());
    fx = std::make_unique<Midi>(hostCallback);
    EXPECT_EQ(fx->GetControlMidi(1), 8);
    EXPECT_EQ(fx->GetControlMidi(2), -1);
    EXPECT_EQ(fx->GetControlMidi(4), -1);
    for (int i = 10; i <= 25; ++i) EXPECT_EQ(fx->GetControlMidi(i), 60) << i;
    EXPECT_EQ(fx->GetControlMidi(26), -1);
    for (int c = 0; c < 128; ++c) {
        if (c != 8 && c != 60) {
            EXPECT_EQ(fx->parametresControleur[c][0], -1) << c;
        }
    }
}

// A scripted stream rendered by the command-line host in 44-sample blocks (one glide
// step each), the state saved after the render: notes, wheel and bend leave their
// values, and a learned controller jumping 0 to 127 has glided exactly as many steps as
// blocks followed its move.
TEST(TembrixMidiHost, ScriptedStreamLeavesValuesAndGlides) {
    TempFolder prefs;
    const std::string user = prefs.path() + "/Quarvin/Tembrix/User/";
    std::string assignments;
    for (int i = 0; i < 95; ++i) {
        assignments += "PARAM" + std::to_string(i) + "#" + (i == 2 || i == 19 ? "20" : "-1") + "#x#\n";
    }
    const std::string input = prefs.path() + "/in.wav";
    const std::string output = prefs.path() + "/out.wav";
    const std::string chunk = prefs.path() + "/state.bin";
    constexpr int kBlocs = 700;
    {
        // Silence of exactly kBlocs blocks.
        std::string wav = "RIFF";
        auto put = [&wav](std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        const std::uint32_t data = kBlocs * 44 * 4;
        put(36 + data, 4);
        wav += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(2, 2);
        put(44100, 4);
        put(44100 * 4, 4);
        put(4, 2);
        put(16, 2);
        wav += "data";
        put(data, 4);
        wav.append(data, '\0');
        writeFile(input, wav);
    }
    // The user folder exists once an instance has run; the file goes in before the render.
    {
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        Midi first(hostCallback);
    }
    writeFile(user + "ControlMIDI", assignments);

    std::vector<std::string> args = {QHOST_BINARY,
                                     "--preferences",
                                     prefs.path(),
                                     "--support",
                                     builtSupportFolder(),
                                     "--tail",
                                     "0",
                                     "--block",
                                     "44",
                                     "--save-chunk",
                                     chunk,
                                     "--midi",
                                     "0.1:0x90,60,100",
                                     "--midi",
                                     "0.2:0xB0,1,127",
                                     "--midi",
                                     "0.25:0xE0,0,96",
                                     "--midi",
                                     "0.3:0xD0,127,0",
                                     "--midi",
                                     "0.35:0x80,60,0",
                                     "--midi",
                                     "0.4:0x91,72,90",
                                     "--midi",
                                     "0.5:0xB0,20,0",
                                     "--midi",
                                     "0.5:0xB0,20,127",
                                     TEMBRIX_BUNDLE,
                                     input,
                                     output};
    ASSERT_EQ(runProgram(args), 0);

    std::FILE* f = std::fopen(chunk.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ZoneChunk_1_0 etat{};
    const std::size_t lu = std::fread(&etat, 1, sizeof etat, f);
    std::fclose(f);
    ASSERT_EQ(lu, sizeof etat);
    ASSERT_LT(etat.zoneSelector, 0.5f);
    const auto valeur = [&etat](int index) { return LitMot(etat.zoneA, CTembrix::MotDuParametre(index)); };
    EXPECT_EQ(valeur(10), 1.0f);
    EXPECT_EQ(valeur(11), static_cast<float>(96 << 7) / 16384.0f);
    EXPECT_EQ(valeur(12), 90 * k127);
    EXPECT_EQ(valeur(13), 72 * k127);

    // The move comes in block 501 (sample 22050), whose glide step is the first.
    const float rapide = static_cast<float>(1.0 - std::exp(-1000.0 / 44100.0));
    const float lent = static_cast<float>(1.0 - std::exp(-125.0 / 44100.0));
    float attendu = 0.0f;
    bool fini = false;
    for (int pas = 0; pas < kBlocs - 22050 / 44 && !fini; ++pas) attendu = Pas(attendu, 1.0f, rapide, lent, &fini);
    EXPECT_FALSE(fini);
    EXPECT_EQ(valeur(2), attendu);
    EXPECT_EQ(valeur(19), attendu);
}

}  // namespace
