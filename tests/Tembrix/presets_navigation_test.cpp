// The preset browser's navigation inside the effect, on a fixture installation of a few
// factory and user presets: counts and names by level, the fields of the selection as
// value texts and list positions, sort choices and the factory visibility with the
// selection that follows the loaded preset, the pending edits, every query and command
// with places outside the tree, readers on another thread while the UI thread rebuilds,
// and MIDI bank select and program change reaching every factory preset we ship.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "presets/InformationPreset.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/Tembrix/recording_editor.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace presets_test;
using namespace quarvin_test;

namespace {

// The editor refreshes in their order: a widget tag with its value, "menus" for the
// preset menus' rebuild and "lists" for the information dialog's list menus.
class RecordingEdit : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    using CEditeurSansFenetre::CEditeurSansFenetre;
    std::vector<std::string> log;
    void MiseAjourComposantGraphique(int tag, float value) override {
        log.push_back(std::to_string(tag) + "=" + std::to_string(static_cast<int>(value)));
    }
    void MiseAjourMenuPreset() override { log.push_back("menus"); }
    void MiseAJourInfoPresets() override { log.push_back("lists"); }
};

class Sonde : public EffetEnregistre<RecordingEdit> {
public:
    using EffetEnregistre<RecordingEdit>::EffetEnregistre;
    using CTembrix::browserPosition;
    using CTembrix::ChangementProgrammeMidi;
    using CTembrix::demandeRedessin;
    using CTembrix::lastGroupSelection1;
    using CTembrix::lastGroupSelection2;
    using CTembrix::navigateur;
    using CTembrix::presetInfoEditFields;

    std::vector<int> selection() const { return {browserPosition[0], browserPosition[1], browserPosition[2]}; }

private:
};

using Meta = presets_test::TextesPreset;

// Sorted by type (groups and subgroups alike): Chop{2}, Gate{0 Init, 1000 Mine}, Pad{1001}.
const Meta kFixture[] = {
    {0, "Init", "Factory", "Quarvin", "Core", "Any", "Gate", "Tight"},
    {2, "Chop", "Factory", "Quarvin", "Core", "House", "Chop", "Loose"},
    {1000, "Mine", "User", "Anna", "Demo", "House", "Gate", "Tight"},
    {1001, "Also", "User", "Bert", "Demo", "Techno", "Pad", "Loose"},
};

class Navigation : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }

    std::unique_ptr<Sonde> make(bool factoryOnly = false) {
        for (const Meta& m : kFixture) {
            if (!factoryOnly || m.number < 1000) presets_test::InstallFixturePreset(prefs.path(), support.path(), m);
        }
        setEnvironment("manual", prefs.path(), support.path());
        return std::make_unique<Sonde>(hostCallback);
    }
    static std::string Tree(const Sonde& fx) { return presets_test::Tree(fx.navigateur); }

    static std::vector<std::string> Names(Sonde& fx, int subgroup, int group, int position) {
        char s[64], g[64], n[64];
        fx.RetourneNomPreset(s, g, n, subgroup, group, position);
        return {s, g, n};
    }
    static std::vector<std::string> GroupNames(Sonde& fx, int subgroup, int group) {
        char s[64], g[64];
        fx.RetourneNomGroupe(s, g, subgroup, group);
        return {s, g};
    }
    static std::vector<std::string> Texts(Sonde& fx, std::vector<int> indices) {
        std::vector<std::string> v;
        for (int i : indices) v.emplace_back(fx.ParamToValue(i));
        return v;
    }
    static std::vector<int> Lists(Sonde& fx) {
        std::vector<int> v;
        for (int i = 467; i <= 472; ++i) v.push_back(static_cast<int>(fx.getParameter(i)));
        return v;
    }
    static const std::vector<int> kFields;
    TempFolder prefs, support;
};

// Value texts 474..483 and the names 457, 458, 473.
const std::vector<int> Navigation::kFields = {474, 475, 476, 477, 478, 479, 480, 481, 482, 483, 457, 458, 473};

TEST_F(Navigation, CountsAndNamesByLevel) {
    auto fx = make();
    ASSERT_EQ(Tree(*fx), "Chop{Chop[2 ]}Gate{Gate[0 1000 ]}Pad{Pad[1001 ]}");
    // The construction loaded preset 0: group Gate, its only subgroup, first position.
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(fx->RetourneGroupeCourant(8), 1);
    EXPECT_EQ(fx->RetourneGroupeCourant(7), 0);
    EXPECT_EQ(fx->RetournePresetCourant(), 0);
    EXPECT_EQ(fx->RetourneTriCourant(8), 6);
    EXPECT_EQ(fx->RetourneTriCourant(7), 6);
    EXPECT_EQ(fx->RetourneUseFactory(), 1);
    EXPECT_EQ(fx->RetourneUsineCourant(), 1);

    // {level, subgroup, group, groups, subgroups, presets}
    for (const auto& [level, s, g, groups, subgroups, presets] :
         std::vector<std::tuple<int, int, int, int, int, int>>{{8, 0, 1, 3, 1, 2},
                                                               {7, 0, 1, 1, 0, 2},
                                                               {7, 0, -1, 1, 0, -1},
                                                               {8, 0, 2, 3, 1, 1},
                                                               {7, 0, 3, -1, 0, -1},
                                                               {8, 0, 3, 3, -1, -1},
                                                               {7, 1, 1, 1, 0, -1},
                                                               {8, 0, -1, 3, -1, -1},
                                                               {7, -1, 1, 1, 0, -1},
                                                               {7, 0, 1 << 30, -1, 0, -1}}) {
        EXPECT_EQ(fx->RetourneNombreGroupe(level, g), groups) << level << " " << s << " " << g;
        EXPECT_EQ(fx->RetourneNombreSousGroupe(level, g), subgroups) << level << " " << s << " " << g;
        EXPECT_EQ(fx->RetourneNombrePreset(level, s, g), presets) << level << " " << s << " " << g;
    }
    EXPECT_EQ(GroupNames(*fx, 0, 1), (std::vector<std::string>{"Gate", "Gate"}));
    EXPECT_EQ(Names(*fx, 0, 1, 1), (std::vector<std::string>{"Gate", "Gate", "Mine"}));
    EXPECT_EQ(Names(*fx, 0, 2, 0), (std::vector<std::string>{"Pad", "Pad", "Also"}));
    EXPECT_EQ(fx->SelectionPreset(0, 1, 1), 1000);

    // The selection's fields, as the host reads them.
    EXPECT_EQ(Texts(*fx, kFields),
              (std::vector<std::string>{"Factory", "Quarvin", "Any", "Gate", "Tight", "01", "Core", "01/02/2025",
                                        "03/04/2025", "preset0000", "Gate", "Gate", "Init"}));
    fx->ChangeGroupePreset(0, 0, 0);
    EXPECT_EQ(Texts(*fx, {479, 483, 473}), (std::vector<std::string>{"01", "preset0002", "Chop"}));
    fx->ChangeGroupePreset(0, 1, 1);
    EXPECT_EQ(Texts(*fx, {474, 479, 483}), (std::vector<std::string>{"User", "00", "preset1000"}));
}

// Parameters 467..472 answer the position of the active zone's field in its list, each
// zone its own, and the list's size for a text the list does not hold.
TEST_F(Navigation, ListParametersFollowTheActiveZone) {
    auto fx = make();
    // bank {Factory, User}, author {Anna, Bert, Quarvin}, genre {Any, House, Techno},
    // type {Chop, Gate, Pad}, feeling {Loose, Tight}, project {Core, Demo}.
    EXPECT_EQ(Lists(*fx), (std::vector<int>{0, 2, 0, 1, 1, 0}));
    fx->setParameter(374, 1.0f);  // zone B
    fx->ChangeGroupePreset(0, 2, 0);
    EXPECT_EQ(fx->ZoneActive().info.numero, 1001);
    EXPECT_EQ(Lists(*fx), (std::vector<int>{1, 1, 2, 2, 0, 1}));
    fx->setParameter(374, 0.0f);
    EXPECT_EQ(Lists(*fx), (std::vector<int>{0, 2, 0, 1, 1, 0}));
    // A text no preset carries: the place it would take, once the UI thread published.
    std::strcpy(fx->ZoneActive().info.nomBanque, "Zeta");
    std::strcpy(fx->ZoneActive().info.nomAuteur, "0 first");
    fx->idleTimer().fireNow();
    EXPECT_EQ(Lists(*fx), (std::vector<int>{2, 3, 0, 1, 1, 0}));

    char text[64];
    EXPECT_EQ(fx->RetourneNbrListeChamp(1), 3);
    fx->RetourneNomListeChamp(1, text, 2);
    EXPECT_STREQ(text, "Quarvin");
    EXPECT_EQ(fx->RetourneIndexListeChamp(0, "Nowhere"), 2);
    EXPECT_EQ(fx->RetourneIndexListeChamp(5, "House"), 1);
    EXPECT_EQ(fx->RetourneIndexListeChamp(3, "Factory"), 0);
    EXPECT_EQ(fx->RetourneNbrListeChamp(3), 0);
    for (int code : {3, -1, 7}) {
        std::strcpy(text, "x");
        fx->RetourneNomListeChamp(code, text, 0);
        EXPECT_STREQ(text, "") << code;
    }
    for (int position : {-1, 3, 1 << 30}) {
        fx->RetourneNomListeChamp(1, text, position);
        EXPECT_STREQ(text, "-") << position;
    }
}

// A write of a list position copies that list's entry into the information dialog's
// pending field of the same kind (460..465); the position read back stays the zone's own,
// and a position outside the list changes nothing.
TEST_F(Navigation, AListPositionWrittenFillsItsPendingField) {
    auto fx = make();
    const struct {
        int index;
        int champ;
        float position;
        const char* choisi;
        const char* propre;
    } kCas[] = {
        {467, 460, 1.0f, "User", "Factory"}, {468, 461, 0.0f, "Anna", "Quarvin"}, {469, 462, 2.0f, "Techno", "Any"},
        {470, 463, 2.0f, "Pad", "Gate"},     {471, 464, 0.0f, "Loose", "Tight"},  {472, 465, 1.0f, "Demo", "Core"},
    };
    const float kHors[] = {3.0f,
                           1e9f,
                           1e30f,
                           -1.0f,
                           -1e30f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    const std::vector<int> positions = Lists(*fx);
    const auto Champ = [&fx](int index) { return std::string(fx->ParamToValue(index)); };
    for (const auto& c : kCas) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Champ(c.champ), c.propre);
        // The fraction of the value is dropped.
        fx->setParameter(c.index, c.position + 0.5f);
        EXPECT_EQ(Champ(c.champ), c.choisi);
        // Round trip: the zone's own position, read and written back, gives its own text.
        fx->setParameter(c.index, fx->getParameter(c.index));
        EXPECT_EQ(Champ(c.champ), c.propre);
        fx->setParameter(c.index, c.position);
        for (const float v : kHors) {
            fx->setParameter(c.index, v);
            EXPECT_EQ(Champ(c.champ), c.choisi) << v;
        }
    }
    EXPECT_EQ(Lists(*fx), positions);
    // The name is no list's; the zone's own texts are left as they were.
    EXPECT_EQ(Champ(459), "Init");
    EXPECT_STREQ(fx->ZoneActive().info.nomBanque, "Factory");
}

TEST_F(Navigation, SortChoicesMapToFieldCodes) {
    auto fx = make();
    // Menu choice to field code; other choices keep the mode.
    const std::vector<std::pair<int, int>> table = {{0, 0}, {1, 1}, {2, 2}, {3, 6},  {4, 5},
                                                    {5, 4}, {6, 3}, {9, 3}, {-1, 3}, {7, 3}};
    for (int level : {7, 8}) {
        for (const auto& [choice, code] : table) {
            fx->ChangementTriGroupe(level, choice);
            EXPECT_EQ(fx->RetourneTriCourant(level), code) << level << " " << choice;
        }
    }
    // Any level but 7 is the group level.
    fx->ChangementTriGroupe(2, 1);
    EXPECT_EQ(fx->RetourneTriCourant(8), 1);
    EXPECT_EQ(fx->RetourneTriCourant(7), 3);
}

TEST_F(Navigation, SortChangesRegroupAndFollowTheLoadedPreset) {
    auto fx = make();
    RecordingEdit* ed = fx->recording();
    // Subgroups by author: Gate{Anna[1000] Quarvin[0]}; preset 0 is found again.
    fx->ChangementTriGroupe(7, 1);
    EXPECT_EQ(Tree(*fx), "Chop{Quarvin[2 ]}Gate{Anna[1000 ]Quarvin[0 ]}Pad{Bert[1001 ]}");
    EXPECT_EQ(fx->selection(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(GroupNames(*fx, 0, 1), (std::vector<std::string>{"Anna", "Gate"}));
    EXPECT_EQ(fx->RetourneNombrePreset(7, 0, 1), 1);
    EXPECT_EQ(fx->RetourneNombrePreset(8, 0, 1), 2);
    EXPECT_EQ(ed->log,
              (std::vector<std::string>{"menus", "389=1", "390=1", "391=0", "458=0", "457=0", "473=0", "lists"}));
    EXPECT_EQ(fx->demandeRedessin, 1);

    // No group field: one group shown as "All".
    fx->ChangementTriGroupe(8, 6);
    EXPECT_EQ(Tree(*fx), "/{Anna[1000 ]Bert[1001 ]Quarvin[2 0 ]}");
    EXPECT_EQ(fx->RetourneNombreGroupe(8, 5), 1);
    EXPECT_EQ(GroupNames(*fx, 2, 0), (std::vector<std::string>{"Quarvin", "All"}));
    EXPECT_EQ(fx->selection(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Texts(*fx, {457, 458, 473}), (std::vector<std::string>{"Quarvin", "All", "Init"}));

    // No subgroup field either: "All" twice, and a subgroup count is the group's.
    fx->ChangementTriGroupe(7, 6);
    EXPECT_EQ(Names(*fx, 0, 0, 0), (std::vector<std::string>{"All", "All", "Also"}));
    EXPECT_EQ(fx->RetourneNombrePreset(7, 0, 0), 4);
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 0, 2}));

    // An unknown choice changes no mode but still re-sorts and refreshes.
    ed->log.clear();
    fx->demandeRedessin = 0;
    fx->ChangementTriGroupe(8, 9);
    EXPECT_EQ(fx->RetourneTriCourant(8), 3);
    EXPECT_EQ(ed->log.size(), 8u);
    EXPECT_EQ(fx->demandeRedessin, 1);

    // From the editor's sort menus: 386 the groups, 385 the subgroups.
    fx->setParameterAutomated(386, 3.0f);
    fx->setParameterAutomated(385, 0.0f);
    EXPECT_EQ(fx->RetourneTriCourant(8), 6);
    EXPECT_EQ(fx->RetourneTriCourant(7), 0);
    EXPECT_EQ(Tree(*fx), "Chop{Factory[2 ]}Gate{Factory[0 ]User[1000 ]}Pad{User[1001 ]}");
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 1, 0}));
    // Written by anyone else (the host, the editor's own writes as it opens), they sort
    // alike: all presets in one group, then by type inside it.
    fx->setParameter(386, 6.0f);
    fx->setParameter(385, 3.0f);
    EXPECT_EQ(fx->RetourneTriCourant(8), 3);
    EXPECT_EQ(fx->RetourneTriCourant(7), 6);
    EXPECT_EQ(Tree(*fx), "/{Chop[2 ]Gate[0 1000 ]Pad[1001 ]}");
}

TEST_F(Navigation, HidingFactoryPresets) {
    auto fx = make();
    RecordingEdit* ed = fx->recording();
    // A factory preset is loaded: the first preset of the first subgroup of the first
    // group is loaded in its place.
    fx->ChangementUsine();
    EXPECT_EQ(fx->RetourneUseFactory(), 0);
    EXPECT_EQ(Tree(*fx), "Gate{Gate[1000 ]}Pad{Pad[1001 ]}");
    EXPECT_EQ(fx->ZoneActive().info.numero, 1000);
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ed->log.back(), "lists");
    // Shown again: the user preset stays and is found at its new place.
    fx->ChangementUsine();
    EXPECT_EQ(fx->ZoneActive().info.numero, 1000);
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 1, 1}));
    // Hidden while a user preset is loaded: it stays.
    fx->ChangeGroupePreset(0, 2, 0);
    fx->ChangementUsine();
    EXPECT_EQ(fx->ZoneActive().info.numero, 1001);
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Texts(*fx, {473, 474}), (std::vector<std::string>{"Also", "User"}));
}

// Only factory presets, hidden: nothing is selected, every query answers -1 or "-", and
// nothing loads; the zone keeps the preset it plays, under its name.
TEST_F(Navigation, NothingShown) {
    auto fx = make(true);
    const int joue = fx->ZoneActive().info.numero;
    ASSERT_GE(joue, 0);
    fx->ChangementUsine();
    EXPECT_EQ(fx->selection(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(fx->ZoneActive().info.numero, joue);
    EXPECT_EQ(fx->ZoneActive().info.usine, 1);
    for (int level : {7, 8}) {
        EXPECT_EQ(fx->RetourneNombreGroupe(level, 0), -1);
        EXPECT_EQ(fx->RetourneNombreSousGroupe(level, 0), -1);
        EXPECT_EQ(fx->RetourneNombrePreset(level, 0, 0), -1);
    }
    EXPECT_EQ(Names(*fx, 0, 0, 0), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_EQ(GroupNames(*fx, 0, 0), (std::vector<std::string>{"-", "-"}));
    EXPECT_EQ(fx->SelectionPreset(0, 0, 0), -1);
    for (const std::string& t : Texts(*fx, {474, 475, 476, 477, 478, 479, 480, 481, 482, 483, 457, 458})) {
        EXPECT_EQ(t, "-");
    }
    fx->ChangePreset(0);
    fx->ChangeGroupePreset(0, 0, 0);
    EXPECT_EQ(fx->ZoneActive().info.numero, joue);
    // A sort change on nothing shown selects nothing either.
    fx->ChangementTriGroupe(8, 0);
    EXPECT_EQ(fx->RetourneNombreGroupe(8, 0), -1);
    EXPECT_EQ(fx->selection(), (std::vector<int>{-1, -1, -1}));
    // Shown again, the factory presets are back, and the selection on the zone's preset.
    fx->ChangementUsine();
    EXPECT_EQ(fx->RetourneNombreGroupe(8, 0), 1);
    EXPECT_EQ(fx->ZoneActive().info.numero, joue);
    const std::vector<int> s = fx->selection();
    EXPECT_EQ(fx->SelectionPreset(s[0], s[1], s[2]), joue);
}

TEST_F(Navigation, LoadingFromTheMenus) {
    auto fx = make();
    RecordingEdit* ed = fx->recording();
    // ChangePreset moves inside the current subgroup (Gate).
    fx->ChangePreset(1);
    EXPECT_EQ(fx->ZoneActive().info.numero, 1000);
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(ed->log, (std::vector<std::string>{"473=0", "menus"}));
    ed->log.clear();
    fx->ChangeGroupePreset(0, 2, 0);
    EXPECT_EQ(fx->ZoneActive().info.numero, 1001);
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(fx->lastGroupSelection1, 0);
    EXPECT_EQ(fx->lastGroupSelection2, 2);
    EXPECT_EQ(ed->log, (std::vector<std::string>{"457=0", "458=0", "473=0", "menus"}));
}

// Places outside the counts, as a stale menu or MIDI may give them: -1 or "-", nothing
// loaded, the selection and the group tree as they were.
TEST_F(Navigation, PlacesOutsideTheTreeChangeNothing) {
    auto fx = make();
    RecordingEdit* ed = fx->recording();
    const std::string tree = Tree(*fx);
    const ParamProgramme_1_0 zone = fx->ZoneActive();
    const std::vector<int> selection = fx->selection();
    const std::vector<std::string> texts = Texts(*fx, kFields);
    for (const auto& [s, g, p] :
         std::vector<std::tuple<int, int, int>>{{0, 1, 2},
                                                {1, 1, 0},
                                                {0, 3, 0},
                                                {-1, 1, 0},
                                                {0, -1, 0},
                                                {0, 1, -1},
                                                {0, 1 << 30, 0},
                                                {1 << 30, 0, 0},
                                                {0, 0, 1 << 30},
                                                {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1}}) {
        EXPECT_EQ(fx->SelectionPreset(s, g, p), -1);
        EXPECT_EQ(Names(*fx, s, g, p), (std::vector<std::string>{"-", "-", "-"}));
        char text[64];
        fx->RetourneNomBanque(text, s, g, p);
        EXPECT_STREQ(text, "-");
        fx->RetourneNomFichier(text, s, g, p);
        EXPECT_STREQ(text, "-");
        if (s != 0 || g < 0 || g > 2) {
            EXPECT_EQ(GroupNames(*fx, s, g), (std::vector<std::string>{"-", "-"}));
        }
        fx->RetourneNombreGroupe(7, g);
        fx->RetourneNombreSousGroupe(8, g);
        fx->RetourneNombrePreset(7, s, g);
        fx->ChangeGroupePreset(s, g, p);
        if (s == 0 && g == 1) fx->ChangePreset(p);
        EXPECT_EQ(std::memcmp(&fx->ZoneActive(), &zone, sizeof zone), 0);
        EXPECT_EQ(fx->selection(), selection);
    }
    EXPECT_EQ(Tree(*fx), tree);
    EXPECT_EQ(Texts(*fx, kFields), texts);
    EXPECT_TRUE(ed->log.empty());
}

TEST_F(Navigation, PendingEdits) {
    auto fx = make();
    RecordingEdit* ed = fx->recording();
    const std::string tree = Tree(*fx);
    const ParamProgramme_1_0 zone = fx->ZoneActive();
    char name[] = "New name";
    fx->ChangeNomPreset(name);
    EXPECT_EQ(ed->log, (std::vector<std::string>{"473=0"}));
    ed->log.clear();
    char bank[] = "Bank", author[] = "Author", project[] = "Project", genre[] = "Genre", type[] = "Type",
         feeling[] = "Feeling";
    fx->ChangeNomBanque(bank);
    fx->ChangeNomAuteur(author);
    fx->ChangeNomProjet(project);
    fx->ChangeNomGenre(genre);
    fx->ChangeNomType(type);
    fx->ChangeNomFeeling(feeling);
    const ChampsInfoPreset& c = fx->presetInfoEditFields;
    EXPECT_EQ((std::vector<std::string>{c.nom, c.banque, c.auteur, c.projet, c.genre, c.type, c.feeling}),
              (std::vector<std::string>{"New name", "Bank", "Author", "Project", "Genre", "Type", "Feeling"}));
    // A text longer than the field is cut to 63 characters.
    std::string longName(100, 'x');
    fx->ChangeNomBanque(longName.data());
    EXPECT_EQ(std::string(c.banque), std::string(63, 'x'));
    // Comments: kept whole and split into the display lines.
    std::string comment = std::string(10, 'a') + "\r\n" + std::string(60, 'b');
    fx->ChangeCommentaires(comment.data());
    EXPECT_EQ(std::string(c.commentaire), comment);
    EXPECT_EQ(std::string(c.lignesCommentaire[0]), std::string(10, 'a'));
    EXPECT_EQ(std::string(c.lignesCommentaire[1]), std::string(50, 'b'));
    EXPECT_EQ(std::string(c.lignesCommentaire[2]), std::string(10, 'b'));
    EXPECT_STREQ(c.lignesCommentaire[3], "");
    std::string tooLong(700, 'c');
    fx->ChangeCommentaires(tooLong.data());
    EXPECT_EQ(std::string(c.commentaire), std::string(499, 'c'));
    // Nothing but the pending fields changed.
    EXPECT_TRUE(ed->log.empty());
    EXPECT_EQ(Tree(*fx), tree);
    EXPECT_EQ(std::memcmp(&fx->ZoneActive(), &zone, sizeof zone), 0);
}

// Host threads read the list parameters and the browser's texts while the UI thread
// rescans, re-sorts and toggles the factory presets: every answer read is one the model
// can give (a torn text or a freed container would show here or under the sanitizers).
TEST_F(Navigation, ReadersOnAnotherThreadWhileTheBrowserIsRebuilt) {
    auto fx = make();
    std::set<std::string> allowed = {"-", "All", "00", "01", "01/02/2025", "03/04/2025"};
    for (const Meta& m : kFixture) {
        for (const char* t : {m.name, m.bank, m.author, m.project, m.genre, m.type, m.feeling}) allowed.insert(t);
        allowed.insert(PresetName(m.number, "inf").substr(0, 10));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        std::vector<int> indices = kFields;
        indices.pop_back();  // 473 also shows the zone's modified mark
        while (!stop.load()) {
            for (int i = 467; i <= 472; ++i) {
                const float v = fx->getParameter(i);
                if (!(v >= 0.0f && v <= 3.0f)) ++bad;
            }
            for (int i : indices) {
                char text[vst2::kVstMaxParamStrLen + 64] = {};
                std::strncpy(text, fx->ParamToValue(i), sizeof text - 1);
                if (!allowed.count(text)) ++bad;
            }
            ++reads;
        }
    });
    for (int round = 0; round < 300 || reads.load() < 100; ++round) {
        switch (round % 4) {
            case 0:
                fx->ChangementTriGroupe(round % 8 < 4 ? 7 : 8, round % 7);
                break;
            case 1:
                fx->ChangementUsine();
                break;
            case 2:
                fx->InitImageDisqueRecherchePreset();
                break;
            default:
                fx->ChangeGroupePreset(0, round % 3, round % 2);
                break;
        }
    }
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

// MIDI: bank select picks the target group, the program the position in the target
// subgroup; with the factory presets we ship, every one is reached by some pair.
class MidiNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<Sonde>(hostCallback);
    }
    void send(std::vector<std::vector<int>> messages) {
        MidiBlock block(messages);
        fx->processEvents(block.events());
    }
    TempFolder prefs;
    std::unique_ptr<Sonde> fx;
};

TEST_F(MidiNavigation, BankAndProgramReachEveryFactoryPreset) {
    std::set<int> shipped;
    const std::string factory = builtSupportFolder() + "/Quarvin/Tembrix/";
    for (int n = 0; fileExists(factory + PresetName(n, "inf")); ++n) shipped.insert(n);
    ASSERT_GE(shipped.size(), 2u);
    const int groups = fx->RetourneNombreGroupe(8, -1);
    ASSERT_GT(groups, 1);

    std::set<int> reached;
    for (int bank = 0; bank < groups; ++bank) {
        for (int program = 0; program < static_cast<int>(shipped.size()); ++program) {
            send({{0xB0, 0, bank}, {0xC0, program, 0}});
            fx->idleTimer().fireNow();
            const int loaded = fx->ZoneActive().info.numero;
            if (program < fx->RetourneNombrePreset(7, 0, bank)) {
                // The preset at that place, and the place is now the selection and the target.
                EXPECT_EQ(loaded, fx->SelectionPreset(0, bank, program)) << bank << " " << program;
                EXPECT_EQ(fx->selection(), (std::vector<int>{0, bank, program}));
                EXPECT_EQ(fx->lastGroupSelection2, bank);
                reached.insert(loaded);
            }
        }
    }
    EXPECT_EQ(reached, shipped);

    // A program change alone stays in the target group; a bank beyond the groups is ignored.
    send({{0xB0, 0, 1}, {0xC0, 0, 0}});
    fx->idleTimer().fireNow();
    const int first = fx->ZoneActive().info.numero;
    send({{0xB0, 0, 127}});
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->lastGroupSelection2, 1);
    send({{0xC0, 0, 0}});
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->ZoneActive().info.numero, first);
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 1, 0}));
    // A program past the group loads nothing.
    send({{0xC0, 127, 0}});
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->selection(), (std::vector<int>{0, 1, 0}));
}

}  // namespace
