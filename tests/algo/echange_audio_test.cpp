// Port protocol: list discipline (overflow into the last slot, shifting removal,
// re-weighting of uncounted entries) at every capacity the modules use, and the
// output use counting.
#include <gtest/gtest.h>

#include <vector>

#include "Communs/EchangeAudio.h"

namespace {

stEntree Entree(int id, stEchangeAudio* src = nullptr) { return stEntree{id, src, 0.0f, 2, 0}; }

std::vector<int> Identifiants(const stEntree* list, int n) {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) ids.push_back(list[i].identifier);
    return ids;
}

template <int N>
void VerifieRemplissage() {
    SCOPED_TRACE(N);
    stEchangeAudio silent{};
    stListeEntrees<N> l;
    l.Vide(&silent);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(l.slot[i].identifier, -1);
        EXPECT_EQ(l.slot[i].source, &silent);
        EXPECT_EQ(l.slot[i].amount, 0.0f);
        EXPECT_EQ(l.slot[i].type, 0);
    }
    // The first N - 1 are counted and answer 0.
    for (int i = 0; i < N - 1; ++i) {
        EXPECT_FALSE(l.Connecte(Entree(100 + i)));
        EXPECT_EQ(l.count, i + 1);
    }
    // The N-th lands uncounted in the last slot and answers full.
    EXPECT_TRUE(l.Connecte(Entree(500)));
    EXPECT_EQ(l.count, N - 1);
    EXPECT_EQ(l.slot[N - 1].identifier, 500);
    // The next one overwrites it.
    EXPECT_TRUE(l.Connecte(Entree(501)));
    EXPECT_EQ(l.count, N - 1);
    EXPECT_EQ(l.slot[N - 1].identifier, 501);
    EXPECT_EQ(l.slot[N - 2].identifier, 100 + N - 2);
    // An amount change reaches the uncounted entry too.
    l.Amount(501, 0.75f);
    EXPECT_EQ(l.slot[N - 1].amount, 0.75f);
    // Removing the first shifts all, the last slot keeps its content.
    l.Deconnecte(100);
    EXPECT_EQ(l.count, N - 2);
    EXPECT_EQ(l.slot[0].identifier, N > 2 ? 101 : 501);
    EXPECT_EQ(l.slot[N - 1].identifier, 501);
    EXPECT_EQ(l.slot[N - 2].identifier, 501);
}

TEST(PortProtocol, FillOverflowAndRemovalAtEveryCapacity) {
    VerifieRemplissage<kNbrSlotsModule>();
    VerifieRemplissage<kNbrSlotsLfo>();
    VerifieRemplissage<kNbrSlotsModuleSecond>();
    VerifieRemplissage<kNbrSlotsMoteurSecond>();
    VerifieRemplissage<kNbrSlotsSuiveur>();
}

struct CasDeconnection {
    const char* nom;
    std::vector<int> avant;
    int retire;
    std::vector<int> apres;
};

TEST(PortProtocol, DeconnectionTable) {
    const CasDeconnection cas[] = {
        {"absent identifier changes nothing", {1, 2, 3}, 9, {1, 2, 3}},
        {"middle", {1, 2, 3}, 2, {1, 3}},
        {"last counted", {1, 2, 3}, 3, {1, 2}},
        {"two of one id, order kept", {4, 2, 9, 2, 5}, 2, {4, 9, 5}},
        {"adjacent duplicates", {7, 7, 1}, 7, {1}},
        {"all entries", {6, 6, 6}, 6, {}},
        {"empty list", {}, 1, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        stListeEntrees<kNbrSlotsModule> l;
        l.Vide(nullptr);
        for (int id : c.avant) l.Connecte(Entree(id));
        l.Deconnecte(c.retire);
        EXPECT_EQ(Identifiants(l.slot, l.count), c.apres);
    }
}

TEST(PortProtocol, RemovalOnFullListTakesUncountedSlotIntoCount) {
    // A full 5-slot list: 4 counted, one uncounted in slot 4. Removing a counted
    // entry shifts the uncounted one into the counted range.
    stListeEntrees<kNbrSlotsLfo> l;
    l.Vide(nullptr);
    for (int id : {1, 2, 3, 4, 5}) l.Connecte(Entree(id));
    ASSERT_EQ(l.count, 4);
    l.Deconnecte(2);
    EXPECT_EQ(Identifiants(l.slot, l.count), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Identifiants(l.slot, 5), (std::vector<int>{1, 3, 4, 5, 5}));
}

TEST(PortProtocol, NewConnectionHasAmountZeroUntilSet) {
    float buf[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    stEchangeAudio src{};
    EchangeAudio::InitEchange(&src, kModeControle, buf);
    stListeEntrees<kNbrSlotsModule> l;
    l.Vide(nullptr);
    l.Connecte(stEntree{3, &src, 0.0f, kTypeConnectionBipolaire, 0});
    EXPECT_EQ(l.SommeControle(true), 0.0);
    l.Amount(3, 2.0f);
    EXPECT_DOUBLE_EQ(l.SommeControle(true), 1.0);
    // A unipolar source at 0.5 reads as 2x - 1 = 0 where the type applies.
    l.Connecte(stEntree{4, &src, 0.0f, kTypeConnectionUnipolaire, 0});
    l.Amount(4, 1.0f);
    EXPECT_DOUBLE_EQ(l.SommeControle(true), 1.0);
    EXPECT_DOUBLE_EQ(l.SommeControle(false), 1.5);
    // Two connections with one identifier are re-weighted together.
    l.Connecte(stEntree{3, &src, 0.0f, kTypeConnectionBipolaire, 0});
    l.Amount(3, -1.0f);
    EXPECT_DOUBLE_EQ(l.SommeControle(true), -1.0);
}

TEST(PortProtocol, PublishedRecordAndUseCount) {
    stSortieEchange s;
    s.Init(kModeControle, 44);
    ASSERT_NE(s.buffer, nullptr);
    EXPECT_EQ(s.record.type, 3);
    EXPECT_EQ(s.record.mode, 2);
    EXPECT_EQ(s.record.buffer, s.buffer);
    EXPECT_EQ(s.record.reserve, 0);
    EXPECT_EQ(s.record.reserve1, 1.0f);
    EXPECT_EQ(s.record.reserve2, 1.0f);
    for (int i = 0; i < 44; ++i) EXPECT_EQ(s.buffer[i], 0.0f);
    EXPECT_EQ(s.Prend(), &s.record);
    s.Prend();
    s.Libere();
    s.Libere();
    s.Libere();
    EXPECT_EQ(s.users, 0);
    s.Fin();
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_EQ(s.record.buffer, nullptr);
    s.Fin();  // a second end frees nothing
}

TEST(PortProtocol, NumberedPortsIgnoreUnknownInputs) {
    CPortsEntree<kNbrSlotsModule, 3> ports{{0, 8, 12}};
    stEchangeAudio silent{};
    ports.Vide(&silent);
    EXPECT_EQ(ports.Connecte(5, nullptr, 1, 0, 0), 0);
    EXPECT_EQ(ports.Liste(5), nullptr);
    EXPECT_EQ(ports.Connecte(12, nullptr, 1, 0, 0), 0);
    ASSERT_NE(ports.Liste(12), nullptr);
    EXPECT_EQ(ports.Liste(12)->count, 1);
    EXPECT_EQ(ports.Liste(8)->count, 0);
    ports.Amount(12, 1, 0.25f);
    EXPECT_EQ(ports.Liste(12)->slot[0].amount, 0.25f);
    ports.Deconnecte(12, 1);
    EXPECT_EQ(ports.Liste(12)->count, 0);
    // Empty slots point at the module's silent record.
    EXPECT_EQ(ports.Liste(0)->slot[0].source, &silent);
}

}  // namespace
