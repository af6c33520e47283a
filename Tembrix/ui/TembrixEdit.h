// Tembrix's editor: the window a host opens on the effect. The bundle's entry installs it in
// the effect, which keeps it for its whole life; each open builds the whole window anew
// (the frame, the four pages, the dialogs, the main window, the value pop-up) and each
// close lets it go. The effect reaches it through its refresh interface (CTembrixEditeur);
// it reaches the effect through CTembrixFonctions only, by its adapter CTembrixInterface,
// and builds every widget through its hub CTembrixInterfaceGUI.
//
// The files: TembrixEdit.cpp the window's life, its idle work and the refreshes;
// TembrixEditPages.cpp the main window and the pages; TembrixEditDialogues.cpp the panels;
// TembrixEditMenus.cpp the menus; TembrixEditDispatch.cpp what every control does.
#pragma once

#include "Tembrix/TembrixEditeur.h"
#include "interface/FonctionsVST.h"
#include "platform/gui/aeffguieditor.h"
#include "platform/gui/controls.h"

class CAffichageGrid;
class CBitmap;
class CChoix;
class CPopUp;
class CView;
class CViewContainer;

namespace tembrix {

class CTembrixInterface;
class CTembrixInterfaceGUI;

class TembrixEdit : public AEffGUIEditor, public CTembrixEditeur, public CControlListener {
public:
    // effect: the effect the host knows; fonctions: the same effect, as the editor uses it.
    TembrixEdit(vst2::AudioEffect* effect, CTembrixFonctions* fonctions);
    ~TembrixEdit() override;

    // ------------------------------------------------------------------------------
    // The host's side (TembrixEdit.cpp).
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onWheel(float distance) override;
    void draw(vst2::ERect* rect) override;
    int mouse(int x, int y);
    void SetCocoaMode(int mode);
    void* getWindowsPtr() const { return systemWindow; }

    // The old editor entries the effect hands on.
    vst2::VstIntPtr EntreeEditeur(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                  float opt) override;

    // ------------------------------------------------------------------------------
    // The effect's refreshes (TembrixEdit.cpp). They may come on any thread: what comes on
    // another thread than the window's reaches the widgets at the next idle call.
    int MustUpdateComposants() override;
    void setDurty() override;
    void MiseAjourComposantGraphique(int index, float value) override;
    void ChangementTypeComposant(int tag, int type) override;
    void MiseAJourSettings(float value) override;
    void OpenCloseFenetreMIDI(int open, int index) override;
    void MiseAJourGrid(int mask, int bars, int subdivisions, double beatsPerBar, int snap) override;
    void ZoomGrid(int mask, float zoom, float offset) override;
    void MiseAJourTempsGrid(int mask, float position, float value) override;

    void SelectionAffichageSettings(float value);
    void AddRemoveComposant(int tag, int show);
    int GetIndexVST(int x, int y);
    int GetViewIndexVST(CView* view, int x, int y);
    int IsMouseInContainer(CPoint point, int* left, int* top, CViewContainer* container);
    void SetPositionPopUp(int index, int withName, int mode);
    int IsFenetreOuverte() const { return dialogueOuvert_; }

    // ------------------------------------------------------------------------------
    // Menus (TembrixEditMenus.cpp).
    void MiseAjourMenuPreset() override;
    void MiseAjourMenuPresetSequencer() override;
    void MiseAjourMenuPresetMidi() override;
    void MiseAJourInfoPresets() override;
    void CheckMenuGroupe2() override;
    void CheckMenuSequencer() override;
    void CheckMenuMidi() override;
    void CheckMenuOption();
    void ConstructionMenuOption();
    void ConstructionMenuGroupe1();
    void ConstructionMenuGroupe2();
    void RemoveAllMenuGroupe2() {}
    void ConstructionMenuPresets();
    void ConstructionMenuPresetsSequencer();
    void ConstructionMenuPresetsMidi();
    void EffacementMenuPresets();
    void EffacementMenuPresetsSequencer();
    void EffacementMenuPresetsMidi();

    // ------------------------------------------------------------------------------
    // Controls (TembrixEditDispatch.cpp).
    void valueChanged(CControl* control) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
    void FermetureDialogueOuverts();
    static int checkName(const char* text, int len);
    static int checkNumMIDI(const char* text, int len);
    static void CheckNomFichier(const char* path, char* name);
    int OpenDialogBox(char* path, bool open);

    // ------------------------------------------------------------------------------
    // The main window and the pages (TembrixEditPages.cpp).
    void OpenWithFull();
    void ConstructionFilterGrid();
    void ConstructionPanLevGrid();
    void ConstructionAdvancedGrid();
    void ConstructionOverviewGrid();
    void InitChoixDestination(int x, int y, int tag, CViewContainer* container);
    static int TX(int x) { return x; }
    static int TY(int y) { return y; }
    static int gestionFullReduced(int number) { return number; }

    // ------------------------------------------------------------------------------
    // The panels (TembrixEditDialogues.cpp).
    void ConstructionSaisieInformation();
    void ConstructionHelp();
    void ConstructionAbout();
    void ConstructionChoixInitNouveauPreset();
    void ConstructionEditNom();
    void ConstructionEditRename();
    void ConstructionConfirmationDeletePreset();
    void ConstructionConfirmationDeleteBank();
    void ConstructionMIDI2();

    // The text buffers every instance shares: a field's text or a chosen path, and the
    // file name cut from that path.
    static constexpr int kTailleNom = 256;
    static char sNouveauNom[kTailleNom];
    static char sNouveauNom2[kTailleNom];

    // For tests: what the window holds now.
    CTembrixInterface* adaptateur() const { return adaptateur_; }
    CTembrixInterfaceGUI* hub() const { return hub_; }
    bool fenetreOuverte() const { return fenetreOuverte_ != 0; }

protected:
    CTembrixFonctions* fonctions_;

    // A dialog or page: its container and whether it is a child of the frame now.
    struct Panneau {
        int montre = 0;
        CViewContainer* conteneur = nullptr;
    };

    int fenetreOuverte_ = 0;
    CTembrixInterface* adaptateur_ = nullptr;  // owned
    CTembrixInterfaceGUI* hub_ = nullptr;      // owned
    CBitmap* fond_ = nullptr;                  // bitmap 10000, the cache's

    // The mask grids: the Filter, Pan/Level and Advanced pages' (masks 0, 1, 2), and the
    // Overview page's three.
    CAffichageGrid* grillePage_[3] = {nullptr, nullptr, nullptr};
    CAffichageGrid* grilleOverview_[3] = {nullptr, nullptr, nullptr};

    int edition_ = 0;          // a control is being dragged
    int rafraichissement_ = 0;  // the full refresh the effect's next idle work makes

    // The pages, in the order Filter, Pan/Level, Advanced, Overview.
    enum Page { kPageFilter = 0, kPagePanLev = 1, kPageAdvanced = 2, kPageOverview = 3, kNombrePages = 4 };
    Panneau pages_[kNombrePages];

    CChoix* menuBanque_ = nullptr;         // 390
    CChoix* menuPresets_ = nullptr;        // 391
    CChoix* menuSequencer_[3] = {nullptr, nullptr, nullptr};  // 509, 510, 511
    CChoix* menuMidi_ = nullptr;           // 512

    // The new-preset initialisation dialog and what it finishes.
    Panneau choixInit_;
    int nouveauPresetSequencer_ = 0;
    int nouveauPresetMidi_ = 0;

    // Menus rebuilt at the next idle call.
    int reconstruitSequencer_ = 0;
    int reconstruitMidi_ = 0;
    int reconstruitPresets_ = 0;
    int reconstruitBanque_ = 0;

    // The information dialog's list menus: author 468, bank 467, type 470, style 469,
    // feeling 471, project 472.
    CChoix* menuAuteur_ = nullptr;
    CChoix* menuBanqueInfo_ = nullptr;
    CChoix* menuType_ = nullptr;
    CChoix* menuStyle_ = nullptr;
    CChoix* menuFeeling_ = nullptr;
    CChoix* menuProjet_ = nullptr;

    CChoix* menuOptions_ = nullptr;  // 484

    // Kept by the page and panel builders.
    CControl* padStereo_ = nullptr;  // 519
    CControl* padNote_ = nullptr;    // 524
    // A grid page (kPageFilter, kPagePanLev or kPageAdvanced): its container, kept in
    // pages_, with its grid and the upper half's controls; null without a frame or hub.
    CViewContainer* ConstructionPageMasque(int page);
    // A panel: its container, the size of bitmap `bitmap`, centred across the window at
    // height y0, kept in `panneau` (detached); null without a frame or hub.
    CViewContainer* ConstructionPanneau(Panneau& panneau, int bitmap, int y0);

    // The panels.
    Panneau information_;
    Panneau about_;
    Panneau help_;
    Panneau editNom_;
    int attenteAuteur_ = 0, attenteBanque_ = 0, attenteType_ = 0, attenteStyle_ = 0, attenteFeeling_ = 0,
        attenteProjet_ = 0;
    int nomEntre_ = 0;
    Panneau editRename_;
    int attenteRenommeGroupe_ = 0;
    Panneau confirmationPreset_;
    int attenteEffacePreset_ = 0, attenteEffaceSequencer_ = 0, attenteEffaceMidi_ = 0;
    int tagMenuSequencer_ = 0;
    Panneau confirmationBanque_;
    int attenteEffaceBanque_ = 0;

    // The origin of the container the last hit test found.
    int origineX_ = 0, origineY_ = 0;

    // The MIDI assignment panel.
    Panneau midi_;
    int midiSurDemande_ = 0;
    int midiX_ = 0, midiY_ = 0;
    int survolMenuMidi_ = 0;  // the pointer is over its parameter menu (508)

    // The value pop-up (502).
    CPopUp* popUp_ = nullptr;
    CView* parentPopUp_ = nullptr;
    int popUpMontre_ = 0;
    int dernierIndexSurvole_ = -1;
    int popUpX_ = 0, popUpY_ = 0;
    int compteurSurvol_ = 0;

    // Where the bank menu's commands stand after its group entries.
    int decalageRenomme_ = 1, decalageEfface_ = 2, decalageExport_ = 4, decalageImport_ = 5, decalageTri_ = 8,
        decalageUsine_ = 7;

    // Set while the information, about, help, new-preset or a confirmation dialog or the
    // MIDI panel is shown: the idle call then leaves the effect's work and the pop-up.
    int dialogueOuvert_ = 0;
};

}  // namespace tembrix
