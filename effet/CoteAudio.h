// How both effects hand work between their audio side and their UI side without the
// audio thread ever waiting: the audio side taken by exchange for a block, the zone
// words and parameters each side hands the other (Passage), and the idle tick's look at other instances' change
// notification every tenth tick, when it may have changed.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "Communs/DrapeauxPartages.h"
#include "platform/sys/file_changes.h"
#include "platform/sys/idle_timer.h"
#include "platform/vst2/audioeffectx.h"

namespace qeffet {

// What whoever takes the audio side makes first: the host parameters that the thread that
// processes left while another thread held it (see DepotEcrits), through the effect's
// hooks; nothing without them.
struct Rejeu {
    void* effet = nullptr;
    void (*rejoue)(void* effet) = nullptr;
    void Rejoue() const {
        if (rejoue) rejoue(effet);
    }
};

// The audio side in use: a block in process, the host's MIDI, a host call on the
// processing thread, a sample-rate change or an off and on, or the UI side making the
// writes left. The one way to take it: whoever takes it makes the writes left for it
// first (Rejeu), before anything else it does (unless the UI side is making them already,
// see DepotEcrits). A sample-rate change and an off and on wait for it (Attend); the UI
// side does not wait for it to make the writes left, but makes them its own way while
// another thread holds it (CoquilleEffet::RattrapeEcritsDeposes); the audio thread never
// waits: a block that finds it taken is silent.
class PriseCoteAudio {
public:
    // Tries once.
    PriseCoteAudio(std::atomic<int>& drapeau, const Rejeu& rejeu)
        : drapeau_(drapeau), prise_(drapeau.exchange(1, std::memory_order_acquire) == 0) {
        if (prise_) rejeu.Rejoue();
    }
    // Waits until it has it, attente() between two looks.
    template <class Attente>
    PriseCoteAudio(std::atomic<int>& drapeau, const Rejeu& rejeu, Attente&& attente) : drapeau_(drapeau), prise_(true) {
        while (drapeau.exchange(1, std::memory_order_acquire)) attente();
        rejeu.Rejoue();
    }
    ~PriseCoteAudio() {
        if (prise_) drapeau_.store(0, std::memory_order_release);
    }
    PriseCoteAudio(const PriseCoteAudio&) = delete;
    PriseCoteAudio& operator=(const PriseCoteAudio&) = delete;
    explicit operator bool() const { return prise_; }

private:
    std::atomic<int>& drapeau_;
    bool prise_;
};

// Marks the calling thread as the audio thread while it lives (recorded by its id: a
// thread-local flag would make the loader allocate on that thread's first use). Only a
// holder of the audio side marks (`marque`): marks then never interleave across threads,
// and each one's end gives back the mark it found.
class ThreadAudio {
public:
    explicit ThreadAudio(std::atomic<std::thread::id>& fil, bool marque = true)
        : fil_(fil), marque_(marque), precedent_(marque ? fil.exchange(std::this_thread::get_id()) : std::thread::id()) {}
    ~ThreadAudio() {
        if (marque_) fil_.store(precedent_);
    }
    ThreadAudio(const ThreadAudio&) = delete;
    ThreadAudio& operator=(const ThreadAudio&) = delete;

private:
    std::atomic<std::thread::id>& fil_;
    const bool marque_;
    std::thread::id precedent_;
};

// The opening of a host's block, alike in both effects: the audio side taken for the
// whole block (another thread that has it gets the block silent, never a wait), the
// thread marked as the audio thread when it took it, and the blocks the engine does not run: silent
// while muted, the input passed through while the instance is not ready (it found no
// preset), silent without a left output. While the object lives, Traite() says whether
// the engine runs the block; the buffers and channel counts are then read from it.
class BlocAudio {
public:
    BlocAudio(std::atomic<int>& bloc, const Rejeu& rejeu, std::atomic<std::thread::id>& threadAudio,
              std::atomic<std::thread::id>& threadProcess, float** inputs, float** outputs, int n)
        : outL(outputs ? outputs[0] : nullptr),
          outR(outputs ? outputs[1] : nullptr),
          inL(inputs ? inputs[0] : nullptr),
          inR(inputs ? inputs[1] : nullptr),
          n(n),
          prise_(bloc, rejeu),
          audio_(threadAudio, static_cast<bool>(prise_)) {
        if (prise_) threadProcess.store(std::this_thread::get_id());
        voiesEntree = !inL ? 0 : (!inR ? 1 : 2);
        voiesSortie = outR ? 2 : 1;
    }
    // False when the block is done already; `pret` false passes the input through.
    bool Traite(bool mute, bool pret) {
        if (!prise_ || mute || (pret && !outL)) {
            SortiesSilencieuses();
            return false;
        }
        if (!pret) {
            vst2::passInput(inL, inR, outL, outR, n);
            return false;
        }
        return true;
    }
    bool Pris() const { return static_cast<bool>(prise_); }
    // The block's outputs silent.
    void SortiesSilencieuses() const {
        Zero(outL);
        Zero(outR);
    }

    float* const outL;
    float* const outR;
    float* const inL;
    float* const inR;
    const int n;
    int voiesEntree = 0;
    int voiesSortie = 0;

private:
    void Zero(float* buffer) const {
        for (int i = 0; buffer && i < n; ++i) buffer[i] = 0.0f;
    }
    PriseCoteAudio prise_;
    ThreadAudio audio_;
};

// UI side, f() while no block runs: blocks that start meanwhile are muted, and one
// already in process finishes first, attente() between two looks (f may allocate, and
// acts for the audio side, which has made the writes left for it first).
template <class F, class Attente>
void HorsBloc(std::atomic<int>& mute, std::atomic<int>& bloc, const Rejeu& rejeu, F&& f, Attente&& attente) {
    mute = 1;
    {
        const PriseCoteAudio prise(bloc, rejeu, attente);
        f();
    }
    mute = 0;
}

// The rate a host gives, as the effect takes it: at least 1, and a number (a NaN or
// endless rate counts as 1).
inline float TauxValide(float rate) { return (rate >= 1.0f && std::isfinite(rate)) ? rate : 1.0f; }

// A sample-rate change, on the UI side: change(rate) runs while no block does (a block
// already in process finishes at the old rate), with the rate as TauxValide takes it.
template <class F, class Attente>
void ChangementFrequence(std::atomic<int>& mute, std::atomic<int>& bloc, const Rejeu& rejeu, float rate, F&& change,
                         Attente&& attente) {
    HorsBloc(mute, bloc, rejeu, [&] { change(TauxValide(rate)); }, attente);
}

// Host parameters written on the thread that processes while another thread holds the
// audio side (a rate change, an off and on): that thread never waits for it. Each write is
// left here with its number, in a queue of T; once the queue is full, each parameter's
// latest in a slot of its own, which keeps its place among the others by its number.
// Whoever takes the audio side next replays them in the order they were written (a
// parameter left in its slot once, at its latest), before anything else it does, as if
// they had been written then (PriseCoteAudio). One thread leaves (the one that processes;
// should a host move its processing to another thread at that very moment, the second
// writer is told so and goes its old way), the holder of the audio side replays; neither
// waits. A write left during a replay, or just after it, waits for the next taker: the UI
// side, before it takes in what the audio side wrote (and so before it writes a
// parameter, saves or restores a state), sees the writes left before its call made
// (Fait), taking the audio side itself when no other thread has it, and making them its
// own way when one has (CoquilleEffet::RattrapeEcritsDeposes). One replays at a time (a
// flag taken by exchange): a taker of the audio side that finds the UI side replaying
// leaves the writes to it and goes on.
//
// Memory order. The writer fills the queue's entry (or the slot, its flag raised after
// it, release), then stores its last number (release). The replay loads that number
// (acquire), takes the slots' flags and the queue's head, and replays what is numbered up
// to it; a slot holding a later write is left flagged for the next replay, the queue's
// later entries stay where they are. One replay follows another through their flag
// (taken with acquire, let go with release).
template <int N, int T>
class DepotEcrits {
public:
    // The processing thread: index (0..N-1) written with value, of origin (0..1); false
    // (nothing left) while another thread is leaving one.
    bool Depose(int index, float value, int origine) {
        if (index < 0 || index >= N) return true;
        if (ecrivant_.exchange(true, std::memory_order_acquire)) return false;
        numero_ = (numero_ + 1) & kNumeros;
        if (numero_ == 0) numero_ = 1;
        const std::uint64_t e = Paquet(value, numero_, origine);
        derniers_[index].store(e, std::memory_order_relaxed);
        const std::uint32_t tete = tete_.load(std::memory_order_relaxed);
        if (tete - queue_.load(std::memory_order_acquire) < static_cast<std::uint32_t>(T)) {
            file_[tete % T] = {index, e};
            tete_.store(tete + 1, std::memory_order_release);
        } else {
            places_[index].store(e, std::memory_order_relaxed);
            deborde_.Leve(index);
        }
        depose_.store(numero_, std::memory_order_release);
        ecrivant_.store(false, std::memory_order_release);
        return true;
    }
    // The processing thread: the value of the last write of index not replayed yet, if any.
    bool EnAttente(int index, float& value) const {
        if (index < 0 || index >= N) return false;
        const std::uint64_t e = derniers_[index].load(std::memory_order_relaxed);
        if (e == 0 || !Apres(Numero(e), rejoue_.load(std::memory_order_acquire))) return false;
        value = Valeur(e);
        return true;
    }
    // Any thread: the number of the last write left (they count from 1, one a write), and
    // whether the write of that number (and every one before) has been replayed.
    std::uint32_t DernierDepose() const { return depose_.load(std::memory_order_acquire); }
    bool Fait(std::uint32_t numero) const { return !Apres(numero, rejoue_.load(std::memory_order_acquire)); }

    // Whoever makes the writes left (the holder of the audio side, or the UI side while
    // another thread holds it): ecrit(index, value, origin) for each, in the order written.
    // One makes them at a time: false, and nothing made, while another replay is under way
    // (a replay that ecrit causes included).
    template <class F>
    bool Rejoue(F&& ecrit) {
        if (depose_.load(std::memory_order_acquire) == rejoue_.load(std::memory_order_relaxed)) return true;
        if (enCours_.exchange(true, std::memory_order_acquire)) return false;
        const std::uint32_t borne = depose_.load(std::memory_order_acquire);
        if (borne != rejoue_.load(std::memory_order_relaxed)) RejoueJusqua(borne, ecrit);
        enCours_.store(false, std::memory_order_release);
        return true;
    }

private:
    // The replay's body, up to borne (the last number left as it began).
    template <class F>
    void RejoueJusqua(std::uint32_t borne, F& ecrit) {
        // The slots' writes up to borne, by number (insertion: rarely more than a few).
        Entree places[N] = {};
        int n = 0;
        deborde_.Prend().PourChacun([&](int i) {
            const std::uint64_t e = places_[i].load(std::memory_order_relaxed);
            if (Apres(Numero(e), borne)) {
                deborde_.Leve(i);
                return;
            }
            int k = n++;
            for (; k > 0 && Apres(Numero(places[k - 1].e), Numero(e)); --k) places[k] = places[k - 1];
            places[k] = {i, e};
        });
        const std::uint32_t tete = tete_.load(std::memory_order_acquire);
        std::uint32_t q = queue_.load(std::memory_order_relaxed);
        int p = 0;
        for (;;) {
            const bool deFile = q != tete && !Apres(Numero(file_[q % T].e), borne);
            if (!deFile && p == n) break;
            const bool fileAvant = deFile && (p == n || Apres(Numero(places[p].e), Numero(file_[q % T].e)));
            const Entree x = fileAvant ? file_[q++ % T] : places[p++];
            ecrit(x.index, Valeur(x.e), Origine(x.e));
        }
        queue_.store(q, std::memory_order_release);
        rejoue_.store(borne, std::memory_order_release);
    }

    static constexpr std::uint32_t kNumeros = 0x7FFFFFFFu;
    struct Entree {
        int index;
        std::uint64_t e;
    };
    // A write in 64 bits: the value's, then the number (31 bits) and the origin (1).
    static std::uint64_t Paquet(float value, std::uint32_t numero, int origine) {
        return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)) |
               (static_cast<std::uint64_t>((numero << 1) | (origine ? 1u : 0u)) << 32);
    }
    static float Valeur(std::uint64_t e) { return std::bit_cast<float>(static_cast<std::uint32_t>(e)); }
    static std::uint32_t Numero(std::uint64_t e) { return static_cast<std::uint32_t>(e >> 33); }
    static int Origine(std::uint64_t e) { return static_cast<int>((e >> 32) & 1u); }
    // Whether number a comes after b (the numbers wrap round).
    static bool Apres(std::uint32_t a, std::uint32_t b) {
        const std::uint32_t d = (a - b) & kNumeros;
        return d != 0 && d <= kNumeros / 2;
    }

    // The writer's: one writing, its last number; each index's last write (for EnAttente).
    std::atomic<bool> ecrivant_{false};
    std::uint32_t numero_ = 0;
    std::atomic<std::uint64_t> derniers_[N] = {};
    // The queue (the writer moves its head, the replay its tail), the slots and their flags,
    // the last number left and the last replayed.
    Entree file_[T] = {};
    std::atomic<std::uint32_t> tete_{0};
    std::atomic<std::uint32_t> queue_{0};
    std::atomic<std::uint64_t> places_[N] = {};
    DrapeauxPartages<N> deborde_;
    std::atomic<std::uint32_t> depose_{0};
    std::atomic<std::uint32_t> rejoue_{0};
    // A replay under way (taken by exchange, so that one replays at a time).
    std::atomic<bool> enCours_{false};
};

// The hand-over of a settings zone and of parameters between the UI side, which owns the
// state chunk, and the audio side, which owns the engine and a copy of the active zone
// (N parameter indices, the zone's 32-bit words). Nothing waits on either side.
// - UI to audio: the zone's words that changed, each behind a flag, so that nothing
//   overflows and a word published twice crosses once, at its latest (the UI side keeps
//   an image of what it published and sends only what differs from it); and the indices
//   to program, with their values. The audio side takes both at its next block start.
// - Audio to UI: the parameters the audio side wrote itself (host automation on the
//   processing thread, MIDI, a controller's glide, a word its programming settled), value
//   and origin, which land in its copy at once; the UI side merges them at its next call
//   or tick and publishes what the merge changed.
//
// One road into the engine. The audio side programs the engine only as one of its frames
// begins, on the audio thread: what the UI side asked for and what the audio side wrote
// itself since the last frame, each index once (Programme, in increasing order).
//
// Which side's value stands. The audio side counts its writes. The words a write stores
// and its index stay the audio side's own until the UI side has merged that write: what
// the UI side handed over before it knew of the write is older than the audio side's
// value, so a word waits (and is taken once the UI side has merged and published again)
// and an index to program is dropped (the audio side programs its own value). Words
// the audio side wrote are then taken back as the UI side holds them, so both sides end
// with the UI side's outcome of the two writes, whatever order the threads ran in, and
// an automated render never depends on when the UI side merged.
//
// Memory order. The audio side raises a write's flag, then stores its count (release);
// the UI side loads the count (acquire) before it takes the flags, so it takes every
// write up to that count; one it took that is later it raises again for its next merge,
// so that it merges exactly the writes up to that count, and stamps with it what it hands
// over after the merge (the words with one count stored after them, an index with its own
// stored after its value, both with release). The audio side takes the flags, then loads
// the stamps (acquire) before the words and values, and takes nothing stamped below its
// own last write of that word or index.
template <class Zone, int N>
class Passage {
public:
    static constexpr int kMots = static_cast<int>(sizeof(Zone) / 4);
    static constexpr int kMotsParIndice = 4;
    // The zone words a write of index stores (its own and those it derives), into mots;
    // answers how many.
    using MotsEcrits = int (*)(int index, int (&mots)[kMotsParIndice]);

    explicit Passage(MotsEcrits motsEcrits) : motsEcrits_(motsEcrits) {}

    // -----------------------------------------------------------------------------
    // Audio side.

    // index written with value, already stored in the audio side's copy and programmed:
    // for the UI side to merge. A value written twice before the merge crosses once, at
    // its latest.
    void EcritAudio(int index, float value, int origine) {
        if (index < 0 || index >= N) return;
        const std::uint64_t compte = ++compteAudio_;
        marqueIndice_[index] = compte;
        int mots[kMotsParIndice];
        const int n = motsEcrits_(index, mots);
        for (int k = 0; k < n; ++k) {
            if (mots[k] < 0 || mots[k] >= kMots) continue;
            marqueMot_[mots[k]] = compte;
            motsEnAttente_.Ajoute(mots[k]);
        }
        marquesEcrits_[index].store(compte, std::memory_order_relaxed);
        ecrits_[index].store(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)) |
                                 (static_cast<std::uint64_t>(static_cast<std::uint32_t>(origine)) << 32),
                             std::memory_order_release);
        drapeauxEcrits_.Leve(index);
        compteEcrit_.store(compte, std::memory_order_release);
    }

    // At a block start: takes the words handed over into zone, and the indices to
    // program, which Programme then carries out.
    void PrendAudio(Zone& zone) {
        indicesPris_ = demandes_.Prend();
        if (!indicesPris_.Vide()) aProgrammer_ = true;
        PrendMots(zone);
    }
    // The words handed over alone, into zone; the indices wait for PrendAudio (an audio side
    // that does not program its engine yet still reads the settings it will start with).
    void PrendMots(Zone& zone) {
        motsEnAttente_.Ajoute(publies_.Prend());
        if (motsEnAttente_.Vide()) return;
        const std::uint64_t vu = comptePublie_.load(std::memory_order_acquire);
        unsigned char* z = reinterpret_cast<unsigned char*>(&zone);
        typename DrapeauxPartages<kMots>::Pris reste;
        motsEnAttente_.PourChacun([&](int k) {
            if (marqueMot_[k] > vu) {
                reste.Ajoute(k);
                return;
            }
            const std::uint32_t mot = motsPublies_[k].load(std::memory_order_relaxed);
            std::memcpy(z + 4 * k, &mot, 4);
        });
        motsEnAttente_ = reste;
    }
    // index, which the audio side wrote itself with value (already in its copy), is to be
    // programmed as the engine's next frame begins. Written twice before, it is programmed
    // once, with its latest value.
    void ProgrammeAudio(int index, float value) {
        if (index < 0 || index >= N) return;
        valeursAudio_[index] = value;
        ecritsAProgrammer_.Ajoute(index);
        aProgrammer_ = true;
    }
    // As a frame begins: programme(index, value) for each index taken from the UI side and
    // each the audio side wrote itself since, in increasing order, each once: with the
    // value written last (programme may write: an index it writes is not programmed again
    // with the UI side's value).
    template <class F>
    void Programme(F&& programme) {
        if (!aProgrammer_) return;
        aProgrammer_ = false;
        const auto demandes = indicesPris_;
        const auto propres = ecritsAProgrammer_;
        indicesPris_ = {};
        ecritsAProgrammer_ = {};
        auto indices = demandes;
        indices.Ajoute(propres);
        indices.PourChacun([&](int i) {
            if (demandes.Contient(i) && marquesDemandes_[i].load(std::memory_order_acquire) >= marqueIndice_[i]) {
                programme(i, valeursDemandes_[i].load(std::memory_order_relaxed));
            } else if (propres.Contient(i)) {
                programme(i, valeursAudio_[i]);
            }
        });
    }

    // -----------------------------------------------------------------------------
    // UI side.

    // Whether the audio side wrote something not merged yet.
    bool EcritsEnAttente() const { return drapeauxEcrits_.UnLeve(); }

    // Merges what the audio side wrote: stocke(index, value, origin) for each write, then
    // suite(index, value, origin) for each, once all are stored (what suite hands over
    // counts them as merged).
    template <class Stocke, class Suite>
    void Fusionne(Stocke&& stocke, Suite&& suite) {
        if (!drapeauxEcrits_.UnLeve()) return;
        const std::uint64_t jusqua = compteEcrit_.load(std::memory_order_acquire);
        const auto pris = drapeauxEcrits_.Prend();
        typename DrapeauxPartages<N>::Pris fusion;
        pris.PourChacun([&](int i) {
            const std::uint64_t ecrit = ecrits_[i].load(std::memory_order_acquire);
            if (marquesEcrits_[i].load(std::memory_order_relaxed) > jusqua) {
                drapeauxEcrits_.Leve(i);
                return;
            }
            lus_[i] = ecrit;
            fusion.Ajoute(i);
        });
        fusion.PourChacun([&](int i) { stocke(i, Valeur(lus_[i]), Origine(lus_[i])); });
        if (jusqua > compteUI_) compteUI_ = jusqua;
        fusion.PourChacun([&](int i) { suite(i, Valeur(lus_[i]), Origine(lus_[i])); });
    }

    // The words of zone that the audio side does not hold yet.
    void Publie(const Zone& zone) {
        const unsigned char* z = reinterpret_cast<const unsigned char*>(&zone);
        unsigned char* image = reinterpret_cast<unsigned char*>(&image_);
        if (std::memcmp(z, image, sizeof(Zone)) != 0) {
            for (int k = 0; k < kMots; ++k) {
                if (std::memcmp(z + 4 * k, image + 4 * k, 4) == 0) continue;
                std::uint32_t mot;
                std::memcpy(&mot, z + 4 * k, 4);
                std::memcpy(image + 4 * k, &mot, 4);
                motsPublies_[k].store(mot, std::memory_order_relaxed);
                publies_.Leve(k);
            }
        }
        if (comptePublieUI_ != compteUI_) {
            comptePublieUI_ = compteUI_;
            comptePublie_.store(compteUI_, std::memory_order_release);
        }
    }

    // index to program with value (after the zone is published).
    void Demande(int index, float value) {
        if (index < 0 || index >= N) return;
        valeursDemandes_[index].store(value, std::memory_order_relaxed);
        marquesDemandes_[index].store(compteUI_, std::memory_order_release);
        demandes_.Leve(index);
    }

private:
    static float Valeur(std::uint64_t ecrit) { return std::bit_cast<float>(static_cast<std::uint32_t>(ecrit)); }
    static int Origine(std::uint64_t ecrit) { return static_cast<int>(static_cast<std::uint32_t>(ecrit >> 32)); }

    const MotsEcrits motsEcrits_;

    // Audio to UI: each index's latest write (value and origin) and its count, the flags,
    // and the count of the latest write.
    std::atomic<std::uint64_t> ecrits_[N] = {};
    std::atomic<std::uint64_t> marquesEcrits_[N] = {};
    DrapeauxPartages<N> drapeauxEcrits_;
    std::atomic<std::uint64_t> compteEcrit_{0};

    // UI to audio: the published words and their flags, the count of the writes merged
    // when they were published; each index to program, its value and that count.
    std::atomic<std::uint32_t> motsPublies_[kMots] = {};
    DrapeauxPartages<kMots> publies_;
    std::atomic<std::uint64_t> comptePublie_{0};
    std::atomic<float> valeursDemandes_[N] = {};
    std::atomic<std::uint64_t> marquesDemandes_[N] = {};
    DrapeauxPartages<N> demandes_;

    // The audio side's own: its count of writes, the count of its last write of each
    // index and of each word, the words to take once the UI side has caught up, and the
    // indices taken to program.
    std::uint64_t compteAudio_ = 0;
    std::uint64_t marqueIndice_[N] = {};
    std::uint64_t marqueMot_[kMots] = {};
    typename DrapeauxPartages<kMots>::Pris motsEnAttente_;
    typename DrapeauxPartages<N>::Pris indicesPris_;
    // The indices it wrote itself and is to program, with their values.
    typename DrapeauxPartages<N>::Pris ecritsAProgrammer_;
    // Whether either of the two sets above holds an index (most frames program nothing).
    bool aProgrammer_ = false;
    float valeursAudio_[N] = {};

    // The UI side's own: the image of what it published, the count of the writes it has
    // merged and the one it last published, the writes it is merging.
    Zone image_ = {};
    std::uint64_t compteUI_ = 0;
    std::uint64_t comptePublieUI_ = 0;
    std::uint64_t lus_[N] = {};
};

// Editor refreshes asked for off the UI side (the audio thread), made by the editor's
// idle: a single-producer queue. A full queue asks for a whole refresh instead.
template <int N>
class FileRafraichissements {
public:
    struct Rafraichissement {
        int index;
        float valeur;
        int direct;  // 1: a widget tag for the editor itself, 0: a parameter refresh
    };
    void Differe(int index, float value, int direct) {
        const unsigned ecrit = ecrit_.load(std::memory_order_relaxed);
        const unsigned lu = lu_.load(std::memory_order_acquire);
        if (ecrit - lu >= static_cast<unsigned>(N)) {
            complet_.store(1, std::memory_order_release);
            return;
        }
        file_[ecrit % N] = {index, value, direct};
        ecrit_.store(ecrit + 1, std::memory_order_release);
    }
    // f(refresh) for each one waiting, in order; true when a whole refresh is due.
    template <class F>
    bool Vide(F&& f) {
        const unsigned ecrit = ecrit_.load(std::memory_order_acquire);
        unsigned lu = lu_.load(std::memory_order_relaxed);
        while (lu != ecrit) {
            const Rafraichissement r = file_[lu % N];
            ++lu;
            lu_.store(lu, std::memory_order_release);
            f(r);
        }
        return complet_.exchange(0, std::memory_order_acq_rel) != 0;
    }

private:
    Rafraichissement file_[N] = {};
    std::atomic<unsigned> ecrit_{0};
    std::atomic<unsigned> lu_{0};
    std::atomic<int> complet_{0};
};

// Every tenth idle tick the change notification of other instances is looked at, when
// it may have changed since this instance last looked: a watch of the file (made by
// Surveille) tells, without opening it; without a watch it is looked at every time. A
// tick that runs inside the host's render call (the timer following rendered audio) opens
// no file and asks no watch: it leaves the look to the next UI call.
struct VerificationPeriodique {
    void Surveille(const char* repertoire, const char* nom) { modifs.watch(repertoire, nom); }
    // Counts a tick; true when the file is to be looked at now (through Verifie).
    bool Echeance(bool dansRendu) {
        if (++ticks <= 9) return false;
        ticks = 0;
        due = dansRendu;
        return !dansRendu && modifs.mayHaveChanged();
    }
    template <class F>
    void Verifie(F&& verifie) {
        modifs.lookingAt();
        verifie();
    }
    // The look a tick in the render call left to a UI call.
    template <class F>
    void SiDue(F&& verifie) {
        if (!due) return;
        due = false;
        if (modifs.mayHaveChanged()) Verifie(verifie);
    }
    int ticks = 0;
    bool due = false;
    qsys::FileChanges modifs;
};

}  // namespace qeffet
