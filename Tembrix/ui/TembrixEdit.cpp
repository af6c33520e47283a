/*
 * Keeps Tembrix's editor window in step with the effect: it registers its own panels, dialog and
 * grid pages with the shared base, chooses pages through the page parameter, turns modulation-menu
 * codes into menu positions and rebuilds preset menus when their flags are set. The grid refreshes
 * check the mask and pass it to the base's Mesure, Zoom and TempsGrid. The Applique methods are
 * the ones that touch widgets, and each one returns while no frame exists.
 */
#include "Tembrix/ui/TembrixEdit.h"

#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "Tembrix/ui/TembrixMenusModulation.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "platform/gui/frame.h"

namespace tembrix {

const qediteur::NumerosEditeur TembrixEdit::kNumeros = {
    .nombreIndices = 578,
    .parametrePage = 95,
    .tagPopUp = 502,
    .dernierIndexPopUp = 67,
    .popUpOn = 379,
    .popUpOver = 380,
    .popUpNom = 381,
    .menuOptions = 484,
    .menuMisc = 485,
    .menuDisplay = 486,
    .optMolette = 376,
    .optGuiSuit = 377,
    .optNiveauSuit = 378,
    .optBPM = 382,
    .optConcentrique = 383,
    .optRafraichissement = 384,
    .triSousGroupes = 385,
    .menuBanque = 390,
    .menuPresets = 391,
    .kickCopieZone = 453,
    .parametreZone = 374,
    .premierTagGroupe = 615,
    .maxGroupes = 615,
    .kickCree = 455,
    .kickSauve = 454,
    .kickNouveau = 456,
    .champNomPreset = 459,
    .listes = {467, 468, 469, 470, 471, 472},
    .textesInfo = {481, 482},
    .champNom = 466,
    .kickConfirme = 496,
    .kickAnnule = 490,
    .kickFerme = 487,
    .texteAbout = 498,
    .switchHelp = 501,
    .midiChamp = 505,
    .midiAffichage = 507,
    .midiSwitch = 506,
    .midiMenu = 508,
    .nombreParametresHote = 95,
};

namespace {

// The page each quarter of the page parameter shows.
constexpr int kPageDuQuart[4] = {3 /*Overview*/, 0 /*Filter*/, 1 /*Pan/Level*/, 2 /*Advanced*/};

}  // namespace

TembrixEdit::TembrixEdit(vst2::AudioEffect* effect, CTembrixFonctions* fonctions)
    : CEditeurProduit(effect, fonctions, kNumeros) {
    // The slots of pages_ and choixInit_ are registered here, before any open. The builders fill
    // them in place, so the base sees each new container.
    for (Panneau& page : pages_) panneauxPropres_.push_back(&page);
    panneauxPropres_.push_back(&choixInit_);
    dialoguesPropres_.push_back(&choixInit_);
    // Each grid page is paired with the address of its slot in grillePage_, not the grid itself,
    // so the pair reaches whichever grid the latest open built.
    for (int p : {kPageFilter, kPagePanLev, kPageAdvanced}) pagesSurvol_.push_back({&pages_[p], &grillePage_[p]});
}

TembrixEdit::~TembrixEdit() {
    // The base's close runs only while a window is open.
    if (frame) close();
}

void TembrixEdit::ConstructionPages() {
    ConstructionFilterGrid();
    ConstructionPanLevGrid();
    ConstructionAdvancedGrid();
    ConstructionOverviewGrid();
}

void TembrixEdit::PoussesOuverture() {
    // Right after an open, both preset menus are rebuilt and a refresh is flagged.
    reconstruitSequencer_ = reconstruitMidi_ = 1;
    rafraichissement_ = 1;
}

void TembrixEdit::FermeturePropre() {
    // The widgets are rebuilt at every open. Nulling them makes the null checks in the Applique
    // methods skip them until then.
    for (auto& g : grillePage_) g = nullptr;
    for (auto& g : grilleOverview_) g = nullptr;
    for (auto& m : menuSequencer_) m = nullptr;
    menuMidi_ = nullptr;
    padStereo_ = padNote_ = nullptr;
    for (auto& t : texteChoixInit_) t = nullptr;
    // Pending deletes and new-preset choices are dropped so an answer cannot outlive the window
    // that asked.
    attenteEffaceSequencer_ = attenteEffaceMidi_ = 0;
    nouveauPresetSequencer_ = nouveauPresetMidi_ = 0;
}

void TembrixEdit::showEditorPage(int page) {
    if (!adaptateur() || page < 0 || page >= kNombrePages) return;
    // The value is the centre of the page's quarter. For example, page 1 (Filter) gives 3/8 =
    // 0.375, which is quarter 1, and kPageDuQuart[1] is kPageFilter.
    adaptateur()->setParameterAutomated(kNumeros.parametrePage, static_cast<float>(2 * page + 1) / 8.0f);
}

void TembrixEdit::SelectionAffichageSettings(float value) {
    // A value on a boundary goes to the upper quarter, so 0.5 falls in quarter 2.
    const int quart = value < 0.25f ? 0 : value < 0.5f ? 1 : value < 0.75f ? 2 : 3;
    const int montree = kPageDuQuart[quart];
    // Every other page is hidden first, so only one page is ever shown.
    for (int p = 0; p < kNombrePages; ++p)
        if (p != montree) Cache(pages_[p]);
    MontrePage(pages_[montree]);
}

void TembrixEdit::AppliqueValeur(int index, float value) {
    CTembrixInterfaceGUI* h = hub();
    if (!frame || !h) return;
    if (EstMenuSource(index)) {
        // The parameter holds a source code, and the menu shows that code's entry position.
        h->MiseAjourComposantGraphique(index, static_cast<float>(PositionSource(value)));
        return;
    }
    if (EstMenuModulation(index)) {
        PositionDestination position{};
        // A code of no table leaves the menu as it is.
        if (TrouvePositionDestination(value, position))
            h->MiseAJourMenuSousMenu(index, static_cast<float>(position.sousMenu), static_cast<float>(position.entree));
        return;
    }
    // Anything that is not a modulation menu goes to the shared handling.
    CEditeurQuarvin::AppliqueValeur(index, value);
}

// The bits come from Differe when a request arrived off the window thread.
void TembrixEdit::TraiteDemandesPropres(int demandes) {
    if (demandes & kDemandeMenuSequencer) reconstruitSequencer_ = 1;
    if (demandes & kDemandeMenuMidi) reconstruitMidi_ = 1;
    if (demandes & kDemandeCheckSequencer) CheckMenuSequencer();
    if (demandes & kDemandeCheckMidi) CheckMenuMidi();
}

void TembrixEdit::ReconstructionsPropres() {
    if (reconstruitSequencer_) {
        // Each flag is cleared before its rebuild runs.
        reconstruitSequencer_ = 0;
        ConstructionMenuPresetsSequencer();
    }
    if (reconstruitMidi_) {
        reconstruitMidi_ = 0;
        ConstructionMenuPresetsMidi();
    }
}

// ---------------------------------------------------------------------------------
// The mask grids: a page's grid of mask 0, 1 or 2 and the Overview's grid of that mask;
// mask 3 for a zoom is the Overview's three grids.

void TembrixEdit::ZoomGrid(int mask, float zoom, float offset) { Zoom(mask, zoom, offset); }

void TembrixEdit::AppliqueZoom(int mask, float zoom, float offset) {
    if (!frame) return;
    // For a zoom, masks 0 to 2 reach only their page's grid, mask 3 reaches all three Overview
    // grids, and any other mask does nothing.
    if (mask >= 0 && mask < 3) {
        if (grillePage_[mask]) grillePage_[mask]->setZoom(zoom, offset);
    } else if (mask == 3) {
        for (CAffichageGrid* g : grilleOverview_)
            if (g) g->setZoom(zoom, offset);
    }
}

void TembrixEdit::MiseAJourGrid(int mask, int bars, int subdivisions, double beatsPerBar, int snap) {
    // Unlike a zoom, a bar layout takes only masks 0 to 2.
    if (mask < 0 || mask >= 3) return;
    Mesure(mask, bars, subdivisions, beatsPerBar, snap);
}

void TembrixEdit::AppliqueMesure(int mask, int bars, int subdivisions, double beatsPerBar, int snap) {
    if (!frame || mask < 0 || mask >= 3) return;
    // The page's grid and the Overview grid of the same mask get the same bar layout.
    for (CAffichageGrid* g : {grillePage_[mask], grilleOverview_[mask]})
        if (g) g->SetMesure(bars, subdivisions, beatsPerBar, snap);
}

void TembrixEdit::MiseAJourTempsGrid(int mask, float position, float value) {
    if (mask < 0 || mask >= 3) return;
    TempsGrid(mask, position, value);
}

void TembrixEdit::AppliqueTempsGrid(int mask, float position, float value) {
    if (!frame || mask < 0 || mask >= 3) return;
    // The playing position is drawn on both grids of the mask.
    for (CAffichageGrid* g : {grillePage_[mask], grilleOverview_[mask]})
        if (g) g->MajPositionCourante(position, value);
}

}  // namespace tembrix
