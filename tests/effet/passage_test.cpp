// The hand-over between an effect's UI side and its audio side (qeffet::Passage), on a
// zone of eight words: what crosses and when, which side's value stands when both write,
// and, under two threads, that the audio side's copy never goes back to a value older
// than its own and that both sides end alike.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "effet/CoteAudio.h"

namespace {

struct Zone {
    float mots[8];
};
constexpr int kIndices = 4;
using PassageTest = qeffet::Passage<Zone, kIndices>;

// Index 0 stores word 0, index 1 word 1, index 2 words 2 and 5 (its twin), index 3
// programs without a word; words 6 and 7 belong to no index.
int MotsEcrits(int index, int (&mots)[PassageTest::kMotsParIndice]) {
    switch (index) {
        case 0:
        case 1:
            mots[0] = index;
            return 1;
        case 2:
            mots[0] = 2;
            mots[1] = 5;
            return 2;
        default:
            return 0;
    }
}

// Both sides of an effect, driven from one thread in any interleaving: the UI side's
// zone (the chunk), the audio side's copy, and what the audio side programmed.
struct Cotes {
    PassageTest passage{&MotsEcrits};
    Zone ui{};
    Zone audio{};
    std::vector<std::pair<int, float>> programmes;
    // What the UI side's store makes of a write of index 2's twin (the audio side's
    // store makes v + 1).
    float jumeauUI = 0.0f;

    // The audio side writes: its copy, the engine, the mailbox.
    void EcritAudio(int index, float v) {
        StockeAudio(index, v);
        programmes.emplace_back(index, v);
        passage.EcritAudio(index, v, 0);
    }
    // The same as an effect's audio side writes now: its copy at once, the engine as the
    // next frame begins (Bloc).
    void EcritAudioDiffere(int index, float v) {
        StockeAudio(index, v);
        passage.ProgrammeAudio(index, v);
        passage.EcritAudio(index, v, 0);
    }
    void StockeAudio(int index, float v) {
        int mots[PassageTest::kMotsParIndice];
        const int n = MotsEcrits(index, mots);
        for (int k = 0; k < n; ++k) audio.mots[mots[k]] = mots[k] == 5 ? v + 1.0f : v;
    }
    void StockeUI(int index, float v) {
        int mots[PassageTest::kMotsParIndice];
        const int n = MotsEcrits(index, mots);
        for (int k = 0; k < n; ++k) ui.mots[mots[k]] = mots[k] == 5 ? jumeauUI : v;
    }
    // The UI side merges what the audio side wrote (pendant: called once all is stored,
    // before the merge publishes), then publishes.
    template <class F>
    void Fusion(F&& pendant) {
        passage.Fusionne([this](int i, float v, int) { StockeUI(i, v); }, [&](int, float, int) { pendant(); });
        passage.Publie(ui);
    }
    void Fusion() {
        Fusion([] {});
    }
    // A write on the UI side: merged first, stored, published, asked of the engine.
    void EcritUI(int index, float v) {
        Fusion();
        StockeUI(index, v);
        passage.Publie(ui);
        passage.Demande(index, v);
    }
    // A block start on the audio side.
    void Bloc() {
        passage.PrendAudio(audio);
        passage.Programme([this](int i, float v) { programmes.emplace_back(i, v); });
    }
    bool Accord() const {
        for (int k = 0; k < 8; ++k) {
            if (ui.mots[k] != audio.mots[k]) return false;
        }
        return true;
    }
};

TEST(Passage, OnlyWhatChangedCrossesAtItsLatest) {
    Cotes c;
    c.ui.mots[3] = 1.0f;
    c.passage.Publie(c.ui);
    c.Bloc();
    EXPECT_EQ(c.audio.mots[3], 1.0f);
    // A word of the audio side's copy that the UI side has not changed stays.
    c.audio.mots[7] = 2.0f;
    c.passage.Publie(c.ui);
    c.Bloc();
    EXPECT_EQ(c.audio.mots[7], 2.0f);
    c.ui.mots[0] = 6.0f;
    c.passage.Publie(c.ui);
    c.ui.mots[0] = 7.0f;
    c.passage.Publie(c.ui);
    c.Bloc();
    EXPECT_EQ(c.audio.mots[0], 7.0f);
    EXPECT_EQ(c.audio.mots[3], 1.0f);
    EXPECT_EQ(c.audio.mots[7], 2.0f);
    // An index asked twice is programmed once, with the latest value.
    c.passage.Demande(3, 0.25f);
    c.passage.Demande(3, 0.5f);
    c.Bloc();
    EXPECT_EQ(c.programmes, (std::vector<std::pair<int, float>>{{3, 0.5f}}));
}

// The audio side writes 1, the UI side merges and publishes it, the audio side writes 2
// before its next block: that block keeps 2, and the next merge brings the UI side to 2.
TEST(Passage, AWordTheAudioSideWroteAfterTheMergeKeepsItsValue) {
    Cotes c;
    c.EcritAudio(0, 1.0f);
    c.Fusion();
    EXPECT_EQ(c.ui.mots[0], 1.0f);
    c.EcritAudio(0, 2.0f);
    c.Bloc();
    EXPECT_EQ(c.audio.mots[0], 2.0f);
    c.Fusion();
    EXPECT_EQ(c.ui.mots[0], 2.0f);
    c.Bloc();
    EXPECT_EQ(c.audio.mots[0], 2.0f);
    EXPECT_TRUE(c.Accord());
    // Only the audio side's own writes were programmed.
    EXPECT_EQ(c.programmes, (std::vector<std::pair<int, float>>{{0, 1.0f}, {0, 2.0f}}));
}

// The same, with the audio side's block starting while the UI side merges 2: it has
// taken the write but not published yet, and 1 (published by the merge before) is still
// there to take. The block keeps 2.
TEST(Passage, ABlockInsideAMergeKeepsTheAudioSidesValue) {
    Cotes c;
    c.EcritAudio(0, 1.0f);
    c.Fusion();
    c.EcritAudio(0, 2.0f);
    c.Fusion([&c] {
        c.Bloc();
        EXPECT_EQ(c.audio.mots[0], 2.0f);
    });
    c.Bloc();
    EXPECT_EQ(c.audio.mots[0], 2.0f);
    EXPECT_TRUE(c.Accord());
}

// A UI write and an audio write of the same index, in both orders: both sides end with
// the later one as the UI side saw it, and the engine with what the copy holds.
TEST(Passage, AUiWriteRacingAnAudioWriteEndsAlikeOnBothSides) {
    {
        SCOPED_TRACE("the UI side first, the audio side before its block");
        Cotes c;
        c.EcritUI(0, 3.0f);
        c.EcritAudio(0, 4.0f);
        c.Bloc();
        // The UI side's word and request predate the audio side's write: not taken.
        EXPECT_EQ(c.audio.mots[0], 4.0f);
        EXPECT_EQ(c.programmes.back(), std::make_pair(0, 4.0f));
        c.Fusion();
        c.Bloc();
        EXPECT_EQ(c.ui.mots[0], 4.0f);
        EXPECT_TRUE(c.Accord());
        EXPECT_EQ(c.programmes.back(), std::make_pair(0, 4.0f));
    }
    {
        SCOPED_TRACE("the audio side first, merged by the UI side's write");
        Cotes c;
        c.EcritAudio(0, 4.0f);
        c.EcritUI(0, 3.0f);
        c.Bloc();
        EXPECT_EQ(c.audio.mots[0], 3.0f);
        EXPECT_EQ(c.programmes.back(), std::make_pair(0, 3.0f));
        c.Fusion();
        c.Bloc();
        EXPECT_TRUE(c.Accord());
        EXPECT_EQ(c.ui.mots[0], 3.0f);
    }
}

// A word that a write derives (index 2's twin) and that the two sides' stores make
// differently: once the UI side has merged the write, the audio side takes the UI side's
// word, even where the merge published nothing new.
TEST(Passage, TheAudioSideTakesBackTheWordsItWroteAsTheUiSideStoredThem) {
    Cotes c;
    c.jumeauUI = 9.0f;
    c.EcritUI(2, 1.0f);
    c.Bloc();
    EXPECT_EQ(c.audio.mots[5], 9.0f);
    c.EcritAudio(2, 2.0f);
    EXPECT_EQ(c.audio.mots[5], 3.0f);
    c.Bloc();
    EXPECT_EQ(c.audio.mots[5], 3.0f);  // the UI side has not merged it yet
    c.Fusion();
    c.Bloc();
    EXPECT_EQ(c.audio.mots[2], 2.0f);
    EXPECT_EQ(c.audio.mots[5], 9.0f);
    EXPECT_TRUE(c.Accord());
}

// A request the UI side made before it merged the audio side's write of that index is
// dropped (the audio side programmed its own); one it makes after is carried out. Words
// and indices the audio side never wrote cross at once.
TEST(Passage, ARequestCrossesOnlyIfTheUiSideHadMergedTheAudioSidesWrite) {
    Cotes c;
    c.passage.Demande(1, 0.5f);
    c.EcritAudio(1, 0.25f);
    c.passage.Demande(3, 0.75f);
    c.ui.mots[6] = 6.0f;
    c.passage.Publie(c.ui);
    c.programmes.clear();
    c.Bloc();
    EXPECT_EQ(c.programmes, (std::vector<std::pair<int, float>>{{3, 0.75f}}));
    EXPECT_EQ(c.audio.mots[6], 6.0f);
    c.Fusion();
    c.passage.Demande(1, 0.5f);
    c.Bloc();
    EXPECT_EQ(c.programmes.back(), std::make_pair(1, 0.5f));
}

// What the audio side wrote itself reaches the engine by the same step as what the UI
// side asked for, as a frame begins: every index once, in increasing order, with the
// value written last; an index both sides asked for is programmed once, with the later
// of the two. Nothing is programmed before that step, nor again after it.
TEST(Passage, TheAudioSidesOwnWritesJoinTheUiSidesRequestsAtTheFrameStart) {
    Cotes c;
    c.EcritUI(3, 0.75f);
    c.passage.Demande(2, 0.5f);  // before the UI side merged the audio side's write of 2
    c.EcritAudioDiffere(2, 0.125f);
    c.EcritAudioDiffere(1, 0.1f);
    c.EcritAudioDiffere(1, 0.2f);  // written twice: programmed once, at its latest
    c.EcritAudioDiffere(0, 0.3f);
    EXPECT_TRUE(c.programmes.empty());
    c.Bloc();
    EXPECT_EQ(c.programmes, (std::vector<std::pair<int, float>>{{0, 0.3f}, {1, 0.2f}, {2, 0.125f}, {3, 0.75f}}));
    EXPECT_EQ(c.audio.mots[1], 0.2f);
    c.programmes.clear();
    c.Bloc();
    EXPECT_TRUE(c.programmes.empty());
    // Once the UI side has merged, its later request of index 2 is the one that stands.
    c.EcritAudioDiffere(2, 0.25f);
    c.Fusion();
    c.passage.Demande(2, 0.625f);
    c.Bloc();
    EXPECT_EQ(c.programmes, (std::vector<std::pair<int, float>>{{2, 0.625f}}));
}

// Two threads: the audio side writes rising values into indices 0..2 and takes what is
// handed over at each block start, the UI side merges and publishes as fast as it can
// (and, in the second run, writes index 1 itself). The audio side's copy of a word never
// goes below its own last write of it, and once both are quiet the two sides agree. The
// audio side runs on until the UI side has made its own turns too, however the scheduler
// hands out the cores.
TEST(Passage, UnderTwoThreadsTheAudioSideNeverGoesBackAndBothEndAlike) {
    for (const bool ecritureUI : {false, true}) {
        SCOPED_TRACE(ecritureUI ? "the UI side writes too" : "the UI side merges only");
        auto c = std::make_unique<Cotes>();
        c->jumeauUI = -1.0f;
        std::atomic<bool> fini{false};
        std::atomic<int> reculs{0};
        std::atomic<int> tours{0};
        constexpr int kToursUI = 2000;
        std::thread audio([&] {
            float dernier[3] = {};
            for (int b = 1; b <= 20000 || tours.load() < kToursUI; ++b) {
                const int i = b % 3;
                if (!ecritureUI || i != 1) {
                    c->EcritAudio(i, static_cast<float>(b));
                    dernier[i] = static_cast<float>(b);
                }
                c->Bloc();
                for (int k = 0; k < 3; ++k) {
                    if (k == 1 && ecritureUI) continue;
                    if (c->audio.mots[k] < dernier[k]) ++reculs;
                }
                if (b % 64 == 0) c->programmes.clear();
            }
            fini = true;
        });
        while (!fini) {
            if (ecritureUI) {
                c->EcritUI(1, static_cast<float>(tours.load()));
            } else {
                c->Fusion();
            }
            ++tours;
        }
        audio.join();
        EXPECT_EQ(reculs.load(), 0);
        EXPECT_GE(tours.load(), kToursUI);
        c->Fusion();
        c->Bloc();
        EXPECT_TRUE(c->Accord());
        for (int k = 0; k < 8; ++k) EXPECT_EQ(c->ui.mots[k], c->audio.mots[k]) << k;
    }
}

// ---------------------------------------------------------------------------------
// The host parameters the processing thread leaves while another thread holds the audio
// side (qeffet::DepotEcrits), here 8 parameters and a queue of 4.

using Depot = qeffet::DepotEcrits<8, 4>;

struct Ecrit {
    int index;
    float valeur;
    int origine;
    bool operator==(const Ecrit&) const = default;
};

std::vector<Ecrit> Rejoue(Depot& d) {
    std::vector<Ecrit> vus;
    d.Rejoue([&](int i, float v, int o) { vus.push_back({i, v, o}); });
    return vus;
}

// What is left is made once, in the order written; past the queue, each parameter at its
// latest, in the order of those latest writes; an index beyond the parameters is not left.
TEST(DepotEcrits, WritesAreReplayedOnceInTheOrderWritten) {
    struct Cas {
        const char* nom;
        std::vector<Ecrit> ecrits;
        std::vector<Ecrit> rejoues;
    };
    const Cas cas[] = {
        {"none", {}, {}},
        {"within the queue, one index twice",
         {{3, 0.5f, 0}, {1, 0.25f, 1}, {3, 0.75f, 0}},
         {{3, 0.5f, 0}, {1, 0.25f, 1}, {3, 0.75f, 0}}},
        {"beyond the queue",
         {{0, 0.1f, 0}, {1, 0.2f, 0}, {2, 0.3f, 0}, {3, 0.4f, 0},
          {4, 0.5f, 0}, {1, 0.6f, 1}, {5, 0.7f, 0}, {4, 0.8f, 0}},
         {{0, 0.1f, 0}, {1, 0.2f, 0}, {2, 0.3f, 0}, {3, 0.4f, 0}, {1, 0.6f, 1}, {5, 0.7f, 0}, {4, 0.8f, 0}}},
        {"indices beyond the parameters", {{-1, 0.5f, 0}, {8, 0.5f, 0}, {7, 1.0f, 0}}, {{7, 1.0f, 0}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Depot d;
        for (const Ecrit& e : c.ecrits) d.Depose(e.index, e.valeur, e.origine);
        EXPECT_EQ(Rejoue(d), c.rejoues);
        EXPECT_TRUE(Rejoue(d).empty());
        // The queue is free again, round after round.
        for (int tour = 0; tour < 3; ++tour) {
            d.Depose(6, static_cast<float>(tour), 0);
            d.Depose(2, 1.0f, 0);
            EXPECT_EQ(Rejoue(d), (std::vector<Ecrit>{{6, static_cast<float>(tour), 0}, {2, 1.0f, 0}}));
        }
    }
}

// The writer reads back its last write left (what a host reads while the audio side is
// still held); a replay that the writes cause does nothing.
TEST(DepotEcrits, TheWriterReadsWhatItLeftUntilItIsMade) {
    Depot d;
    float v = -1.0f;
    EXPECT_FALSE(d.EnAttente(2, v));
    for (int k = 0; k < 6; ++k) d.Depose(2, 0.1f * static_cast<float>(k), 0);
    d.Depose(5, 0.0f, 0);
    ASSERT_TRUE(d.EnAttente(2, v));
    EXPECT_EQ(v, 0.5f);
    ASSERT_TRUE(d.EnAttente(5, v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(d.EnAttente(3, v));
    EXPECT_FALSE(d.EnAttente(8, v));
    int faits = 0;
    EXPECT_TRUE(d.Rejoue([&](int, float, int) {
        ++faits;
        EXPECT_FALSE(d.Rejoue([&](int, float, int) { ADD_FAILURE() << "replayed inside a replay"; }));
    }));
    EXPECT_EQ(faits, 6);  // four in the queue, then index 2 at its latest and index 5
    EXPECT_FALSE(d.EnAttente(2, v));
    EXPECT_FALSE(d.EnAttente(5, v));
}

// Whether the writes left up to a number have all been made (what the UI side waits on):
// not while one waits. A write left during a replay, in the queue or past it in a slot,
// is not made by that replay but by the next, and is told as waiting until then.
TEST(DepotEcrits, AWriteLeftDuringAReplayWaitsForTheNextAndIsToldSo) {
    struct Cas {
        const char* nom;
        int avant;  // writes left before the replay (the queue holds 4)
    };
    for (const Cas& c : {Cas{"in the queue", 1}, Cas{"past the queue", 4}}) {
        SCOPED_TRACE(c.nom);
        Depot d;
        EXPECT_TRUE(d.Fait(d.DernierDepose()));
        std::vector<Ecrit> attendus;
        for (int k = 0; k < c.avant; ++k) {
            d.Depose(k, 0.5f, 0);
            attendus.push_back({k, 0.5f, 0});
        }
        const std::uint32_t premiers = d.DernierDepose();
        EXPECT_FALSE(d.Fait(premiers));
        std::uint32_t pendant = 0;
        std::vector<Ecrit> vus;
        d.Rejoue([&](int i, float v, int o) {
            vus.push_back({i, v, o});
            if (pendant != 0) return;
            d.Depose(6, 0.25f, 1);
            pendant = d.DernierDepose();
        });
        EXPECT_EQ(vus, attendus);
        EXPECT_TRUE(d.Fait(premiers));
        EXPECT_FALSE(d.Fait(pendant));
        EXPECT_EQ(Rejoue(d), (std::vector<Ecrit>{{6, 0.25f, 1}}));
        EXPECT_TRUE(d.Fait(pendant));
    }
}

// Under two threads, the queue small so that it overflows, the writes made by one thread
// or by two that replay at once (the audio side's holder and the UI side): the writes
// made come in the order written (each write's value its number), none twice, each index
// ends at its last write; one replays at a time (what the replays note is shared without
// a lock of its own).
TEST(DepotEcrits, UnderTwoThreadsTheOrderHoldsAndTheLastWriteOfEachIndexIsMade) {
    constexpr int kEcrits = 200000;
    for (const int rejoueurs : {1, 2}) {
        SCOPED_TRACE(rejoueurs);
        qeffet::DepotEcrits<8, 16> d;
        std::atomic<bool> fini{false};
        std::thread processus([&] {
            for (int k = 1; k <= kEcrits; ++k) d.Depose((k * 5) % 8, static_cast<float>(k), 0);
            fini = true;
        });
        float precedent = 0.0f;
        int desordres = 0;
        float dernier[8] = {};
        const auto fait = [&](int i, float v, int) {
            if (v <= precedent) ++desordres;
            precedent = v;
            dernier[i] = v;
        };
        std::thread second([&] {
            while (rejoueurs == 2 && !fini) d.Rejoue(fait);
        });
        while (!fini) d.Rejoue(fait);
        processus.join();
        second.join();
        EXPECT_TRUE(d.Rejoue(fait));
        EXPECT_TRUE(d.Fait(d.DernierDepose()));
        EXPECT_EQ(desordres, 0);
        for (int i = 0; i < 8; ++i) {
            int k = kEcrits;
            while ((k * 5) % 8 != i) --k;
            EXPECT_EQ(dernier[i], static_cast<float>(k)) << i;
        }
    }
}

}  // namespace
