// Tembrix's editor: the window a host opens on the effect. The bundle's entry installs it in
// the effect, which keeps it for its whole life; each open builds the whole window anew
// (the frame, the four pages, the dialogs, the main window, the value pop-up) and each
// close lets it go. The effect reaches it through its refresh interface (CTembrixEditeur);
// it reaches the effect through CTembrixFonctions only, by its adapter CTembrixInterface,
// and builds every widget through its hub CTembrixInterfaceGUI.
//
// What both editors do alike is the shared base's (classesGraphiques36/editeur/); here are
// Tembrix's own: its numbers, its four pages and their mask grids, its modulation menus, its
// mask-preset and MIDI-preset menus and the new-preset initialisation dialog they open.
//
// The files: TembrixEdit.cpp the window's own life, grids and refreshes; TembrixEditPages.cpp
// the main window and the pages; TembrixEditMenus.cpp the partial-preset menus and the
// initialisation dialog; TembrixEditDispatch.cpp what its own controls do.
#pragma once

#include "Tembrix/TembrixEditeur.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/editeur/EditeurProduit.h"
#include "classesGraphiques36/editeur/Pose.h"
#include "interface/FonctionsVST.h"

namespace tembrix {

class TembrixEdit : public qediteur::CEditeurProduit<CTembrixFonctions, CTembrixInterface, CTembrixInterfaceGUI>, public CTembrixEditeur {
public:
    // effect: the effect the host knows; fonctions: the same effect, as the editor uses it.
    TembrixEdit(vst2::AudioEffect* effect, CTembrixFonctions* fonctions);
    ~TembrixEdit() override;

    // The page a host asks for (0 Overview, 1 Filter, 2 Pan/Level, 3 Advanced), chosen as
    // the page switch chooses it: through the page parameter (95).
    std::vector<std::string> editorPages() const override { return {"Overview", "Filter", "Pan/Level", "Advanced"}; }
    void showEditorPage(int page) override;
    void SelectionAffichageSettings(float value) override;

    // The mask grids' refreshes (any thread).
    void MiseAJourGrid(int mask, int bars, int subdivisions, double beatsPerBar, int snap) override;
    void ZoomGrid(int mask, float zoom, float offset) override;
    void MiseAJourTempsGrid(int mask, float position, float value) override;

    // The mask-preset and MIDI-preset menus (TembrixEditMenus.cpp).
    void MiseAjourMenuPresetSequencer() override;
    void MiseAjourMenuPresetMidi() override;
    void CheckMenuSequencer() override;
    void CheckMenuMidi() override;
    void ConstructionMenuPresetsSequencer();
    void ConstructionMenuPresetsMidi();
    void EffacementMenuPresetsSequencer();
    void EffacementMenuPresetsMidi();
    void ConstructionChoixInitNouveauPreset();

    // The main window and the pages (TembrixEditPages.cpp).
    void ConstructionFilterGrid();
    void ConstructionPanLevGrid();
    void ConstructionAdvancedGrid();
    void ConstructionOverviewGrid();
    void InitChoixDestination(int x, int y, int tag, CViewContainer* container);

    // The numbers of Tembrix's shared controls.
    static const qediteur::NumerosEditeur kNumeros;

protected:
    void ConstructionPages() override;
    void ConstructionDialoguesPropres() override { ConstructionChoixInitNouveauPreset(); }
    void OpenWithFull() override;
    void PoussesOuverture() override;
    void FermeturePropre() override;
    bool ValeurPropre(CControl* control, int tag, float value) override;
    void AppliqueValeur(int index, float value) override;
    void FermeDialoguesPropres() override;
    void OublieDemandesPropres() override;
    void ConfirmationPropre() override;
    void ReconstructionsPropres() override;
    void TraiteDemandesPropres(int demandes) override;
    void AppliqueZoom(int mask, float zoom, float offset) override;
    void AppliqueMesure(int mask, int bars, int subdivisions, double beatsPerBar, int snap) override;
    void AppliqueTempsGrid(int mask, float position, float value) override;

    // The mask grids: the Filter, Pan/Level and Advanced pages' (masks 0, 1, 2), and the
    // Overview page's three.
    CAffichageGrid* grillePage_[3] = {nullptr, nullptr, nullptr};
    CAffichageGrid* grilleOverview_[3] = {nullptr, nullptr, nullptr};

    // The pages, in the order Filter, Pan/Level, Advanced, Overview.
    enum Page { kPageFilter = 0, kPagePanLev = 1, kPageAdvanced = 2, kPageOverview = 3, kNombrePages = 4 };
    Panneau pages_[kNombrePages];

    CChoix* menuSequencer_[3] = {nullptr, nullptr, nullptr};  // 509, 510, 511
    CChoix* menuMidi_ = nullptr;                               // 512

    // The new-preset initialisation dialog, its lines (why a new preset was not saved) and
    // what it finishes.
    Panneau choixInit_;
    CAfficheTexte* texteChoixInit_[2] = {nullptr, nullptr};
    int nouveauPresetSequencer_ = 0;
    int nouveauPresetMidi_ = 0;
    // The partial-preset deletes waiting for their confirmation, and the menu that asked.
    int attenteEffaceSequencer_ = 0, attenteEffaceMidi_ = 0;
    int tagMenuSequencer_ = 0;

    // Menus rebuilt at the next idle call.
    int reconstruitSequencer_ = 0;
    int reconstruitMidi_ = 0;

    // Kept by the page builders.
    CControl* padStereo_ = nullptr;  // 519
    CControl* padNote_ = nullptr;    // 524

    // A grid page (kPageFilter, kPagePanLev or kPageAdvanced): its container, kept in
    // pages_, with its grid and the upper half's controls; null without a frame or hub.
    CViewContainer* ConstructionPageMasque(int page);
    // A Poseur in `conteneur` that builds Tembrix's modulation menus too.
    qediteur::Poseur PoseurDans(CViewContainer* conteneur);
    // The partial-preset menus (509, 510, 511 the masks', 512 the MIDI one): an entry chosen.
    void CommandePartiel(int tag, int entree);
    // The mask of a mask-preset menu: 509 0, 510 1, any other 2.
    static int MasqueDuMenu(int tag) { return tag == 509 ? 0 : tag == 510 ? 1 : 2; }

private:
    enum Demande : int {
        kDemandeCheckSequencer = kDemandePremierePropre << 0,
        kDemandeCheckMidi = kDemandePremierePropre << 1,
        kDemandeMenuSequencer = kDemandePremierePropre << 2,
        kDemandeMenuMidi = kDemandePremierePropre << 3,
    };
};

}  // namespace tembrix
