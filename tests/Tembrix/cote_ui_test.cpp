// The UI side after a reprogramming: every factory preset loaded, and the state of each
// restored into another instance, leave the same UI side as they always have; a restore
// leaves it as the tick after it does. What is
// compared, case by case: every parameter as the host reads it back, the whole chunk,
// what the effect keeps beside the zone (balance pad and width handles, the delay syncs'
// previous words, the page tabs and the shown mask's button rows, the previous bar
// choices, the locators' mirrors, order and selection, the grids, the option mirrors, the
// browser's groups) and what an editor shows at the end (each widget's last value and
// skin, the settings page, the grids and zooms).
//
// The reference is cote_ui_reference.txt beside this file (see tests/support/releve_cote_ui.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "tests/Tembrix/recording_editor.h"
#include "tests/support/releve_cote_ui.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

// Tembrix's editor adds its grids and zooms.
class EditeurTembrix : public EditeurFinal<CTembrixEditeur> {
public:
    using EditeurFinal::EditeurFinal;
    std::map<int, std::string> grilles;
    void MiseAJourGrid(int grid, int bars, int division, double beats, int snap) override {
        grilles[grid] =
            std::to_string(bars) + ' ' + std::to_string(division) + ' ' + Exact(beats) + ' ' + std::to_string(snap);
    }
    void ZoomGrid(int grid, float zoom, float offset) override {
        grilles[10 + grid] = Exact(zoom) + ' ' + Exact(offset);
    }
};

class Observe : public EffetEnregistre<EditeurTembrix> {
public:
    using EffetEnregistre<EditeurTembrix>::EffetEnregistre;
    using CTembrix::actifLocator;
    using CTembrix::dualKnobFlag;
    using CTembrix::freqAsBpmFlag;
    using CTembrix::guiFollowPresetFlag;
    using CTembrix::lastGroupSelection1;
    using CTembrix::lastGroupSelection2;
    using CTembrix::mesureGrilles;
    using CTembrix::mesurePrecedente;
    using CTembrix::namePopUpActiveFlag;
    using CTembrix::nombrePresets;
    using CTembrix::ordreLocator;
    using CTembrix::outputFollowPresetFlag;
    using CTembrix::pasGrille;
    using CTembrix::popUpActiveFlag;
    using CTembrix::popUpSwitchActiveFlag;
    using CTembrix::positionLocator;
    using CTembrix::reprogramPending;
    using CTembrix::selectionLocator;
    using CTembrix::snapGrille;
    using CTembrix::synchroDelaiPrecedente;
    using CTembrix::synchroOffsetPrecedente;
};

// The three parts of a case, each as text: the parameters and the chunk, the members,
// the editor.
std::vector<std::string> Releve(Observe& fx) {
    std::ostringstream p;
    for (int i = 0; i < tembrixidx::kNombreIndices; ++i) p << i << ' ' << Exact(fx.getParameter(i)) << '\n';
    void* data = nullptr;
    const int n = fx.getChunk(&data);
    p << TexteChunk<ZoneChunk_1_0>(data, n);

    std::ostringstream m;
    for (int g = 0; g < 4; ++g) {
        m << "mask " << g << " pas " << Exact(fx.pasGrille[g]) << " snap " << fx.snapGrille[g] << '\n';
        for (int j = 0; j < 16; ++j) {
            m << ' ' << fx.selectionLocator[g][j] << '/' << fx.ordreLocator[g][j] << '/'
              << Exact(fx.positionLocator[g][j]) << '/' << Exact(fx.actifLocator[g][j]);
        }
        m << '\n';
    }
    for (const float v : fx.mesurePrecedente) m << "mesure " << Exact(v) << '\n';
    m << "grilles " << Exact(fx.mesureGrilles) << " synchro " << Exact(fx.synchroDelaiPrecedente) << ' '
      << Exact(fx.synchroOffsetPrecedente) << '\n';
    m << "miroirs " << fx.guiFollowPresetFlag << fx.outputFollowPresetFlag << fx.popUpActiveFlag
      << fx.popUpSwitchActiveFlag << fx.namePopUpActiveFlag << fx.freqAsBpmFlag << fx.dualKnobFlag << '\n';
    m << "groupes " << fx.lastGroupSelection1 << ' ' << fx.lastGroupSelection2 << '\n';

    std::string editeur = fx.recording()->Texte();
    for (const auto& [g, t] : fx.recording()->grilles) editeur += "grille " + std::to_string(g) + ' ' + t + '\n';
    return {p.str(), m.str(), editeur};
}

class TembrixCoteUI : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
    }
    std::unique_ptr<Observe> Instance() {
        auto fx = std::make_unique<Observe>(hostCallback);
        fx->idleTimer().fireNow();  // the construction's reprogramming
        fx->recording();
        // The editor has seen every widget once, as when a window opens.
        fx->ReprogrammationGUI();
        return fx;
    }
    // The tick that follows a load or a restore: the UI side's reprogramming.
    static void Tick(Observe& fx) {
        fx.idleTimer().fireNow();
        ASSERT_EQ(fx.reprogramPending, 0);
    }
    void Note(const std::string& cas, Observe& fx) { releve.Note(cas, Releve(fx)); }
    TempFolder prefs;
    ReleveCoteUI releve;
};

// The page shown, the selection modes, a selection and a zone other than A vary from case
// to case, so that what the reprogramming resets and what it derives from the page shows.
void Varie(Observe& fx, int n) {
    ParamProgramme_1_0& z = fx.ZoneActive();
    z.selectChoixSettings = 0.125f + 0.25f * static_cast<float>(n % 4);
    z.selectAllMode = n % 3 == 0 ? 1.0f : 0.0f;
    z.selectEvenMode = n % 3 == 1 ? 1.0f : 0.0f;
    for (int m = 0; m < 3; ++m) fx.selectionLocator[m][n % 16] = 1;
}

TEST_F(TembrixCoteUI, PresetsAndStatesLeaveTheUISideAsTheyAlwaysHave) {
    auto fx = Instance();
    auto restaure = Instance();
    const int nombre = fx->nombrePresets;
    ASSERT_GT(nombre, 20);
    for (int n = 0; n < nombre; ++n) {
        SCOPED_TRACE(n);
        // As the editor and the host call: under the UI lock.
        std::unique_lock<qsys::UiLock> verrou(fx->uiLock());
        Varie(*fx, n);
        ASSERT_EQ(fx->LecturePreset(n), 0);
        fx->MiseAJourIndexCourant(n);
        fx->ReprogrammationSynchrone();
        Note("preset " + std::to_string(n), *fx);

        // Its state, with a few words a user's state may hold, into the other instance.
        ParamProgramme_1_0& z = fx->ZoneActive();
        if (n % 5 == 1) {
            // An inactive locator with its ends crossed.
            z.masques[n % 3].locatorActive[n % 16] = 0.0f;
            z.masques[n % 3].locatorOn[n % 16] = 0.75f;
            z.masques[n % 3].locatorOff[n % 16] = 0.25f;
        }
        if (n % 4 == 2) z.masques[1].choixMesure = 0.6f;
        void* data = nullptr;
        const int taille = fx->getChunk(&data);
        std::vector<char> bloc(static_cast<const char*>(data), static_cast<const char*>(data) + taille);
        if (n % 6 == 3) {
            // Zone B, by a selector word between the two.
            const float b = 0.7f;
            std::memcpy(bloc.data() + offsetof(ZoneChunk_1_0, zoneSelector), &b, sizeof b);
        }
        verrou.unlock();
        {
            const std::lock_guard<qsys::UiLock> garde(restaure->uiLock());
            Varie(*restaure, n + 1);
            ASSERT_EQ(restaure->setChunk(bloc.data(), taille), 0);
        }
        const std::vector<std::string> restauree = Releve(*restaure);
        Note("chunk " + std::to_string(n) + " restored", *restaure);
        Tick(*restaure);
        Note("chunk " + std::to_string(n) + " after tick", *restaure);
        // A restore takes the UI side whole: the tick after it changes nothing there.
        EXPECT_EQ(Releve(*restaure), restauree);
    }

    releve.Compare(std::string(TEMBRIX_SOURCE_DIR) + "/tests/Tembrix/cote_ui_reference.txt",
                   std::string(QUARVIN_TEST_BUILD_DIR) + "/tembrix_cote_ui.txt");
}

}  // namespace
