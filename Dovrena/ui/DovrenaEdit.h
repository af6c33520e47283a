// Dovrena's editor: the window a host opens on the effect. The bundle's entry installs it in
// the effect, which keeps it for its whole life; each open builds the whole window anew
// (the frame, the pages, the dialogs, the main window, the value pop-up) and each close
// lets it go. The effect reaches it through its refresh interface (CDovrenaEditeur); it
// reaches the effect through CDovrenaFonctions only, by its adapter CDovrenaInterface, and
// builds every widget through its hub CDovrenaInterfaceGUI.
//
// What both editors do alike is the shared base's (classesGraphiques36/editeur/); here are
// Dovrena's own: its numbers, its three pages chosen by thirds of the page value (Grid,
// LFO, Time) and a fourth built and never shown (Env), its one mask grid, the modulation
// destination menus of the Time page and the fixed-tempo field.
//
// The files: DovrenaEdit.cpp the window's own life, grid, refreshes and controls;
// DovrenaEditPages.cpp the main window and the pages.
#pragma once

#include "Dovrena/DovrenaEditeur.h"
#include "Dovrena/ui/DovrenaInterface.h"
#include "Dovrena/ui/DovrenaInterfaceGUI.h"
#include "classesGraphiques36/editeur/EditeurProduit.h"
#include "interface/FonctionsVST.h"

namespace dovrena {

// The destination menus' entries (the Time page's 58 to 61) and the value each stores: -1
// for a separator.
inline constexpr int kEntreesDestination = 15;
extern const char* const sTableMenuDestination[kEntreesDestination];
extern const float sTableMenuDestinationIndirection[kEntreesDestination];

class DovrenaEdit : public qediteur::CEditeurProduit<CDovrenaFonctions, CDovrenaInterface, CDovrenaInterfaceGUI>, public CDovrenaEditeur {
public:
    // effect: the effect the host knows; fonctions: the same effect, as the editor uses it.
    DovrenaEdit(vst2::AudioEffect* effect, CDovrenaFonctions* fonctions);
    ~DovrenaEdit() override;

    // The page a host asks for (0 Grid, 1 LFO, 2 Time), chosen as the page tabs choose it:
    // through the page parameter (50).
    std::vector<std::string> editorPages() const override { return {"Grid", "LFO", "Time"}; }
    void showEditorPage(int page) override;
    // The page value's third: below 1/3 the Grid page, then LFO, from 2/3 Time.
    void SelectionAffichageSettings(float value) override;

    // The host's edits of a host parameter, and of the linked setting's other side with it
    // while the sides are linked.
    void beginEdit(long index) override;
    void endEdit(long index) override;

    // The mask grid's refreshes (any thread).
    void MiseAJourGrid(int bars, int subdivisions, double beatsPerBar, int snap) override;
    void ZoomGrid(float zoom, float offset) override;
    void MiseAJourTempsGrid(float position, float value) override;

    // The main window and the pages (DovrenaEditPages.cpp).
    void ConstructionGrid();
    void ConstructionLFO();
    void ConstructionEnv();
    void ConstructionTime();

    // The numbers of Dovrena's shared controls.
    static const qediteur::NumerosEditeur kNumeros;
    // The menu position that shows a destination value: the first entry that stores it,
    // 0 ("None") when none does.
    static int PositionDestination(float value);

protected:
    void ConstructionPages() override;
    void OpenWithFull() override;
    void PoussesOuverture() override;
    void FermeturePropre() override;
    bool ValeurPropre(CControl* control, int tag, float value) override;
    void AppliqueValeur(int index, float value) override;
    void AppliqueZoom(int grille, float zoom, float offset) override;
    void AppliqueMesure(int grille, int bars, int subdivisions, double beatsPerBar, int snap) override;
    void AppliqueTempsGrid(int grille, float position, float value) override;

    // The mask grid (368).
    CAffichageGrid* grille_ = nullptr;

    // Per host parameter: the edits of it under way that began an edit of another, and which.
    struct Entraine {
        int edits = 0;
        long autre = -1;
    };
    static constexpr int kParametresHote = 50;
    Entraine entraines_[kParametresHote];

    // The pages, in the order Grid, Time, LFO, Env.
    enum Page { kPageGrid = 0, kPageTime = 1, kPageLFO = 2, kPageEnv = 3, kNombrePages = 4 };
    Panneau pages_[kNombrePages];

    // A page: its container at the pages' place, kept in pages_; null without a frame or hub.
    CViewContainer* ConstructionPage(int page, int bitmap);
};

}  // namespace dovrena
