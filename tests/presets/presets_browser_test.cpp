// The preset browser's model: the byte-order sort, the two-level group tree, the field
// lists, finding a preset by number and by position, the name check and the comment's
// display lines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/PresetBrowser.h"

using namespace qpresets;

namespace {

// One test preset's texts; the type defaults to "-Init-" and the factory flag to 0, so most tests
// give only the number, author, bank and name.
struct Fields {
    int number;
    const char* author;
    const char* bank;
    const char* name;
    const char* type = "-Init-";
    int factory = 0;
};

// Builds the number-to-record map that the browser functions read. Each record starts from
// InformationParDefaut for its number before the given texts are copied in, so fields the test
// leaves out keep their default values. strcpy needs each text to fit its field, and a number
// given twice keeps its last entry.
std::map<int, InfoPreset> Image(const std::vector<Fields>& presets) {
    std::map<int, InfoPreset> image;
    for (const Fields& f : presets) {
        InfoPreset r;
        InformationParDefaut(&r, f.number);
        std::strcpy(r.nomAuteur, f.author);
        std::strcpy(r.nomBanque, f.bank);
        std::strcpy(r.nomPreset, f.name);
        std::strcpy(r.nomType, f.type);
        r.usine = f.factory;
        image[f.number] = r;
    }
    return image;
}

// Sets the group and subgroup field codes and the factory choice first, because the two calls read
// them. It fills the sorted vector and then builds the tree, the same order the empty-vector test
// repeats after changing choixUsine.
Navigateur Build(const std::map<int, InfoPreset>& image, int group, int subgroup, int showFactory = 1) {
    Navigateur n;
    n.modeGroupe = group;
    n.modeSousGroupe = subgroup;
    n.choixUsine = showFactory;
    RemplitPresetsTries(n, image);
    TriListePresets(n);
    return n;
}

// The tree as text: "group[subgroup:name@index,...]..." in key order, checking the
// counts and that the keys run 0..count-1.
std::string Tree(const Navigateur& n) {
    std::string s;
    int g = 0;
    for (const auto& [gk, group] : n.groupes) {
        EXPECT_EQ(gk, g++);
        EXPECT_EQ(group.nombreSousGroupes, static_cast<int>(group.sousGroupes.size()));
        int total = 0, k = 0;
        s += std::string(group.nom) + "{";
        for (const auto& [sk, sub] : group.sousGroupes) {
            EXPECT_EQ(sk, k++);
            EXPECT_EQ(sub.nombre, static_cast<int>(sub.presets.size()));
            total += sub.nombre;
            s += std::string(sub.nom) + "[";
            int p = 0;
            for (const auto& [pk, preset] : sub.presets) {
                EXPECT_EQ(pk, p++);
                // A leaf's index must point at the vector entry with the same number, so tree
                // lookups and the sorted vector agree.
                EXPECT_EQ(n.presetsTries.at(preset.index).numero, preset.numero);
                s += std::string(preset.nom) + "@" + std::to_string(preset.index) + " ";
            }
            s += "]";
        }
        // A group's preset count must equal the sum of its subgroups' counts.
        EXPECT_EQ(group.nombrePresets, total);
        s += "}";
    }
    EXPECT_EQ(n.nombreGroupes, static_cast<int>(n.groupes.size()));
    return s;
}

// Preset names in the order of the sorted vector.
std::vector<std::string> Names(const Navigateur& n) {
    std::vector<std::string> v;
    for (const InfoPreset& r : n.presetsTries) v.emplace_back(r.nomPreset);
    return v;
}

// Texts of the field list that the browser keeps for one field code.
std::vector<std::string> List(const Navigateur& n, int code) {
    std::vector<std::string> v;
    for (const ChampElement& e : n.listes[code]) v.emplace_back(e.texte);
    return v;
}

// Trace: author A sorts before B, then bank x before y within A, then name p0 before p3. That
// gives the vector p0, p3, p1, p2, and leaves carry indices 0..3 in that order.
TEST(Browser, AuthorGroupsBankSubgroups) {
    const auto image =
        Image({{1000, "B", "x", "p2"}, {1001, "A", "y", "p1"}, {1002, "A", "x", "p3"}, {1003, "A", "x", "p0"}});
    const Navigateur n = Build(image, kChampAuteur, kChampBanque);
    EXPECT_EQ(Names(n), (std::vector<std::string>{"p0", "p3", "p1", "p2"}));
    EXPECT_EQ(n.nombreGroupes, 2);
    EXPECT_EQ(Tree(n), "A{x[p0@0 p3@1 ]y[p1@2 ]}B{x[p2@3 ]}");
}

// With no group field, a single group named "/" holds everything. With no subgroup field, each
// group has one "/" subgroup whose presets run in name order.
TEST(Browser, ModeNoneMakesOneGroupOrOneSubgroup) {
    const auto image =
        Image({{1000, "B", "x", "p2"}, {1001, "A", "y", "p1"}, {1002, "A", "x", "p3"}, {1003, "A", "x", "p0"}});
    EXPECT_EQ(Tree(Build(image, kChampAucun, kChampAuteur)), "/{A[p0@0 p1@1 p3@2 ]B[p2@3 ]}");
    EXPECT_EQ(Tree(Build(image, kChampBanque, kChampAucun)), "x{/[p0@0 p2@1 p3@2 ]}y{/[p1@3 ]}");
    EXPECT_EQ(Tree(Build(image, kChampAucun, kChampAucun)), "/{/[p0@0 p1@1 p2@2 p3@3 ]}");
    // A code outside the table sorts as none.
    EXPECT_EQ(Tree(Build(image, 42, -1)), "/{/[p0@0 p1@1 p2@2 p3@3 ]}");
}

// Texts compare as unsigned bytes. 'Z' (0x5A) comes before 'a' (0x61), a prefix such as "abc"
// comes before "abcd", and the last name's first byte 0xC3 is above 'z' (0x7A), so it sorts last.
TEST(Browser, TextsCompareAsUnsignedBytes) {
    const auto image = Image({{1000, "a", "b", "apple"},
                              {1001, "a", "b", "Zebra"},
                              {1002, "a", "b", "abcd"},
                              {1003, "a", "b", "abc"},
                              {1004, "a", "b", "\xC3\xA9t\xC3\xA9"},
                              {1005, "a", "b", "z"}});
    EXPECT_EQ(Names(Build(image, kChampAucun, kChampAucun)),
              (std::vector<std::string>{"Zebra", "abc", "abcd", "apple", "z", "\xC3\xA9t\xC3\xA9"}));
    InfoPreset a = image.at(1001), b = image.at(1000);
    const std::vector<std::pair<std::function<bool(const InfoPreset&, const InfoPreset&)>, char*>> functors = {
        {TriBanque{}, nullptr}, {TriAuteur{}, nullptr},  {TriProjet{}, nullptr}, {TriGenre{}, nullptr},
        {TriType{}, nullptr},   {TriFeeling{}, nullptr}, {TriPreset{}, nullptr}};
    // fa and fb list the fields in the same order as the functors, so index i pairs each functor
    // with its own field.
    char* fa[] = {a.nomBanque, a.nomAuteur, a.nomProjet, a.nomGenre, a.nomType, a.nomFeeling, a.nomPreset};
    char* fb[] = {b.nomBanque, b.nomAuteur, b.nomProjet, b.nomGenre, b.nomType, b.nomFeeling, b.nomPreset};
    for (std::size_t i = 0; i < functors.size(); ++i) {
        // Only the functor's own field decides.
        for (char* f : fa) std::strcpy(f, "same");
        for (char* f : fb) std::strcpy(f, "same");
        // 'U' (0x55) is below 'l' (0x6C), so a byte comparison puts "Upper" first; a case-blind
        // comparison would not.
        std::strcpy(fa[i], "Upper");
        std::strcpy(fb[i], "lower");
        EXPECT_TRUE(functors[i].first(a, b)) << i;
        EXPECT_FALSE(functors[i].first(b, a)) << i;
    }
    // Element texts use the same byte order: "Zz" sorts before "a".
    ChampElement x{"Zz"}, y{"a"};
    EXPECT_TRUE(TriElement{}(x, y));
    EXPECT_FALSE(TriElement{}(y, x));
}

// Presets equal in all three texts come in ascending number.
TEST(Browser, TiesKeepAscendingNumbers) {
    const auto image =
        Image({{1003, "a", "b", "same"}, {1001, "a", "b", "same"}, {7, "a", "b", "same"}, {1002, "a", "b", "same"}});
    std::vector<int> numbers;
    for (const InfoPreset& r : Build(image, kChampAuteur, kChampBanque).presetsTries) numbers.push_back(r.numero);
    EXPECT_EQ(numbers, (std::vector<int>{7, 1001, 1002, 1003}));
}

// The lists keep each distinct text once, in byte order. "me" and "Me" stay apart, while "Mine"
// appears once for two presets.
TEST(Browser, FieldListsHoldShownDistinctSortedTexts) {
    const auto image = Image({{0, "Quarvin", "Factory", "f0", "Pad", 1},
                              {1000, "me", "Mine", "u0", "Bass"},
                              {1001, "Me", "Mine", "u1", "Pad"},
                              {1002, "me", "Other", "u2", "Bass"}});
    Navigateur n = Build(image, kChampType, kChampType);
    EXPECT_EQ(List(n, kChampAuteur), (std::vector<std::string>{"Me", "Quarvin", "me"}));
    EXPECT_EQ(List(n, kChampBanque), (std::vector<std::string>{"Factory", "Mine", "Other"}));
    EXPECT_EQ(List(n, kChampType), (std::vector<std::string>{"Bass", "Pad"}));
    EXPECT_EQ(List(n, kChampGenre), (std::vector<std::string>{"-Init-"}));
    EXPECT_TRUE(List(n, kChampAucun).empty());
    // With factory presets hidden, the preset with usine 1 leaves both the lists and the tree.
    n = Build(image, kChampType, kChampType, 0);
    EXPECT_EQ(List(n, kChampAuteur), (std::vector<std::string>{"Me", "me"}));
    EXPECT_EQ(List(n, kChampBanque), (std::vector<std::string>{"Mine", "Other"}));
    EXPECT_EQ(Tree(n), "Bass{Bass[u0@0 u2@1 ]}Pad{Pad[u1@2 ]}");
    // The bank test sees hidden factory presets too.
    EXPECT_EQ(BanqueExiste(image, "Factory"), 1);
    EXPECT_EQ(BanqueExiste(image, "Mine"), 1);
    // "Min" is a prefix of an existing bank yet gives 0, so only a whole bank name matches.
    EXPECT_EQ(BanqueExiste(image, "Min"), 0);
    EXPECT_EQ(BanqueExiste(image, nullptr), 0);
}

TEST(Browser, LeavesCarryTheirPositionInTheSortedVector) {
    std::vector<Fields> presets;
    static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"};
    // The ten A presets take positions 0..9, B/s1 takes 10..12, so the first leaf of B/s2 sits at
    // 13.
    for (int i = 0; i < 10; ++i) presets.push_back({1000 + i, "A", "x", names[i]});  // group A: positions 0..9
    for (int i = 0; i < 3; ++i) presets.push_back({1010 + i, "B", "s1", names[i]});  // group B from 10
    for (int i = 0; i < 2; ++i) presets.push_back({1013 + i, "B", "s2", names[i]});
    const Navigateur n = Build(Image(presets), kChampAuteur, kChampBanque);
    // Group 1 is B and its subgroup 1 is s2, the second bank in byte order.
    const Groupe1& second = n.groupes.at(1).sousGroupes.at(1);
    EXPECT_STREQ(second.nom, "s2");
    EXPECT_EQ(second.presets.at(0).index, 13);
    EXPECT_EQ(n.groupes.at(1).nombrePresets, 5);
}

TEST(Browser, FindByNumberAndByPosition) {
    const auto image =
        Image({{1000, "B", "x", "p2"}, {1001, "A", "y", "p1"}, {1002, "A", "x", "p3"}, {1003, "A", "x", "p0"}});
    const Navigateur n = Build(image, kChampAuteur, kChampBanque);
    int g = -9, s = -9, p = -9;
    // 1001 is A/y/p1: A is group 0, y is A's second subgroup (1), and p1 is its only leaf (0).
    ASSERT_TRUE(PositionDuPreset(n, 1001, &g, &s, &p));
    EXPECT_EQ(std::vector<int>({g, s, p}), std::vector<int>({0, 1, 0}));
    ASSERT_TRUE(PositionDuPreset(n, 1000, &g, &s, &p));
    EXPECT_EQ(std::vector<int>({g, s, p}), std::vector<int>({1, 0, 0}));
    EXPECT_FALSE(PositionDuPreset(n, 5, &g, &s, &p));

    // Position (0,0,1) is A/x's second leaf, p3, which is number 1002.
    EXPECT_EQ(PresetALaPosition(n, 0, 0, 1), 1002);
    EXPECT_EQ(PresetALaPosition(n, 1, 0, 0), 1000);
    // Every position outside the tree answers -1 and creates nothing.
    const std::string before = Tree(n);
    // The cases are negatives, one past each count, B's missing second subgroup and a very large
    // group index.
    for (const auto& [gg, ss, pp] : std::vector<std::tuple<int, int, int>>{
             {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 0}, {1 << 30, 0, 0}}) {
        EXPECT_EQ(PresetALaPosition(n, gg, ss, pp), -1) << gg << " " << ss << " " << pp;
    }
    // An unchanged tree shows that the failed lookups inserted no map entries.
    EXPECT_EQ(Tree(n), before);
}

// Nothing shown: the count goes to 0 while the tree and the lists keep what they held.
TEST(Browser, EmptyVectorKeepsTreeAndLists) {
    const auto image = Image({{0, "Quarvin", "Factory", "f0", "Pad", 1}, {1, "Quarvin", "Factory", "f1", "Bass", 1}});
    Navigateur n = Build(image, kChampType, kChampType);
    const std::string tree = Tree(n);
    n.choixUsine = 0;
    RemplitPresetsTries(n, image);
    // TriListePresets returns false when no preset is shown.
    EXPECT_FALSE(TriListePresets(n));
    EXPECT_EQ(n.nombreGroupes, 0);
    EXPECT_EQ(n.groupes.size(), 2u);
    EXPECT_EQ(List(n, kChampType), (std::vector<std::string>{"Bass", "Pad"}));
    EXPECT_EQ(PresetALaPosition(n, 0, 0, 0), -1);
    int g, s, p;
    EXPECT_FALSE(PositionDuPreset(n, 0, &g, &s, &p));
    // VideModele clears the tree and the lists and sets the group count to -1, but leaves the
    // factory choice as it was.
    VideModele(n);
    EXPECT_EQ(n.nombreGroupes, -1);
    EXPECT_TRUE(n.groupes.empty());
    EXPECT_TRUE(List(n, kChampType).empty());
    EXPECT_EQ(n.choixUsine, 0);
}

TEST(Browser, EmptyRecord) {
    InfoPreset r;
    // Filling every byte with 'x' makes any field that InformationVide does not reset fail the
    // checks below.
    std::memset(&r, 'x', sizeof r);
    InformationVide(&r);
    for (const char* f : {r.nomPreset, r.nomBanque, r.nomAuteur, r.nomProjet, r.nomGenre, r.nomType, r.nomFeeling,
                          r.dateCreation, r.dateModification, r.commentaires}) {
        EXPECT_STREQ(f, "-");
    }
    EXPECT_EQ(r.numero, -1);
    EXPECT_EQ(r.usine, 0);
    EXPECT_EQ(r.champLibre, 0);
}

TEST(CheckName, CharacterSetAndLength) {
    // A 39-byte text plus 24 'x' gives 63 bytes, the longest name accepted when len is 64, since
    // the terminator needs the last byte.
    const std::string ok63 = "Pad (warm) 1 + Bass - Lead / Keys & Co_" + std::string(24, 'x');
    ASSERT_EQ(ok63.size(), 63u);
    const struct {
        std::string text;
        int expected;
    } cases[] = {
        {"", 0},
        {std::string(64, 'a'), 0},
        {"Bob's", 0},
        {"v1.2", 0},
        {"\xC3\xA9t\xC3\xA9", 0},
        {"a#b", 0},
        {"a!b", 0},
        {"tab\t", 0},
        {ok63, 1},
        {"x", 1},
        {"removed", 1},
        {"0123456789 ()+-/&_", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(NomPresetValide(c.text.c_str(), 64), c.expected) << c.text;
    // At most len bytes are looked at: an unterminated field is refused.
    char field[64];
    std::memset(field, 'a', sizeof field);
    EXPECT_EQ(NomPresetValide(field, 64), 0);
    EXPECT_EQ(NomPresetValide(nullptr, 64), 0);
    // With len 3, "ab" and its terminator fit; "abc" has no terminator within the 3 bytes looked
    // at.
    EXPECT_EQ(NomPresetValide("ab", 3), 1);
    EXPECT_EQ(NomPresetValide("abc", 3), 0);
}

std::vector<std::string> Lines(const std::string& text, std::size_t size = 500) {
    // The buffer is prefilled with 'q' so a line left unterminated shows up. Only rows 0..4 are
    // returned, so this relies on kLignesCommentaire being at least five.
    char lines[kLignesCommentaire][kLongueurLigneCommentaire + 1];
    std::memset(lines, 'q', sizeof lines);
    CopieCommentaireLigne(text.c_str(), size, lines);
    return {lines[0], lines[1], lines[2], lines[3], lines[4]};
}

TEST(CommentLines, FiveLinesOfFifty) {
    const std::string s50(50, 'a'), t50(50, 'b'), u20(20, 'c');
    // 120 bytes split at every 50: 50, 50, then 20, with the last two lines empty.
    EXPECT_EQ(Lines(s50 + t50 + u20), (std::vector<std::string>{s50, t50, u20, "", ""}));
    EXPECT_EQ(Lines("0123456789\r\nnext"), (std::vector<std::string>{"0123456789", "next", "", "", ""}));
    // Here "\n\n" and "\r\r" each give a single break with no empty line, while "\n\r\n" leaves
    // one empty line before "four".
    EXPECT_EQ(Lines("one\n\ntwo\r\rthree\n\r\nfour"), (std::vector<std::string>{"one", "two", "three", "", "four"}));
    const std::string long300(300, 'z');
    // 300 bytes fill all five lines of 50, and the last 50 bytes are not shown.
    const auto shown = Lines(long300);
    for (const std::string& l : shown) EXPECT_EQ(l, std::string(50, 'z'));
    EXPECT_EQ(Lines(""), (std::vector<std::string>{"", "", "", "", ""}));
    EXPECT_EQ(Lines(s50), (std::vector<std::string>{s50, "", "", "", ""}));
    // Only size bytes of the text are read.
    EXPECT_EQ(Lines("abcdef", 3), (std::vector<std::string>{"abc", "", "", "", ""}));
}

}  // namespace
