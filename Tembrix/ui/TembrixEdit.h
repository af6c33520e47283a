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

#include <atomic>
#include <thread>
#include <vector>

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
class CInterfaceEffetVst;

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
    // The page a host asks for (0 Overview, 1 Filter, 2 Pan/Level, 3 Advanced), chosen as
    // the page switch chooses it: through the page parameter (95).
    void showEditorPage(int page) override;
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

    // ------------------------------------------------------------------------------
    // The window's thread and what other threads leave for it (TembrixEdit.cpp).
public:
    // The indices whose refreshes another thread may leave for the next idle call.
    static constexpr int kIndicesEnAttente = 578;
    // For tests: the submenus the bank menu holds now (its groups', then the sort one).
    const std::vector<CChoix*>& sousMenusBanque() const { return sousMenusBanque_; }
    CPopUp* popUp() const { return popUp_; }
    int indexSurvole() const { return dernierIndexSurvole_; }

protected:
    // A value left by another thread: taken once by the window's thread.
    struct ValeurEnAttente {
        std::atomic<int> marque{0};
        std::atomic<float> valeur{0.0f};
        void Depose(float v);
        bool Prend(float& v);
    };
    // Two values left together (a zoom and its offset, a play position and its level).
    struct PaireEnAttente {
        ValeurEnAttente premier;
        std::atomic<float> second{0.0f};
        void Depose(float a, float b);
        bool Prend(float& a, float& b);
    };
    // A mask grid's measure left by another thread.
    struct MesureEnAttente {
        std::atomic<int> marque{0};
        std::atomic<int> bars{0}, subdivisions{0}, snap{0};
        std::atomic<double> beatsPerBar{0.0};
    };
    // The work other threads ask of the window, done at the next idle call.
    enum Demande : int {
        kDemandeValeurs = 1 << 0,
        kDemandeCheckGroupe2 = 1 << 1,
        kDemandeCheckSequencer = 1 << 2,
        kDemandeCheckMidi = 1 << 3,
        kDemandeInfoPresets = 1 << 4,
        kDemandeRedessin = 1 << 5,
        kDemandeMenuPresets = 1 << 6,
        kDemandeMenuSequencer = 1 << 7,
        kDemandeMenuMidi = 1 << 8,
    };

    // True on the thread of the open window; false on any other, and while closed.
    bool SurThreadFenetre() const;
    // Leaves work for the next idle call (any thread; no lock, no allocation).
    void Differe(int demandes);
    // Carries out what other threads left (the window's thread, window open).
    void TraiteDemandes();
    // The refreshes themselves, on the window's thread.
    void AppliqueValeur(int index, float value);
    void AppliqueZoom(int mask, float zoom, float offset);
    void AppliqueMesure(int mask, int bars, int subdivisions, double beatsPerBar, int snap);
    void AppliqueTempsGrid(int mask, float position, float value);
    void AppliqueMIDI(int open);
    // Shows or hides a page or dialog (its shown flag; its container a child of the frame).
    void Montre(Panneau& panneau);
    void Cache(Panneau& panneau);
    // Every container the window builds beside the frame's own children, for their release.
    template <class F>
    void PourChaquePanneau(F f);
    // The bank menu's submenus detached, their registrations ended, released.
    void LibereSousMenusBanque();
    // A submenu of the bank menu (descriptor 3, no container), kept for its release.
    CChoix* NouveauSousMenu(int tag);

    std::atomic<std::thread::id> threadFenetre_{};
    std::atomic<int> demandes_{0};
    ValeurEnAttente valeursEnAttente_[kIndicesEnAttente];
    std::atomic<int> typesEnAttente_[kIndicesEnAttente] = {};  // skin + 1, 0: none
    ValeurEnAttente settingsEnAttente_;
    PaireEnAttente zoomsEnAttente_[4];
    MesureEnAttente mesuresEnAttente_[3];
    PaireEnAttente tempsEnAttente_[3];
    std::atomic<int> midiEnAttente_{0};  // open + 1, 0: none
    std::vector<CChoix*> sousMenusBanque_;
    // Submenus taken out of the bank menu, released at the next idle call of the host's
    // (a choice in one of them may still be on its way out).
    std::vector<CChoix*> sousMenusALiberer_;
    int dansIdle_ = 0;

    // The information dialog's list fields, in the order a name entry serves them: their
    // menu's tag, the preset manager's field, the menu, the pending-entry flag, the
    // menu's New entry and the effect's rename.
    struct ListeChamp {
        int tag;
        int champ;
        CChoix* TembrixEdit::*menu;
        int TembrixEdit::*attente;
        const char* nouveau;
        void (CInterfaceEffetVst::*change)(char*);
    };
    static const ListeChamp kListesChamps[6];
    // The dialog actions of the dispatch: the name-entry and rename dialogs leave the
    // dialog-open flag alone, every other sets (clears) it.
    void OuvreDialogue(Panneau& panneau);
    void FermeDialogue(Panneau& panneau);
    // The help dialog closed, and the help switch (501) turned off with it.
    void FermeHelp();
    // Whether a name is awaited for one of the information dialog's lists.
    bool AttenteListeChamp() const;
    // The menu commands of the dispatch, with the chosen entry.
    void CommandeBanque(int entree);
    void CommandePreset(int entree);
    void CommandePartiel(int tag, int entree);
    void Exporte(void (CInterfaceEffetVst::*exporte)(char*, char*));
    void EntreeNom(CControl* control);
    void Confirmation();
    // Copies a text field's text into `buffer` (kTailleNom bytes): false, with an empty
    // buffer, when it does not fit whole.
    static bool TexteDuChamp(CControl* control, char* buffer);
    // The options menu and its submenus (484, 485 Misc, 486 Display): an entry chosen.
    void CommandeOption(int tag, int entree);
    // The most groups the bank menu holds: their submenus' tags stay within 615..1229.
    static constexpr int kPremierTagGroupe = 615;
    static constexpr int kMaxGroupes = 615;
    static int NombreGroupesMenu(int count) { return count < 0 ? 0 : count > kMaxGroupes ? kMaxGroupes : count; }
};

}  // namespace tembrix
