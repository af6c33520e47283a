// A host parameter written on the thread that processes while another thread holds the
// audio side (a rate change, an off and on, on the host's UI thread), in both effects: the
// write takes no UI lock and waits for nothing, and it is made as a write that waited
// would have been: the processing thread reads it back at once, the engine plays it from
// the next block exactly as it plays a write made between two blocks, the UI side sees it
// after its next call, and the rate change that held the audio side makes it before it
// lets it go.
//
// The audio side is held here by the test itself (its flag raised, as a rate change on
// another thread raises it), so that the write surely finds it held; the UI lock's count
// of takings tells whether the processing thread took it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "Tembrix/Tembrix.h"
#include "presets/MotsZone.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

// An effect with its audio side's marks and the writes left within reach; the host's
// MIDI may stop on its thread once the modulation wheel is written (its holding of the
// audio side made as long as a test needs), and the wheel's writes are counted.
template <class Base, class Traits>
class Sonde : public Base {
public:
    using Base::Base;
    using Base::coteAudio;
    using Base::depot;
    using Base::ValeurAudio;
    void setParameter(vst2::VstInt32 index, float value) override {
        Base::setParameter(index, value);
        if (index != Traits::kMolette) return;
        molettes.fetch_add(1);
        if (apresMolette) apresMolette();
    }
    using Chunk = typename Traits::Chunk;
    // The zone word of a parameter.
    static int Mot(int index) { return Traits::MotDuParametre(index); }
    std::function<void()> apresMolette;
    // The wheel's writes so far.
    std::atomic<int> molettes{0};
};

// Each effect and its general level's host parameter.
class Tembrix : public Sonde<tembrix::CTembrix, tembrix::TraitsTembrix> {
public:
    using Sonde::Sonde;
    static constexpr const char* kNom = "Tembrix";
    static constexpr int kNiveau = 1;
};
class Dovrena : public Sonde<dovrena::CDovrena, dovrena::TraitsDovrena> {
public:
    using Sonde::Sonde;
    static constexpr const char* kNom = "Dovrena";
    static constexpr int kNiveau = 21;
};

constexpr int kBloc = 256;

// An instance as a host runs it at 44.1 kHz, switched on, the host playing at 100 BPM; the
// thread that calls Bloc is its processing thread.
template <class Effet>
class Instance {
public:
    explicit Instance(vst2::HostCallback hote = hostCallback) : fx_(std::make_unique<Effet>(hote)), e_(fx_->getAeffect()) {
        Appel(vst2::effSetSampleRate, 0, 44100.0f);
        Appel(vst2::effSetBlockSize, kBloc, 0.0f);
        Appel(vst2::effMainsChanged, 1, 0.0f);
    }
    ~Instance() { Appel(vst2::effMainsChanged, 0, 0.0f); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Effet& fx() { return *fx_; }
    // Blocks of noise, their outputs kept.
    void Joue(int blocs) {
        for (int b = 0; b < blocs; ++b) {
            {
                std::lock_guard<std::mutex> lock(hostLog().mutex);
                vst2::VstTimeInfo& t = hostLog().time;
                t = {};
                t.sampleRate = 44100.0;
                t.samplePos = position_;
                t.tempo = 100.0;
                t.ppqPos = position_ / 44100.0 * 100.0 / 60.0;
                t.timeSigNumerator = 4;
                t.timeSigDenominator = 4;
                t.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid |
                          vst2::kVstTransportPlaying;
            }
            float inL[kBloc], inR[kBloc], outL[kBloc], outR[kBloc];
            for (int i = 0; i < kBloc; ++i) {
                graine_ = graine_ * 1664525u + 1013904223u;
                inL[i] = static_cast<float>(graine_ >> 8) / 16777216.0f - 0.5f;
                inR[i] = 0.5f * inL[i];
            }
            float* in[2] = {inL, inR};
            float* out[2] = {outL, outR};
            e_->processReplacing(e_, in, out, kBloc);
            sortie.insert(sortie.end(), outL, outL + kBloc);
            sortie.insert(sortie.end(), outR, outR + kBloc);
            position_ += kBloc;
        }
    }
    void Ecrit(int index, float value) { e_->setParameter(e_, index, value); }
    float Lit(int index) { return e_->getParameter(e_, index); }
    // A call of the host's from its UI thread that changes nothing.
    void AppelUI() { Appel(vst2::effGetProgram, 0, 0.0f); }
    // The host's MIDI, on the calling thread.
    void Evenements(MidiBlock& midi) { e_->dispatcher(e_, vst2::effProcessEvents, 0, 0, midi.events(), 0.0f); }
    // A state saved, and one restored, as a host does it from its UI thread.
    std::vector<char> Etat() {
        void* data = nullptr;
        const auto taille = e_->dispatcher(e_, vst2::effGetChunk, 0, 0, &data, 0.0f);
        const char* octets = static_cast<const char*>(data);
        return taille > 0 && octets ? std::vector<char>(octets, octets + taille) : std::vector<char>();
    }
    void Restaure(std::vector<char> etat) {
        e_->dispatcher(e_, vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(etat.size()), etat.data(), 0.0f);
    }
    // A parameter's value in a saved state (its active zone).
    static float Valeur(const std::vector<char>& etat, int index) {
        using Chunk = typename Effet::Chunk;
        if (etat.size() != sizeof(Chunk)) return -1.0f;
        Chunk c;
        std::memcpy(&c, etat.data(), sizeof c);
        return qpresets::LitMot(qpresets::NumeroZone(c.zoneSelector) == 0 ? c.zoneA : c.zoneB, Effet::Mot(index));
    }
    // After the next block, what the processing thread reads of index, then what a UI
    // thread reads of it after a call of its own, and its value in the state saved then.
    struct Lectures {
        float processus = -1.0f;
        float ui = -1.0f;
        float etat = -1.0f;
    };
    Lectures ApresUnBloc(int index) {
        Joue(1);
        Lectures l;
        l.processus = Lit(index);
        std::thread([&] {
            AppelUI();
            l.ui = Lit(index);
            l.etat = Valeur(Etat(), index);
        }).join();
        return l;
    }
    // The writes left for the audio side so far.
    std::uint32_t Deposes() const { return fx_->depot.DernierDepose(); }
    void Appel(vst2::VstInt32 opcode, vst2::VstIntPtr value, float opt) {
        e_->dispatcher(e_, opcode, 0, value, nullptr, opt);
    }
    // The audio side held elsewhere (as a rate change holds it), or let go.
    void Tient(bool tenu) { fx_->coteAudio.blocEnCours.store(tenu ? 1 : 0); }
    // The UI lock's takings so far, this look's own included.
    std::uint64_t Prises() {
        std::lock_guard<qsys::UiLock> verrou(fx_->uiLock());
        return fx_->uiLock().takings();
    }

    std::vector<float> sortie;

private:
    std::unique_ptr<Effet> fx_;
    vst2::AEffect* e_;
    double position_ = 0.0;
    std::uint32_t graine_ = 11;
};

class EcritsDeposes : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

// Two writes of the level while the audio side is held, against the same two made between
// two blocks and against none.
template <class Effet>
void EcritPendantLaTenue() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    Instance<Effet> tenue, direct, sans;
    for (auto* i : {&tenue, &direct, &sans}) i->Joue(20);

    const std::uint64_t avant = tenue.Prises();
    tenue.Tient(true);
    tenue.Ecrit(niveau, 0.9f);
    tenue.Ecrit(niveau, 0.3f);
    const float luTenu = tenue.Lit(niveau);
    tenue.Tient(false);
    EXPECT_EQ(tenue.Prises() - avant, 1u) << "the processing thread took the UI lock";
    EXPECT_EQ(luTenu, 0.3f);

    direct.Ecrit(niveau, 0.9f);
    direct.Ecrit(niveau, 0.3f);
    // The audio side free again: the processing thread reads the write, as it does one made
    // between blocks.
    EXPECT_EQ(tenue.Lit(niveau), 0.3f);
    EXPECT_EQ(direct.Lit(niveau), 0.3f);

    for (auto* i : {&tenue, &direct, &sans}) i->Joue(40);
    EXPECT_EQ(tenue.sortie, direct.sortie) << "the engine did not play the write as one between blocks";
    EXPECT_NE(sans.sortie, direct.sortie) << "the level written changes nothing heard";
    EXPECT_NEAR(tenue.Lit(niveau), 0.3f, 0.0f);

    // The UI side, after a call of its own, reads it too.
    float ui = -1.0f;
    std::thread([&] {
        tenue.AppelUI();
        ui = tenue.Lit(niveau);
    }).join();
    EXPECT_EQ(ui, 0.3f);
}

TEST_F(EcritsDeposes, AWriteWhileTheAudioSideIsHeldTakesNoLockAndPlaysAsAWriteBetweenBlocks) {
    EcritPendantLaTenue<Tembrix>();
    EcritPendantLaTenue<Dovrena>();
}

// The rate change that takes the audio side after the write was left makes it before it
// lets the audio side go: no block needed, the UI side sees it after its next call.
template <class Effet>
void FaitParLeChangementDeTaux() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    Instance<Effet> fx;
    fx.Joue(20);
    fx.Tient(true);
    fx.Ecrit(niveau, 0.3f);
    fx.Tient(false);
    float audio = -1.0f;
    float ui = -1.0f;
    std::thread([&] {
        fx.Appel(vst2::effSetSampleRate, 0, 48000.0f);
        audio = fx.fx().ValeurAudio(niveau);
        fx.AppelUI();
        ui = fx.Lit(niveau);
    }).join();
    EXPECT_EQ(audio, 0.3f);
    EXPECT_EQ(ui, 0.3f);
}

TEST_F(EcritsDeposes, TheRateChangeHoldingTheAudioSideMakesTheWriteBeforeItLetsItGo) {
    FaitParLeChangementDeTaux<Tembrix>();
    FaitParLeChangementDeTaux<Dovrena>();
}

// The holder's thread stopped while it holds the audio side (Attend), until the processing
// thread has written once (Ecrit, which raises the state from 1 to 2).
struct Arret {
    std::atomic<int> etat{0};
    void Attend() {
        etat = 1;
        while (etat.load() == 1) std::this_thread::yield();
    }
    // The processing thread: ecrit() made; true when it was made under a stop (and so left),
    // which it then ends.
    template <class F>
    bool Ecrit(F&& ecrit) {
        const bool arrete = etat.load() == 1;
        ecrit();
        if (arrete) etat = 2;
        return arrete;
    }
    bool Arrete() const { return etat.load() == 1; }
};

// Put in an effect's audio side while it lives: what a taking of it makes first, the
// effect's own (the writes left made), then, on the first taking by a thread other than
// the one that built it once `arme` is raised, the Arret.
class RejeuArrete {
public:
    RejeuArrete(qeffet::Rejeu& place, Arret& arret)
        : place_(place), original_(place), arret_(arret), processus_(std::this_thread::get_id()) {
        place_ = {this, &RejeuArrete::Rejoue};
    }
    ~RejeuArrete() { place_ = original_; }
    RejeuArrete(const RejeuArrete&) = delete;
    RejeuArrete& operator=(const RejeuArrete&) = delete;

    std::atomic<bool> arme{false};

private:
    static void Rejoue(void* soi) {
        auto& r = *static_cast<RejeuArrete*>(soi);
        r.original_.Rejoue();
        if (std::this_thread::get_id() != r.processus_ && r.arme.exchange(false)) r.arret_.Attend();
    }
    qeffet::Rejeu& place_;
    const qeffet::Rejeu original_;
    Arret& arret_;
    const std::thread::id processus_;
};

// The host's UI thread changes the rate and switches the effect off and on 20 times while
// its processing thread writes the level before every block (every fifth round, the UI
// thread stops once it has the audio side until the processing thread has written, so
// that writes are surely left): the processing thread never takes the UI lock (every
// taking is one of the UI thread's calls), and the last value written is the one both
// sides read at the end.
template <class Effet>
void SousDeuxThreads() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    Instance<Effet> fx;
    fx.Joue(4);
    const std::uint64_t avant = fx.Prises();
    const std::uint32_t deposesAvant = fx.Deposes();
    std::atomic<bool> fini{false};
    Arret arret;
    RejeuArrete rejeu(fx.fx().coteAudio.rejeu, arret);
    int appelsUI = 0;
    std::thread ui([&] {
        for (int k = 0; k < 20; ++k) {
            fx.Appel(vst2::effSetSampleRate, 0, k % 2 == 0 ? 48000.0f : 44100.0f);
            fx.Appel(vst2::effMainsChanged, 0, 0.0f);
            rejeu.arme = k % 5 == 2;
            fx.Appel(vst2::effMainsChanged, 1, 0.0f);
            rejeu.arme = false;
            appelsUI += 3;
        }
        fini = true;
    });
    int b = 0;
    while (!fini || b < 40) {
        arret.Ecrit([&] { fx.Ecrit(niveau, static_cast<float>(b % 100) * 0.01f); });
        fx.Joue(1);
        ++b;
    }
    ui.join();
    EXPECT_GT(fx.Deposes() - deposesAvant, 0u) << "no write was left for the audio side";
    fx.Ecrit(niveau, 0.42f);
    EXPECT_EQ(fx.Prises() - avant, static_cast<std::uint64_t>(appelsUI) + 1u);
    EXPECT_EQ(fx.Lit(niveau), 0.42f);
    fx.Joue(1);
    float lu = -1.0f;
    std::thread([&] {
        fx.AppelUI();
        lu = fx.Lit(niveau);
    }).join();
    EXPECT_EQ(lu, 0.42f);
}

TEST_F(EcritsDeposes, UnderTheHostsTwoThreadsTheProcessingThreadNeverTakesTheUiLock) {
    SousDeuxThreads<Tembrix>();
    SousDeuxThreads<Dovrena>();
}

// Under ThreadSanitizer every step is some hundred times slower: a fiftieth of the rounds,
// still many holdings for it to watch.
#if defined(__SANITIZE_THREAD__)
constexpr int kPartDesTours = 50;
#else
constexpr int kPartDesTours = 1;
#endif

// What holds the audio side in a round of the host's, on a thread other than the one that
// processes: the host's UI thread switching the effect off and on or changing the rate, or
// a third thread delivering MIDI. The MIDI's thread stops after each wheel's write, the UI
// thread every other round once its taking has made the writes left (`arretALaPrise`),
// until the processing thread has written: however the two threads are scheduled, those
// rounds end with a write left, which the state saved next must hold and the UI's later
// write must not be overtaken by; the other rounds leave what the scheduling gives.
template <class Effet>
struct Tenue {
    const char* nom;
    int tours;
    bool arretALaPrise;
    void (*tient)(Instance<Effet>& fx, int tour);
};

// Round after round, the processing thread writes the level again and again while another
// thread holds the audio side; once both are done, that other thread, the UI way (a
// state saved, then the level written once more), makes the host's UI calls before the
// next block. The saved state holds the processing thread's last write, and the next
// block plays the later one: no write left for the audio side overtakes a later one.
// Writes were in fact left.
template <class Effet>
void TenuesSuccessives() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    constexpr float kPlusTard = 0.9f;
    const Tenue<Effet> tenues[] = {
        {"off and on", 1000, true,
         [](Instance<Effet>& fx, int) {
             fx.Appel(vst2::effMainsChanged, 0, 0.0f);
             fx.Appel(vst2::effMainsChanged, 1, 0.0f);
         }},
        {"a rate change", 1000, true,
         [](Instance<Effet>& fx, int tour) {
             fx.Appel(vst2::effSetSampleRate, 0, tour % 2 == 0 ? 48000.0f : 44100.0f);
         }},
        {"the MIDI on a third thread", 100, false,
         [](Instance<Effet>& fx, int tour) {
             // Delivered again until taken (the processing thread's writes may have the
             // audio side), which the wheel's writes tell.
             MidiBlock midi({{0xB0, 1, tour % 128}, {0xB0, 1, (tour + 1) % 128}, {0xB0, 1, (tour + 2) % 128}});
             for (const int molettes = fx.fx().molettes.load(); fx.fx().molettes.load() == molettes;) {
                 fx.Evenements(midi);
                 std::this_thread::yield();
             }
         }},
    };
    for (const Tenue<Effet>& t : tenues) {
        SCOPED_TRACE(t.nom);
        const int nombre = t.tours / kPartDesTours;
        Instance<Effet> fx;
        fx.Joue(4);
        const std::uint32_t avant = fx.Deposes();
        // The steps of round r: 5r + 1 holding, 5r + 2 held (the other thread's), 5r + 3
        // the writes made (the processing thread's), 5r + 4 the UI's part done, 5r + 5 the
        // next block played and read.
        std::atomic<int> etape{0};
        std::atomic<bool> fini{false};
        Arret arret;
        fx.fx().apresMolette = [&arret] { arret.Attend(); };
        RejeuArrete rejeu(fx.fx().coteAudio.rejeu, arret);
        const auto attend = [&etape](int e) {
            while (etape.load() < e) std::this_thread::yield();
        };
        float sauve = -1.0f;
        std::thread autre([&] {
            for (int tour = 0;; ++tour) {
                attend(5 * tour);
                if (fini) break;
                etape = 5 * tour + 1;
                rejeu.arme = t.arretALaPrise && tour % 2 == 1;
                t.tient(fx, tour);
                rejeu.arme = false;
                etape = 5 * tour + 2;
                attend(5 * tour + 3);
                sauve = Instance<Effet>::Valeur(fx.Etat(), niveau);
                fx.Ecrit(niveau, kPlusTard);
                etape = 5 * tour + 4;
            }
        });
        int tours = 0;
        int depasses = 0;
        int manques = 0;
        for (; !fini; ++tours) {
            attend(5 * tours + 1);
            float dernier = 0.0f;
            // Once a write was made under a stop (and so left), the processing thread
            // writes only under another: its last write of the round is a write left.
            bool laisse = false;
            for (int k = 0; k == 0 || etape.load() < 5 * tours + 2; ++k) {
                if (laisse && !arret.Arrete()) {
                    std::this_thread::yield();
                    continue;
                }
                dernier = 0.001f * static_cast<float>(k % 500 + 1);
                laisse = arret.Ecrit([&] { fx.Ecrit(niveau, dernier); }) || laisse;
            }
            etape = 5 * tours + 3;
            attend(5 * tours + 4);
            fx.Joue(1);
            if (sauve != dernier) ++manques;
            if (fx.Lit(niveau) != kPlusTard) ++depasses;
            fini = tours + 1 >= nombre;
            etape = 5 * tours + 5;
        }
        autre.join();
        fx.fx().apresMolette = nullptr;
        EXPECT_GT(fx.Deposes() - avant, 0u) << "no write was left for the audio side in " << tours << " rounds";
        EXPECT_EQ(depasses, 0) << "rounds whose later write a write left overtook, of " << tours;
        EXPECT_EQ(manques, 0) << "rounds whose saved state missed the last write, of " << tours;
    }
}

TEST_F(EcritsDeposes, NoWriteLeftForTheAudioSideOvertakesALaterOne) {
    TenuesSuccessives<Tembrix>();
    TenuesSuccessives<Dovrena>();
}

// The host's MIDI holds the audio side on a third thread (stopped once its modulation
// wheel is written) while the processing thread writes the level, which is left. The UI
// thread then saves the state and changes the level again (a write, or a state restored),
// the MIDI perhaps still holding the audio side. The saved state holds the write left; the
// next block plays the later change, and both sides read it.
template <class Effet>
void LaisseSousLeMidi() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    struct Cas {
        const char* nom;
        bool restaure;
    };
    for (const Cas& c : {Cas{"a later write", false}, Cas{"a state restored", true}}) {
        SCOPED_TRACE(c.nom);
        Instance<Effet> fx;
        fx.Joue(4);
        fx.Ecrit(niveau, 0.8f);
        const std::vector<char> plusTard = fx.Etat();
        fx.Ecrit(niveau, 0.5f);
        fx.Joue(1);

        std::atomic<int> etape{0};
        fx.fx().apresMolette = [&etape] {
            etape = 1;
            while (etape.load() < 3) std::this_thread::yield();
        };
        std::thread midi([&] {
            MidiBlock molette({{0xB0, 1, 64}});
            fx.Evenements(molette);
        });
        while (etape.load() < 1) std::this_thread::yield();
        const std::uint32_t avant = fx.Deposes();
        fx.Ecrit(niveau, 0.3f);
        EXPECT_EQ(fx.Deposes() - avant, 1u) << "the write was not left";
        EXPECT_EQ(fx.Lit(niveau), 0.3f);

        float sauve = -1.0f;
        std::thread ui([&] {
            etape = 2;
            sauve = Instance<Effet>::Valeur(fx.Etat(), niveau);
            if (c.restaure) {
                fx.Restaure(plusTard);
            } else {
                fx.Ecrit(niveau, 0.8f);
            }
        });
        while (etape.load() < 2) std::this_thread::yield();
        etape = 3;
        ui.join();
        midi.join();
        fx.fx().apresMolette = nullptr;
        EXPECT_EQ(sauve, 0.3f);

        const auto lu = fx.ApresUnBloc(niveau);
        EXPECT_EQ(lu.processus, 0.8f);
        EXPECT_EQ(lu.ui, 0.8f);
        EXPECT_EQ(lu.etat, 0.8f);
    }
}

TEST_F(EcritsDeposes, AWriteLeftUnderTheMidiIsSavedAndALaterChangeWins) {
    LaisseSousLeMidi<Tembrix>();
    LaisseSousLeMidi<Dovrena>();
}

// The host's time callback, which the effect calls inside a block, asking for the state
// (effGetChunk) or taking a mutex of the host's, once armed; the level in the state it got.
struct RappelTemps {
    enum class Genre { Etat, Verrou };
    Genre genre = Genre::Etat;
    std::atomic<bool> arme{false};
    std::atomic<bool> dedans{false};
    std::mutex verrou;
    std::vector<char> etat;
};
RappelTemps* rappelTemps = nullptr;

vst2::VstIntPtr HoteRappelTemps(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                vst2::VstIntPtr value, void* ptr, float opt) {
    RappelTemps* r = rappelTemps;
    if (opcode == vst2::audioMasterGetTime && r && effect && r->arme.exchange(false)) {
        r->dedans = true;
        if (r->genre == RappelTemps::Genre::Etat) {
            void* data = nullptr;
            const auto taille = effect->dispatcher(effect, vst2::effGetChunk, 0, 0, &data, 0.0f);
            const char* octets = static_cast<const char*>(data);
            if (taille > 0 && octets) r->etat.assign(octets, octets + taille);
        } else {
            const std::lock_guard<std::mutex> verrou(r->verrou);
        }
    }
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

// What a case's process answers.
enum Issue { kBien = 0, kPasLaisse, kEtatSansLeLaisse, kProcessusPasAuPlusTard, kUIPasAuPlusTard, kEtatPasAuPlusTard };

// Thread B processes (the processing thread), then thread A takes the audio side for a
// block and stops once it has made the writes left for it, until B has written the level
// (0.3), which is so left. A's block then calls the host's time callback:
// - which asks for the state: the state A gets holds the write left;
// - which takes the host's mutex, held by B around a write of the level (0.8) that now
//   goes the UI way (A is the processing thread): that write does not wait for A.
// Neither hangs; the next block plays the later write (0.8, written by B in both cases
// once A is done), and both sides read it.
template <class Effet>
int ProcessusSurDeuxThreads(RappelTemps::Genre genre) {
    ::alarm(20);
    const int niveau = Effet::kNiveau;
    RappelTemps rappel;
    rappel.genre = genre;
    rappelTemps = &rappel;
    Instance<Effet> fx(&HoteRappelTemps);
    fx.Joue(4);
    fx.Ecrit(niveau, 0.5f);
    Arret arret;
    RejeuArrete rejeu(fx.fx().coteAudio.rejeu, arret);
    rejeu.arme = true;
    rappel.arme = true;
    std::thread a([&] { fx.Joue(1); });
    while (!arret.Arrete()) std::this_thread::yield();
    std::unique_lock<std::mutex> verrou(rappel.verrou, std::defer_lock);
    if (genre == RappelTemps::Genre::Verrou) verrou.lock();
    const std::uint32_t avant = fx.Deposes();
    arret.Ecrit([&] { fx.Ecrit(niveau, 0.3f); });
    const bool laisse = fx.Deposes() - avant == 1u;
    if (genre == RappelTemps::Genre::Verrou) {
        while (!rappel.dedans.load()) std::this_thread::yield();
        fx.Ecrit(niveau, 0.8f);
        verrou.unlock();
    }
    a.join();
    rappelTemps = nullptr;
    if (!laisse) return kPasLaisse;
    if (genre == RappelTemps::Genre::Etat) {
        if (Instance<Effet>::Valeur(rappel.etat, niveau) != 0.3f) return kEtatSansLeLaisse;
        fx.Ecrit(niveau, 0.8f);
    }
    const auto lu = fx.ApresUnBloc(niveau);
    if (lu.processus != 0.8f) return kProcessusPasAuPlusTard;
    if (lu.ui != 0.8f) return kUIPasAuPlusTard;
    if (lu.etat != 0.8f) return kEtatPasAuPlusTard;
    return kBien;
}

// Each case in a process of its own under an alarm: a hang ends that process (SIGALRM),
// never the test run.
TEST_F(EcritsDeposes, ATimeCallbackThatAsksForTheStateOrTakesTheHostsMutexHangsNothing) {
    struct Cas {
        const char* nom;
        int (*essai)(RappelTemps::Genre);
        RappelTemps::Genre genre;
    };
    const Cas cas[] = {
        {"Tembrix, the state asked for", &ProcessusSurDeuxThreads<Tembrix>, RappelTemps::Genre::Etat},
        {"Tembrix, the host's mutex", &ProcessusSurDeuxThreads<Tembrix>, RappelTemps::Genre::Verrou},
        {"Dovrena, the state asked for", &ProcessusSurDeuxThreads<Dovrena>, RappelTemps::Genre::Etat},
        {"Dovrena, the host's mutex", &ProcessusSurDeuxThreads<Dovrena>, RappelTemps::Genre::Verrou},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const int issue = inChild([&] { return c.essai(c.genre); });
        EXPECT_NE(issue, 128 + SIGALRM) << "hung";
        EXPECT_EQ(issue, kBien);
    }
}

}  // namespace
