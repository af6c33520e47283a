// What both editors do alike: a window a host opens on an effect, built anew at every open
// (the frame, the pages, the dialogs, the main window, the value pop-up) and let go at every
// close, over an adapter on the effect (a CInterfaceEffetVst) and a component hub (a
// CInterfaceComposantGraphique) that each product makes. Written once here: the window's
// life, its idle work (hover, value pop-up, MIDI panel, menu rebuilds), the refreshes that
// other threads leave for the next idle call, the dialogs both editors have (preset
// information, name entry, rename, the two delete confirmations, about, help, MIDI
// assignment, the notice of a bank file not written or not imported), the bank, preset,
// list and options menus, and what their controls do.
//
// A product's editor derives from this class and from its effect's refresh interface; it
// gives its numbers (the tags and parameters of the shared controls, NumerosEditeur), its
// pages and the controls of its own, through the hooks below.
//
// The files: EditeurQuarvin.cpp the window's life, idle work and refreshes;
// EditeurQuarvinMenus.cpp the menus; EditeurQuarvinDispatch.cpp what the shared controls do;
// EditeurQuarvinDialogues.cpp the panels.
#pragma once

#include <atomic>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include "interface/EditeurEffet.h"
#include "platform/gui/aeffguieditor.h"
#include "platform/gui/controls.h"

class CAffichageGrid;
class CAfficheTexte;
class CBitmap;
class CChoix;
class CEditTexte;
class CInterfaceComposantGraphique;
class CInterfaceEffetVst;
class CPopUp;
class CView;
class CViewContainer;

namespace qediteur {

// The numbers of an editor's shared controls: tags of its widgets and the parameters they
// read and set.
struct NumerosEditeur {
    int nombreIndices;      // the effect's indices (0 .. nombreIndices - 1)
    int parametrePage;      // the page choice
    int tagPopUp;           // the value pop-up
    int dernierIndexPopUp;  // the highest index it follows (the host parameters)
    int popUpOn, popUpOver, popUpNom;
    int menuOptions, menuMisc, menuDisplay;
    int optMolette, optGuiSuit, optNiveauSuit, optBPM, optConcentrique, optRafraichissement;
    int triSousGroupes;  // sort criterion of the subgroups (the sort menu's)
    int menuBanque, menuPresets;
    int kickCopieZone, parametreZone;  // the kick that copies the active settings zone, the zone selector
    int premierTagGroupe;  // the bank menu's group i has this tag + i
    int maxGroupes;        // the most groups it holds: their tags stay below the next widget's
    int kickCree, kickSauve, kickNouveau;
    int champNomPreset;
    int listes[6];       // the information dialog's list menus: bank, author, style, type, feeling, project
    int textesInfo[2];   // its created and modified dates
    int champNom;        // the text field of the name-entry and rename dialogs
    int kickConfirme, kickAnnule, kickFerme;
    int texteAbout;
    int switchHelp;
    int midiChamp, midiAffichage, midiSwitch, midiMenu;
    int nombreParametresHote;  // the parameters the MIDI panel lists
};

class CEditeurQuarvin : public AEffGUIEditor, public virtual CEditeurEffet, public CControlListener {
public:
    CEditeurQuarvin(vst2::AudioEffect* effect, const NumerosEditeur& numeros);
    ~CEditeurQuarvin() override;

    // ------------------------------------------------------------------------------
    // The host's side.
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onWheel(float distance) override;
    void draw(vst2::ERect* rect) override;
    int mouse(int x, int y);
    void SetCocoaMode(int mode);
    void* getWindowsPtr() const { return systemWindow; }
    vst2::VstIntPtr EntreeEditeur(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                  float opt) override;

    // ------------------------------------------------------------------------------
    // The effect's refreshes. They may come on any thread: what comes on another thread
    // than the window's reaches the widgets at the next idle call.
    int MustUpdateComposants() override;
    void setDurty() override;
    void MiseAjourComposantGraphique(int index, float value) override;
    void ChangementTypeComposant(int tag, int type) override;
    void MiseAJourSettings(float value) override;
    void OpenCloseFenetreMIDI(int open, int index) override;
    void MiseAjourMenuPreset() override;
    void MiseAJourInfoPresets() override;
    void CheckMenuGroupe2() override;

    // The page the page value chooses.
    virtual void SelectionAffichageSettings(float value) = 0;
    void AddRemoveComposant(int tag, int show);
    int GetIndexVST(int x, int y);
    int GetViewIndexVST(CView* view, int x, int y);
    int IsMouseInContainer(CPoint point, int* left, int* top, CViewContainer* container);
    void SetPositionPopUp(int index, int withName, int mode);
    int IsFenetreOuverte() const { return dialogueOuvert_; }

    // ------------------------------------------------------------------------------
    // Menus (EditeurQuarvinMenus.cpp).
    void CheckMenuOption();
    void ConstructionMenuOption();
    void ConstructionMenuGroupe1();
    void ConstructionMenuGroupe2();
    void RemoveAllMenuGroupe2() {}
    void ConstructionMenuPresets();
    void EffacementMenuPresets();

    // ------------------------------------------------------------------------------
    // Controls (EditeurQuarvinDispatch.cpp).
    void valueChanged(CControl* control) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
    void FermetureDialogueOuverts();
    static int checkName(const char* text, int len);
    static int checkNumMIDI(const char* text, int len);
    // A controller number as a controller field takes it: a whole number from 0 to 127
    // ("-1" too), or "None", "none", "NONE" for none (-1). False for anything else, and the
    // number is left as it was.
    static bool LectureControleur(const char* text, int& controleur);
    // The file name of `path` (a text of at most kTailleChemin bytes) into `name`
    // (kTailleNom bytes).
    static void CheckNomFichier(const char* path, char* name);
    // 1 with the path chosen in `path` (kTailleChemin bytes), -1 when none was, or
    // MBox::kCheminTropLong for a path longer than the system takes (`path` untouched).
    int OpenDialogBox(char* path, bool open);
    // Why a name typed in the name-entry or rename panel is not taken, null when it is: the
    // one rule of every group value a panel names (a list's new entry, a group's new name).
    // 1 to 63 bytes of text, not spaces only, and not "Factory", the factory presets' own.
    static const char* PourquoiPasCeNom(const char* nom);

    // ------------------------------------------------------------------------------
    // The panels (EditeurQuarvinDialogues.cpp).
    void ConstructionSaisieInformation();
    void ConstructionHelp();
    void ConstructionAbout();
    void ConstructionEditNom();
    void ConstructionEditRename();
    void ConstructionConfirmationDeletePreset();
    void ConstructionConfirmationDeleteBank();
    void ConstructionMIDI2();
    // The notice of a bank file not written or not imported.
    void ConstructionNotice();

    static int TX(int x) { return x; }
    static int TY(int y) { return y; }
    static int gestionFullReduced(int number) { return number; }

    // The text buffers every instance shares: a field's text or a chosen path (up to the
    // system's longest path and its terminator), and the file name cut from that path.
    static constexpr int kTailleNom = 256;
    static constexpr int kTailleChemin = PATH_MAX;
    // The bytes a name field holds: what a stored name can (a 64-byte field with its end).
    static constexpr std::size_t kOctetsNom = 63;
    static char sNouveauNom[kTailleChemin];
    static char sNouveauNom2[kTailleNom];

    // For tests: what the window holds now.
    bool fenetreOuverte() const { return fenetreOuverte_ != 0; }
    const NumerosEditeur& numeros() const { return numeros_; }
    // The submenus the bank menu holds now (its groups', then the sort one).
    const std::vector<CChoix*>& sousMenusBanque() const { return sousMenusBanque_; }
    CPopUp* popUp() const { return popUp_; }
    int indexSurvole() const { return dernierIndexSurvole_; }

protected:
    // A dialog or page: its container and whether it is a child of the frame now.
    struct Panneau {
        int montre = 0;
        CViewContainer* conteneur = nullptr;
    };
    // A page the hover looks at, in order, with its mask grid if it has one.
    struct PageSurvol {
        Panneau* page;
        CAffichageGrid** grille;
    };

    // ------------------------------------------------------------------------------
    // What each product gives.
    // Its adapter on the effect and its hub, made by the first open after a close.
    virtual CInterfaceEffetVst* NouvelAdaptateur() = 0;
    virtual CInterfaceComposantGraphique* NouveauHub(CFrame* frame) = 0;
    // The effect's share of the idle call.
    virtual void IdleEffet() = 0;
    // The pages, built detached, before the dialogs.
    virtual void ConstructionPages() = 0;
    // Its own dialogs, built after the about dialog.
    virtual void ConstructionDialoguesPropres() {}
    // The main window's controls, built last.
    virtual void OpenWithFull() = 0;
    // The values the window pushes to the effect once open.
    virtual void PoussesOuverture() {}
    // Its own part of close: what it keeps of the window forgotten, its flags cleared.
    virtual void FermeturePropre() {}
    // A control of its own: true when handled.
    virtual bool ValeurPropre(CControl* /*control*/, int /*tag*/, float /*value*/) { return false; }
    // A value on its way to the widgets of `index` (the window's thread).
    virtual void AppliqueValeur(int index, float value);
    // The delete-preset confirmation opened on what it deletes: "Delete the <kind> "<name>"
    // for good?".
    void OuvreConfirmationPreset(const char* genre, const char* nom);
    // Says on a panel's two `lignes` why a save saved nothing (`resultat`, the preset
    // library's ResultatSauvegarde). False, nothing said, for a save done.
    bool DitPasSauve(int resultat, CAfficheTexte* const (&lignes)[2]);
    // A line of text in `panneau` as the shared panels have them, its middle at (x, y) of
    // the panel, `largeur` wide; null without a panel.
    static CAfficheTexte* LigneDePanneau(CViewContainer* panneau, int x, int y, int largeur);
    // Its own dialogs closed by FermetureDialogueOuverts (after the delete-bank confirmation)
    // and its own pending requests forgotten.
    virtual void FermeDialoguesPropres() {}
    virtual void OublieDemandesPropres() {}
    // Its own deletes, confirmed (after the preset's).
    virtual void ConfirmationPropre() {}
    // Its own menu rebuilds, at idle after the bank and preset menus.
    virtual void ReconstructionsPropres() {}
    // What other threads left for it (its request bits, from kDemandePremierePropre).
    virtual void TraiteDemandesPropres(int /*demandes*/) {}
    // The mask grids' refreshes, grid `grille` (each product numbers its own).
    virtual void AppliqueZoom(int /*grille*/, float /*zoom*/, float /*offset*/) {}
    virtual void AppliqueMesure(int /*grille*/, int /*bars*/, int /*subdivisions*/, double /*beatsPerBar*/,
                                int /*snap*/) {}
    virtual void AppliqueTempsGrid(int /*grille*/, float /*position*/, float /*value*/) {}

    // Its pages and panels for the window's life: every container the window builds
    // beside the shared dialogs (registered by the product's constructor), those of them
    // that are dialogs (they stand above the pages), and the pages the hover looks at, in
    // order.
    std::vector<Panneau*> panneauxPropres_;
    std::vector<Panneau*> dialoguesPropres_;
    std::vector<PageSurvol> pagesSurvol_;

    // ------------------------------------------------------------------------------
    // For the products.
    CInterfaceEffetVst* adaptateurVst() const { return adaptateur_; }
    CInterfaceComposantGraphique* hubVst() const { return hub_; }
    // A control of the main window as its builder made it: the shared menus are kept and
    // filled (options, bank, presets, sort), the zone-copy kick takes the active zone's skin.
    void PoseFenetreCommune(CView* vue, int tag);
    // A panel: its container, the size of bitmap `bitmap`, centred across the window at
    // height y0, kept in `panneau` (detached); null without a frame or hub.
    CViewContainer* ConstructionPanneau(Panneau& panneau, int bitmap, int y0);
    // Shows or hides a page or dialog (its shown flag; its container a child of the frame).
    // A dialog shown goes on top; a page goes under the dialogs shown and the value pop-up,
    // whoever changes the page. Pages are shown one at a time: the others are hidden first.
    void Montre(Panneau& panneau);
    void MontrePage(Panneau& page);
    void Cache(Panneau& panneau);
    // The dialog actions of the dispatch. Opening a dialog takes the value pop-up away, and
    // it comes back only once every dialog is closed (SetPositionPopUp). The
    // name-entry and rename dialogs leave the dialog-open flag alone and go over what is
    // shown; every other sets (clears) it, and opens alone and afresh: the dialogs shown,
    // itself included, close first with the requests they wait for (a request of its own
    // is set once it is open).
    void OuvreDialogue(Panneau& panneau);
    void FermeDialogue(Panneau& panneau);
    // The grids' refreshes: at once on the window's thread, left for the next idle call
    // on any other (grilles below kMaxGrilles).
    static constexpr int kMaxGrilles = 4;
    void Zoom(int grille, float zoom, float offset);
    void Mesure(int grille, int bars, int subdivisions, double beatsPerBar, int snap);
    void TempsGrid(int grille, float position, float value);
    // True on the thread of the open window; false on any other, and while closed.
    bool SurThreadFenetre() const;
    // Copies a text field's text into `buffer` (kTailleNom bytes): false, with an empty
    // buffer, when it does not fit whole.
    static bool TexteDuChamp(CControl* control, char* buffer);
    // Names and numbers typed in a field are checked within this many bytes.
    static constexpr int kLongueurNom = 64;
    static_assert(kOctetsNom == kLongueurNom - 1, "a name field holds what checkName passes");
    // Leaves work for the next idle call (any thread; no lock, no allocation).
    void Differe(int demandes);
    static constexpr int kDemandePremierePropre = 1 << 16;

    const NumerosEditeur numeros_;
    int fenetreOuverte_ = 0;
    CBitmap* fond_ = nullptr;  // bitmap 10000, the cache's
    int edition_ = 0;          // a control is being dragged
    int rafraichissement_ = 0;  // the full refresh the effect's next idle work asks

    CChoix* menuBanque_ = nullptr;
    CChoix* menuPresets_ = nullptr;
    CChoix* menuOptions_ = nullptr;
    // The information dialog's list menus: author, bank, type, style, feeling, project.
    CChoix* menuAuteur_ = nullptr;
    CChoix* menuBanqueInfo_ = nullptr;
    CChoix* menuType_ = nullptr;
    CChoix* menuStyle_ = nullptr;
    CChoix* menuFeeling_ = nullptr;
    CChoix* menuProjet_ = nullptr;

    // Menus rebuilt at the next idle call.
    int reconstruitPresets_ = 0;
    int reconstruitBanque_ = 0;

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
    int attenteEffacePreset_ = 0;
    Panneau confirmationBanque_;
    int attenteEffaceBanque_ = 0;
    Panneau notice_;
    // Why the name last entered in the information panel's field was refused; null when it
    // was taken, or none was entered since the panel opened, or a button took the name the
    // field showed again.
    const char* nomRefuse_ = nullptr;
    CEditTexte* champNomPreset_ = nullptr;
    // The lines of text the panels show of what they act on, or why they cannot (the
    // notice: what, then why; the information panel: why a save does nothing, on two
    // lines); the name fields of the name entry and of the rename.
    CAfficheTexte* texteConfirmationPreset_ = nullptr;
    CAfficheTexte* texteConfirmationBanque_ = nullptr;
    CAfficheTexte* texteRenomme_ = nullptr;
    CAfficheTexte* texteNom_ = nullptr;
    CAfficheTexte* texteNotice_ = nullptr;
    CAfficheTexte* texteNoticePourquoi_ = nullptr;
    CAfficheTexte* texteInformation_[2] = {};
    CTextEdit* champRenomme_ = nullptr;
    CTextEdit* champNom_ = nullptr;

    // The origin of the container the last hit test found.
    int origineX_ = 0, origineY_ = 0;

    // The MIDI assignment panel.
    Panneau midi_;
    int midiSurDemande_ = 0;
    int midiX_ = 0, midiY_ = 0;
    int survolMenuMidi_ = 0;  // the pointer is over its parameter menu

    // The value pop-up.
    CPopUp* popUp_ = nullptr;
    CView* parentPopUp_ = nullptr;
    int popUpMontre_ = 0;
    int dernierIndexSurvole_ = -1;
    int popUpX_ = 0, popUpY_ = 0;
    int compteurSurvol_ = 0;

    // Where the bank menu's commands stand after its group entries.
    int decalageRenomme_ = 1, decalageEfface_ = 2, decalageExport_ = 4, decalageImport_ = 5, decalageTri_ = 8,
        decalageUsine_ = 7;

    // Set while a dialog other than the name entry and the rename is shown: the idle call
    // then leaves the effect's work and the pop-up (which no dialog shown lets up anyway).
    int dialogueOuvert_ = 0;

    // The groups the bank menu holds of `count`: none for a negative count, at most maxGroupes.
    int NombreGroupesMenu(int count) const {
        return count < 0 ? 0 : count > numeros_.maxGroupes ? numeros_.maxGroupes : count;
    }

private:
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
        kDemandeInfoPresets = 1 << 2,
        kDemandeRedessin = 1 << 3,
        kDemandeMenuPresets = 1 << 4,
    };

    // Carries out what other threads left (the window's thread, window open).
    void TraiteDemandes();
    void AppliqueMIDI(int open);
    // Every container the window builds beside the frame's own children, for their release.
    template <class F>
    void PourChaquePanneau(F f);
    // The dialogs, the shared ones and the product's; the shared ones.
    template <class F>
    void PourChaqueDialogue(F f);
    template <class F>
    void PourChaqueDialogueCommun(F f);
    // Whether the name entry or the rename: the two dialogs that go over the others.
    bool EstSaisie(const Panneau& panneau) const { return &panneau == &editNom_ || &panneau == &editRename_; }
    // Whether a dialog other than `sauf` (any, by default) is shown.
    bool DialogueMontre(const Panneau* sauf = nullptr);
    // The bank menu's submenus detached, their registrations ended, released.
    void LibereSousMenusBanque();
    // A submenu of the bank menu (descriptor 3, no container), kept for its release.
    CChoix* NouveauSousMenu(int tag);
    // The help dialog closed, and the help switch turned off with it.
    void FermeHelp();
    // Whether a name is awaited for one of the information dialog's lists.
    bool AttenteListeChamp() const;
    // The bank and preset menus rebuilt when a rebuild waits (the idle call's step), and
    // true then.
    bool ReconstructionsMenus();
    // The rename panel opened on the current group: its name in the field, which takes
    // the keys, and what it renames (or why nothing can be) on its line.
    void OuvreRenomme();
    // The name entry opened for list `l`: its field empty and with the keys, what it names
    // on its line.
    struct ListeChamp;
    void OuvreNom(const ListeChamp& l);
    // The field of a name panel shown (the name entry's, the rename's) takes the keys with
    // `nom` in it, selected.
    void ChampActif(const Panneau& panneau, CTextEdit* champ, const char* nom);
    // A name panel (the name entry, the rename) built: its field, OK and Cancel, and the
    // line under them.
    void ConstructionSaisie(Panneau& panneau, int bitmap, CTextEdit*& champ, CAfficheTexte*& ligne);
    // The information panel opened, its lines empty.
    void OuvreInformation();
    // The notice shown with its two lines: what was not done, and why.
    void MontreNotice(const char* quoi, const char* pourquoi);
    // Says `pourquoi` then `suite` on the information panel's two lines: each on its own when
    // `pourquoi` fits the first, else both as one text broken between two words where the
    // first line is full.
    void DitInformation(const char* pourquoi, const char* suite);
    // A name refused in the information panel's field keeps every button that takes the
    // name from saving: true, and the panel says why again, while it is shown with one.
    bool NomRefuse();
    // The same with a file's name in the first line, between `avant` and `apres`: a name
    // the line cannot hold whole ends with an ellipsis inside its quotes.
    void MontreNotice(const char* avant, const char* nom, const char* apres, const char* pourquoi);
    // The information panel's "New": the panel closes on a preset saved, and stays open
    // saying why on one not saved.
    void NouveauDepuisInformation();
    // The product's name (the effect's), for the texts that name it.
    void NomProduit(char* nom, std::size_t taille) const;
    // The menu commands of the dispatch, with the chosen entry.
    void CommandeBanque(int entree);
    void CommandePreset(int entree);
    // `quoi` names what is exported ("bank", "preset") in the notice of a file not written.
    void Exporte(int (CInterfaceEffetVst::*exporte)(char*, char*), const char* quoi);
    // A bank file imported from the file the user chooses; one not imported is told in the
    // notice, with why.
    void Importe();
    void EntreeNom(CControl* control);
    void Confirmation();
    // The options menu and its submenus: an entry chosen.
    void CommandeOption(int tag, int entree);

    CInterfaceEffetVst* adaptateur_ = nullptr;  // owned
    CInterfaceComposantGraphique* hub_ = nullptr;  // owned

    std::atomic<std::thread::id> threadFenetre_{};
    std::atomic<int> demandes_{0};
    std::unique_ptr<ValeurEnAttente[]> valeursEnAttente_;
    std::unique_ptr<std::atomic<int>[]> typesEnAttente_;  // skin + 1, 0: none
    ValeurEnAttente settingsEnAttente_;
    PaireEnAttente zoomsEnAttente_[kMaxGrilles];
    MesureEnAttente mesuresEnAttente_[kMaxGrilles];
    PaireEnAttente tempsEnAttente_[kMaxGrilles];
    std::atomic<int> midiEnAttente_{0};  // open + 1, 0: none
    std::vector<CChoix*> sousMenusBanque_;
    // Submenus taken out of the bank menu, released at the next idle call of the host's
    // (a choice in one of them may still be on its way out).
    std::vector<CChoix*> sousMenusALiberer_;
    int dansIdle_ = 0;

    // The information dialog's list fields, in the order a name entry serves them: their
    // place in NumerosEditeur::listes, the preset manager's field, the menu, the
    // pending-entry flag, the menu's New entry and the effect's rename.
    struct ListeChamp {
        int liste;
        int champ;
        CChoix* CEditeurQuarvin::*menu;
        int CEditeurQuarvin::*attente;
        const char* nouveau;
        void (CInterfaceEffetVst::*change)(char*);
    };
    static const ListeChamp kListesChamps[6];
};

}  // namespace qediteur
