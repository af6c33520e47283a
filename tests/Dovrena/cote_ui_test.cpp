// The UI side after a reprogramming: every factory preset loaded, and the state of each
// restored into another instance, leave the same UI side as they always have. What is
// compared, case by case: every parameter as the host reads it back, the whole chunk,
// what the effect keeps beside the zone (the previous bar choice and sync, the locators'
// copies, order and selection, the grid's snap, the option mirrors) and what an editor
// shows at the end (each widget's last value and skin, the settings page, the grid and
// its zoom).
//
// The reference is cote_ui_reference.txt beside this file (see tests/support/releve_cote_ui.h).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "tests/support/releve_cote_ui.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

namespace idx = dovrena::dovrenaidx;

// Dovrena's editor adds its grid and zoom.
class EditeurDovrena : public EditeurFinal<dovrena::CDovrenaEditeur> {
public:
    using EditeurFinal::EditeurFinal;
    std::string grille, zoom;
    void MiseAJourGrid(int bars, int subdivisions, double beats, int snap) override {
        grille =
            std::to_string(bars) + ' ' + std::to_string(subdivisions) + ' ' + Exact(beats) + ' ' + std::to_string(snap);
    }
    void ZoomGrid(float z, float offset) override { zoom = Exact(z) + ' ' + Exact(offset); }
};

class Observe : public dovrena::CDovrena {
public:
    using CDovrena::bpmExact;
    using CDovrena::CDovrena;
    using CDovrena::parametres;
    using CDovrena::presets;
    using CDovrena::reprogramPending;
    using CDovrena::tempoEnBpm;
    EditeurDovrena* ed = nullptr;
};

// The three parts of a case, each as text: the parameters and the chunk, the members,
// the editor.
std::vector<std::string> Releve(Observe& fx) {
    std::ostringstream p;
    for (int i = 0; i < idx::kNombreIndices; ++i) p << i << ' ' << Exact(fx.getParameter(i)) << '\n';
    void* data = nullptr;
    const int n = fx.getChunk(&data);
    p << TexteChunk<dovrena::ZoneChunk_1_0>(data, n);

    const dovrena::CParametresDovrena& q = fx.parametres;
    std::ostringstream m;
    m << "snap " << q.snapOn << ' ' << Exact(q.snapStep) << " tempo " << q.tempoEnBpm << ' ' << fx.tempoEnBpm << ' '
      << fx.bpmExact << '\n';
    m << "precedents " << Exact(q.mesurePrecedente) << ' ' << Exact(q.synchroPrecedente) << '\n';
    for (int j = 0; j < 16; ++j) {
        m << ' ' << q.selection[j] << '/' << q.ordre[j] << '/' << Exact(q.startCopie[j]) << '/' << Exact(q.onCopie[j]);
    }
    m << "\nmiroirs";
    for (int i = idx::GUI_FOLLOW_PRESET; i <= idx::DUAL_KNOB_QUARVIN; ++i) m << ' ' << q.Miroir(i);
    m << '\n';

    return {p.str(), m.str(), fx.ed->Texte() + "grille " + fx.ed->grille + "\nzoom " + fx.ed->zoom + '\n'};
}

class DovrenaCoteUI : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
    }
    std::unique_ptr<Observe> Instance() {
        auto fx = std::make_unique<Observe>(hostCallback);
        EXPECT_TRUE(fx->Pret());
        fx->idleTimer().fireNow();  // the first program
        fx->ed = new EditeurDovrena(fx.get());
        fx->InstalleEditeur(fx->ed);
        // The editor has seen every widget once, as when a window opens.
        fx->ReprogrammationGUI();
        return fx;
    }
    void Note(const std::string& cas, Observe& fx) { releve.Note(cas, Releve(fx)); }
    TempFolder prefs;
    ReleveCoteUI releve;
};

// The page shown, the selection modes and a selection vary from case to case, so that
// what the reprogramming resets shows.
void Varie(Observe& fx, int n) {
    dovrena::ParamProgramme_1_0& z = fx.ZoneActive();
    z.selectChoixSettings = 0.125f + 0.25f * static_cast<float>(n % 4);
    z.selectAllMode = n % 3 == 0 ? 1.0f : 0.0f;
    z.selectEvenMode = n % 3 == 1 ? 1.0f : 0.0f;
    fx.parametres.selection[n % 16] = 1;
}

TEST_F(DovrenaCoteUI, PresetsAndStatesLeaveTheUISideAsTheyAlwaysHave) {
    auto fx = Instance();
    auto restaure = Instance();
    const int nombre = fx->presets.nombrePresets;
    ASSERT_GT(nombre, 10);
    for (int n = 0; n < nombre; ++n) {
        SCOPED_TRACE(n);
        // As the editor and the host call: under the UI lock.
        std::unique_lock<qsys::UiLock> verrou(fx->uiLock());
        Varie(*fx, n);
        ASSERT_EQ(fx->presets.LecturePreset(n), 0);
        fx->presets.MiseAJourIndexCourant(n);
        fx->ReprogrammationSynchrone();
        Note("preset " + std::to_string(n), *fx);

        // Its state, with a few words a user's state may hold, into the other instance.
        dovrena::ParamProgramme_1_0& z = fx->ZoneActive();
        if (n % 5 == 1) {
            // An inactive locator with its ends crossed.
            z.channel[0].locatorActif[0][n % 16] = 0.0f;
            z.channel[0].locatorOn[0][n % 16] = 0.75f;
            z.channel[0].locatorOff[0][n % 16] = 0.25f;
        }
        if (n % 4 == 2) z.choixMesure = 0.6f;
        if (n % 3 == 0) fx->Chunk()->freqAsBpm = 1.0f - fx->Chunk()->freqAsBpm;
        void* data = nullptr;
        const int taille = fx->getChunk(&data);
        std::vector<char> bloc(static_cast<const char*>(data), static_cast<const char*>(data) + taille);
        verrou.unlock();
        {
            const std::lock_guard<qsys::UiLock> garde(restaure->uiLock());
            Varie(*restaure, n + 1);
            ASSERT_EQ(restaure->setChunk(bloc.data(), taille), 0);
        }
        Note("chunk " + std::to_string(n) + " restored", *restaure);
        restaure->idleTimer().fireNow();
        ASSERT_EQ(restaure->reprogramPending, 0);
        Note("chunk " + std::to_string(n) + " after tick", *restaure);
    }
    releve.Compare(std::string(DOVRENA_TEST_DIR) + "/cote_ui_reference.txt",
                   std::string(QUARVIN_TEST_BUILD_DIR) + "/dovrena_cote_ui.txt");
}

}  // namespace
