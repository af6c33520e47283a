#include "classesGraphiques36/editeur/EditeurQuarvin.h"

#include <cstdio>

#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "classesGraphiques36/general/GestionBitMap.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/sys/float_int.h"
#include "platform/sys/text.h"

namespace qediteur {

char CEditeurQuarvin::sNouveauNom[CEditeurQuarvin::kTailleChemin] = {};
char CEditeurQuarvin::sNouveauNom2[CEditeurQuarvin::kTailleNom] = {};

namespace {

// The hover ticks before the pop-up shows.
constexpr int kTicksPopUp = 5;
// The pop-up keeps this far from the mouse, and inside the window's width.
constexpr int kEcartPopUp = 15;
constexpr int kBordDroitPopUp = 785;
constexpr int kHautMinPopUp = 29;

// Said once for this bundle in the process: its editor found none of its bitmaps.
std::atomic<bool> gSansBitmapsDit{false};

}  // namespace

// ---------------------------------------------------------------------------------
// Hand-over between threads.

void CEditeurQuarvin::ValeurEnAttente::Depose(float v) {
    valeur.store(v, std::memory_order_relaxed);
    marque.store(1, std::memory_order_release);
}

bool CEditeurQuarvin::ValeurEnAttente::Prend(float& v) {
    if (marque.exchange(0, std::memory_order_acq_rel) == 0) return false;
    v = valeur.load(std::memory_order_relaxed);
    return true;
}

void CEditeurQuarvin::PaireEnAttente::Depose(float a, float b) {
    second.store(b, std::memory_order_relaxed);
    premier.Depose(a);
}

bool CEditeurQuarvin::PaireEnAttente::Prend(float& a, float& b) {
    if (!premier.Prend(a)) return false;
    b = second.load(std::memory_order_relaxed);
    return true;
}

bool CEditeurQuarvin::SurThreadFenetre() const {
    return threadFenetre_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void CEditeurQuarvin::Differe(int demandes) { demandes_.fetch_or(demandes, std::memory_order_release); }

void CEditeurQuarvin::TraiteDemandes() {
    const int demandes = demandes_.exchange(0, std::memory_order_acq_rel);
    if (demandes == 0) return;
    if (demandes & kDemandeValeurs) {
        float v = 0.0f;
        if (settingsEnAttente_.Prend(v)) MiseAJourSettings(v);
        for (int i = 0; i < numeros_.nombreIndices; ++i) {
            const int type = typesEnAttente_[i].exchange(0, std::memory_order_acq_rel);
            if (type > 0) ChangementTypeComposant(i, type - 1);
            if (valeursEnAttente_[i].Prend(v)) AppliqueValeur(i, v);
        }
        float w = 0.0f;
        for (int g = 0; g < kMaxGrilles; ++g) {
            if (zoomsEnAttente_[g].Prend(v, w)) AppliqueZoom(g, v, w);
            MesureEnAttente& e = mesuresEnAttente_[g];
            if (e.marque.exchange(0, std::memory_order_acq_rel))
                AppliqueMesure(g, e.bars.load(std::memory_order_relaxed), e.subdivisions.load(std::memory_order_relaxed),
                               e.beatsPerBar.load(std::memory_order_relaxed), e.snap.load(std::memory_order_relaxed));
            if (tempsEnAttente_[g].Prend(v, w)) AppliqueTempsGrid(g, v, w);
        }
        const int midi = midiEnAttente_.exchange(0, std::memory_order_acq_rel);
        if (midi > 0) AppliqueMIDI(midi - 1);
    }
    if (demandes & kDemandeMenuPresets) reconstruitBanque_ = reconstruitPresets_ = 1;
    TraiteDemandesPropres(demandes);
    if (demandes & kDemandeCheckGroupe2) CheckMenuGroupe2();
    if (demandes & kDemandeInfoPresets) MiseAJourInfoPresets();
    if (demandes & kDemandeRedessin) setDurty();
}

// ---------------------------------------------------------------------------------
// Life cycle.

CEditeurQuarvin::CEditeurQuarvin(vst2::AudioEffect* effect, const NumerosEditeur& numeros)
    : AEffGUIEditor(effect),
      numeros_(numeros),
      valeursEnAttente_(new ValeurEnAttente[static_cast<std::size_t>(numeros.nombreIndices)]),
      typesEnAttente_(new std::atomic<int>[static_cast<std::size_t>(numeros.nombreIndices)]()) {
    CGestionBitMap::EnregistrementInstance();
    fond_ = CGestionBitMap::getBitmap(gestionFullReduced(10000));
    rect.top = 0;
    rect.left = 0;
    rect.bottom = fond_ ? static_cast<short>(fond_->getHeight()) : 0;
    rect.right = fond_ ? static_cast<short>(fond_->getWidth()) : 0;
}

// A product's editor closes its open window in its own destructor, while its hooks are
// still its own; what is left here goes with the base.
CEditeurQuarvin::~CEditeurQuarvin() {
    fenetreOuverte_ = 0;
    delete hub_;
    hub_ = nullptr;
    delete adaptateur_;
    adaptateur_ = nullptr;
    CGestionBitMap::LiberationInstance();
}

template <class F>
void CEditeurQuarvin::PourChaqueDialogueCommun(F f) {
    for (Panneau* p : {&information_, &about_, &help_, &editNom_, &editRename_, &confirmationPreset_,
                       &confirmationBanque_, &midi_, &notice_})
        f(*p);
}

template <class F>
void CEditeurQuarvin::PourChaquePanneau(F f) {
    for (Panneau* p : panneauxPropres_) f(*p);
    PourChaqueDialogueCommun(f);
}

template <class F>
void CEditeurQuarvin::PourChaqueDialogue(F f) {
    for (Panneau* p : dialoguesPropres_) f(*p);
    PourChaqueDialogueCommun(f);
}

bool CEditeurQuarvin::DialogueMontre(const Panneau* sauf) {
    bool montre = false;
    PourChaqueDialogue([&](Panneau& p) { montre = montre || (&p != sauf && p.montre); });
    return montre;
}

bool CEditeurQuarvin::open(void* parent) {
    // A host that opens again without closing gets a new window: the former one goes first.
    if (frame) close();
    AEffGUIEditor::open(parent);
    // A bundle copied without its bitmaps still opens an editor, of placeholders: the
    // host's log is told once, as it is of a bundle without its presets.
    if (fond_ && !fond_->isLoaded() && !gSansBitmapsDit.exchange(true)) {
        char produit[64];
        NomProduit(produit, sizeof produit);
        if (!produit[0]) qsys::copyText(produit, "Quarvin");
        std::fprintf(stderr,
                     "%s: no editor bitmaps in '%s'; its editor is drawn with placeholders. Install the whole %s "
                     "bundle folder, with its Resources folder.\n",
                     produit, CBitmap::getResourceFolder().c_str(), produit);
    }
    // What other threads left for a former window is no concern of this one: its first
    // idle call pushes every value.
    demandes_.store(0, std::memory_order_relaxed);
    for (int i = 0; i < numeros_.nombreIndices; ++i) {
        valeursEnAttente_[i].marque.store(0, std::memory_order_relaxed);
        typesEnAttente_[i].store(0, std::memory_order_relaxed);
    }
    // Nor the page, the grids' refreshes or the MIDI panel asked while no window was open.
    settingsEnAttente_.marque.store(0, std::memory_order_relaxed);
    for (int g = 0; g < kMaxGrilles; ++g) {
        zoomsEnAttente_[g].premier.marque.store(0, std::memory_order_relaxed);
        mesuresEnAttente_[g].marque.store(0, std::memory_order_relaxed);
        tempsEnAttente_[g].premier.marque.store(0, std::memory_order_relaxed);
    }
    midiEnAttente_.store(0, std::memory_order_relaxed);
    threadFenetre_.store(std::this_thread::get_id(), std::memory_order_release);

    const CCoord largeur = fond_ ? fond_->getWidth() : rect.right;
    const CCoord hauteur = fond_ ? fond_->getHeight() : rect.bottom;
    frame = new CFrame(CRect(0, 0, largeur, hauteur), parent, this);

    if (!adaptateur_) adaptateur_ = NouvelAdaptateur();
    if (!hub_) hub_ = NouveauHub(frame);
    adaptateur_->setInterfaceComposantGraphique(hub_);
    hub_->setInterfaceEffetVst(adaptateur_);

    if (fond_) frame->setBackground(fond_);
    frame->setTransparency(true);

    ConstructionPages();
    ConstructionSaisieInformation();
    ConstructionHelp();
    ConstructionAbout();
    ConstructionDialoguesPropres();
    ConstructionEditNom();
    ConstructionEditRename();
    ConstructionConfirmationDeletePreset();
    ConstructionConfirmationDeleteBank();
    ConstructionMIDI2();
    ConstructionNotice();
    OpenWithFull();

    reconstruitPresets_ = reconstruitBanque_ = 1;
    fenetreOuverte_ = 1;

    // A factory preset cannot be saved over: the save kick says so.
    if (adaptateur_->RetourneUsineCourant() != 0) ChangementTypeComposant(numeros_.kickSauve, 1);

    popUp_ = dynamic_cast<CPopUp*>(hub_->InitPopUp(403, 14, numeros_.tagPopUp, 0, nullptr));
    if (popUp_) frame->removeView(popUp_, false);
    popUpMontre_ = 0;
    parentPopUp_ = nullptr;
    dernierIndexSurvole_ = -1;
    compteurSurvol_ = 0;

    // Every preset in one group while the window is open.
    adaptateur_->FenetreEditeur(1);
    PoussesOuverture();
    return true;
}

void CEditeurQuarvin::close() {
    // Other threads leave their refreshes from now on; the hub goes out of reach before it
    // goes away.
    threadFenetre_.store(std::thread::id(), std::memory_order_release);
    const bool etaitOuverte = fenetreOuverte_ != 0;
    fenetreOuverte_ = 0;
    CInterfaceComposantGraphique* hub = hub_;
    hub_ = nullptr;
    if (adaptateur_) adaptateur_->setInterfaceComposantGraphique(nullptr);
    // The browser sorts its groups as the state says again, once the window's widgets are
    // out of its reach: the window shows what it showed to its last picture.
    if (etaitOuverte && adaptateur_) adaptateur_->FenetreEditeur(0);

    if (frame) {
        // The containers and the pop-up that are not children of the frame now are ours;
        // those that are go with the frame, which draws them a last time as it closes (an
        // editor drawn into an image is written then).
        PourChaquePanneau([this](Panneau& p) {
            if (p.conteneur && !frame->isChild(p.conteneur)) p.conteneur->forget();
            p.conteneur = nullptr;
            p.montre = 0;
        });
        if (popUp_ && !frame->isChild(popUp_)) popUp_->forget();
        LibereSousMenusBanque();
        for (CChoix* sousMenu : sousMenusALiberer_) sousMenu->forget();
        sousMenusALiberer_.clear();
        CFrame* ancien = frame;
        frame = nullptr;
        ancien->forget();
    }
    popUp_ = nullptr;
    parentPopUp_ = nullptr;
    popUpMontre_ = 0;
    for (CChoix** m : {&menuBanque_, &menuPresets_, &menuAuteur_, &menuBanqueInfo_, &menuType_, &menuStyle_,
                       &menuFeeling_, &menuProjet_, &menuOptions_})
        *m = nullptr;
    for (CAfficheTexte** t : {&texteConfirmationPreset_, &texteConfirmationBanque_, &texteRenomme_, &texteNotice_})
        *t = nullptr;
    champRenomme_ = nullptr;
    champNomPreset_ = nullptr;
    // The dialogs went with the window: nothing is open or pending in the next one.
    dialogueOuvert_ = 0;
    midiSurDemande_ = 0;
    survolMenuMidi_ = 0;
    attenteAuteur_ = attenteBanque_ = attenteType_ = attenteStyle_ = attenteFeeling_ = attenteProjet_ = 0;
    nomEntre_ = attenteRenommeGroupe_ = 0;
    attenteEffacePreset_ = attenteEffaceBanque_ = 0;
    edition_ = 0;
    FermeturePropre();

    delete hub;
    delete adaptateur_;
    adaptateur_ = nullptr;
    AEffGUIEditor::close();
}

// ---------------------------------------------------------------------------------
// Idle.

void CEditeurQuarvin::idle() {
    if (!fenetreOuverte_ || !frame) return;
    // valueChanged calls idle from inside the window's event handling: the window's own
    // events then wait for the host's next call, and what is released waits with them.
    const bool imbrique = dansIdle_ > 0;
    ++dansIdle_;
    if (!imbrique) {
        for (CChoix* sousMenu : sousMenusALiberer_) sousMenu->forget();
        sousMenusALiberer_.clear();
    }
    TraiteDemandes();
    if (!imbrique) AEffGUIEditor::idle();
    if (!frame || !fenetreOuverte_) {
        --dansIdle_;
        return;
    }

    const NumerosEditeur& n = numeros_;
    if (!dialogueOuvert_) {
        origineX_ = origineY_ = 0;
        int index = -1;
        IdleEffet();
        CPoint souris;
        frame->getCurrentMouseLocation(souris);
        const int avecNom = adaptateur_->getParameter(n.popUpNom) > 0.5f ? 1 : 0;
        const bool popUpPermis = adaptateur_->getParameter(n.popUpOn) > 0.5f;
        if (!edition_) {
            bool dansPage = false;
            for (const PageSurvol& s : pagesSurvol_) {
                Panneau& page = *s.page;
                if (!page.montre || !page.conteneur) continue;
                if (!IsMouseInContainer(souris, &origineX_, &origineY_, page.conteneur)) continue;
                dansPage = true;
                if (CAffichageGrid* grille = s.grille ? *s.grille : nullptr) {
                    if (grille->GetIndexVST(static_cast<int>(souris.h) - origineX_,
                                            static_cast<int>(souris.v) - origineY_) < 0)
                        grille->ReDrawAll();
                }
                // The container takes the point in its parent's (the frame's) coordinates.
                index = GetViewIndexVST(page.conteneur->getViewAt(souris, false), static_cast<int>(souris.h),
                                        static_cast<int>(souris.v));
                break;
            }
            if (!dansPage) index = GetIndexVST(static_cast<int>(souris.h), static_cast<int>(souris.v));
            if (index < 0 || index != dernierIndexSurvole_) {
                compteurSurvol_ = 0;
                if (popUpMontre_) SetPositionPopUp(-1, 1, -1);
            }
            if (index >= 0) {
                ++compteurSurvol_;
                if (compteurSurvol_ > kTicksPopUp && index <= n.dernierIndexPopUp && popUpPermis &&
                    adaptateur_->getParameter(n.popUpOver) > 0.5f)
                    SetPositionPopUp(index, avecNom, -1);
            }
            dernierIndexSurvole_ = index;
        } else {
            if (dernierIndexSurvole_ < 0) {
                const int enCours = adaptateur_->RetourneIndexEnCours();
                if (enCours <= n.dernierIndexPopUp) {
                    dernierIndexSurvole_ = enCours;
                    if (popUpPermis) SetPositionPopUp(enCours, avecNom, -1);
                }
            }
            if (popUpMontre_) {
                SetPositionPopUp(dernierIndexSurvole_, avecNom, -1);
            } else if (dernierIndexSurvole_ <= n.dernierIndexPopUp && popUpPermis) {
                SetPositionPopUp(dernierIndexSurvole_, avecNom, -1);
            }
        }
    } else if (midi_.montre) {
        origineX_ = midiX_;
        origineY_ = midiY_;
        CPoint souris;
        frame->getCurrentMouseLocation(souris);
        const int index = GetIndexVST(static_cast<int>(souris.h) - origineX_, static_cast<int>(souris.v) - origineY_);
        if (index == n.midiMenu) {
            ChangementTypeComposant(n.midiMenu, 0);
            survolMenuMidi_ = 1;
        } else if (survolMenuMidi_) {
            survolMenuMidi_ = 0;
            ChangementTypeComposant(n.midiMenu, 1);
        }
    }

    ReconstructionsMenus();
    ReconstructionsPropres();
    --dansIdle_;
}

bool CEditeurQuarvin::ReconstructionsMenus() {
    const bool attente = reconstruitBanque_ || reconstruitPresets_;
    if (reconstruitBanque_) {
        reconstruitBanque_ = 0;
        ConstructionMenuGroupe2();
    }
    if (reconstruitPresets_) {
        reconstruitPresets_ = 0;
        ConstructionMenuPresets();
    }
    return attente;
}

bool CEditeurQuarvin::onWheel(float /*distance*/) { return false; }

vst2::VstIntPtr CEditeurQuarvin::EntreeEditeur(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                                               void* ptr, float opt) {
    switch (opcode) {
        case -16:
            SetCocoaMode(qsys::saturatedInt(opt));
            return 0;
        case -13:
            return GetIndexVST(index, qsys::saturatedInt(opt));
        case -3:
            return onWheel(opt) ? 1 : 0;
        case -2:
        case vst2::effEditMouse:
            return mouse(index, static_cast<int>(value));
        case -1:
        case vst2::effEditDraw:
            if (ptr) draw(static_cast<vst2::ERect*>(ptr));
            return 0;
        default:
            return 0;
    }
}

void CEditeurQuarvin::SetCocoaMode(int /*mode*/) {}
void CEditeurQuarvin::draw(vst2::ERect* /*rect*/) {}
int CEditeurQuarvin::mouse(int /*x*/, int /*y*/) { return 0; }

// ---------------------------------------------------------------------------------
// The effect's refreshes: made at once on the window's thread, left for the next idle
// call on any other.

int CEditeurQuarvin::MustUpdateComposants() {
    const int pending = rafraichissement_;
    rafraichissement_ = 0;
    return pending;
}

void CEditeurQuarvin::setDurty() {
    if (!SurThreadFenetre()) {
        Differe(kDemandeRedessin);
        return;
    }
    if (frame) frame->setDirty(true);
}

void CEditeurQuarvin::MiseAjourComposantGraphique(int index, float value) {
    if (SurThreadFenetre()) {
        AppliqueValeur(index, value);
    } else if (index >= 0 && index < numeros_.nombreIndices) {
        valeursEnAttente_[index].Depose(value);
        Differe(kDemandeValeurs);
    }
}

void CEditeurQuarvin::AppliqueValeur(int index, float value) {
    if (frame && hub_) hub_->MiseAjourComposantGraphique(index, value);
}

void CEditeurQuarvin::ChangementTypeComposant(int tag, int type) {
    if (!SurThreadFenetre()) {
        if (tag >= 0 && tag < numeros_.nombreIndices && type >= 0) {
            typesEnAttente_[tag].store(type + 1, std::memory_order_release);
            Differe(kDemandeValeurs);
        }
        return;
    }
    if (fenetreOuverte_ && hub_) hub_->ChangementTypeComposantGraphique(tag, type);
}

void CEditeurQuarvin::MiseAJourSettings(float value) {
    if (!SurThreadFenetre()) {
        settingsEnAttente_.Depose(value);
        Differe(kDemandeValeurs);
        return;
    }
    if (!fenetreOuverte_ || !frame) return;
    SelectionAffichageSettings(value);
    frame->setDirty(true);
}

void CEditeurQuarvin::Montre(Panneau& panneau) {
    if (panneau.montre) return;
    panneau.montre = 1;
    if (frame && panneau.conteneur) frame->addView(panneau.conteneur);
}

void CEditeurQuarvin::MontrePage(Panneau& page) {
    if (page.montre) return;
    page.montre = 1;
    if (!frame || !page.conteneur) return;
    // Under the lowest of what stands above the pages: a dialog shown, the value pop-up.
    CView* dessus = nullptr;
    for (long i = 0; i < frame->getNbViews() && !dessus; ++i) {
        CView* vue = frame->getView(i);
        if (vue == popUp_) dessus = vue;
        PourChaqueDialogue([&](Panneau& p) {
            if (p.montre && p.conteneur == vue) dessus = vue;
        });
    }
    frame->addView(page.conteneur, dessus);
}

void CEditeurQuarvin::Cache(Panneau& panneau) {
    if (!panneau.montre) return;
    panneau.montre = 0;
    if (frame && panneau.conteneur && frame->isChild(panneau.conteneur)) frame->removeView(panneau.conteneur, false);
}

void CEditeurQuarvin::AddRemoveComposant(int tag, int show) {
    if (frame && hub_) hub_->AddRemoveComposant(tag, show);
}

int CEditeurQuarvin::GetIndexVST(int x, int y) {
    if (!frame || !fenetreOuverte_ || !hub_) return -1;
    return hub_->GetIndexVST(x, y);
}

int CEditeurQuarvin::GetViewIndexVST(CView* view, int x, int y) {
    if (!frame || !fenetreOuverte_ || !view || !hub_) return -1;
    return hub_->GetViewIndexVST(view, x, y);
}

int CEditeurQuarvin::IsMouseInContainer(CPoint point, int* left, int* top, CViewContainer* container) {
    *left = *top = 0;
    if (!container) return 0;
    const CRect& r = container->getViewSize();
    if (!point.isInside(r)) return 0;
    *left = static_cast<int>(r.left);
    *top = static_cast<int>(r.top);
    return 1;
}

// ---------------------------------------------------------------------------------
// The mask grids.

void CEditeurQuarvin::Zoom(int grille, float zoom, float offset) {
    if (SurThreadFenetre()) return AppliqueZoom(grille, zoom, offset);
    if (grille < 0 || grille >= kMaxGrilles) return;
    zoomsEnAttente_[grille].Depose(zoom, offset);
    Differe(kDemandeValeurs);
}

void CEditeurQuarvin::Mesure(int grille, int bars, int subdivisions, double beatsPerBar, int snap) {
    if (SurThreadFenetre()) return AppliqueMesure(grille, bars, subdivisions, beatsPerBar, snap);
    if (grille < 0 || grille >= kMaxGrilles) return;
    MesureEnAttente& e = mesuresEnAttente_[grille];
    e.bars.store(bars, std::memory_order_relaxed);
    e.subdivisions.store(subdivisions, std::memory_order_relaxed);
    e.beatsPerBar.store(beatsPerBar, std::memory_order_relaxed);
    e.snap.store(snap, std::memory_order_relaxed);
    e.marque.store(1, std::memory_order_release);
    Differe(kDemandeValeurs);
}

void CEditeurQuarvin::TempsGrid(int grille, float position, float value) {
    if (SurThreadFenetre()) return AppliqueTempsGrid(grille, position, value);
    if (grille < 0 || grille >= kMaxGrilles) return;
    tempsEnAttente_[grille].Depose(position, value);
    Differe(kDemandeValeurs);
}

// ---------------------------------------------------------------------------------
// The value pop-up.

void CEditeurQuarvin::SetPositionPopUp(int index, int withName, int /*mode*/) {
    if (!fenetreOuverte_ || !frame || !popUp_) return;
    // Never over a panel: while one is shown (the name entry and the rename too, which leave
    // the hover and the drags of the controls beside them alive) the pop-up stays away.
    if (index < 0 || DialogueMontre()) {
        if (parentPopUp_ && popUpMontre_) {
            if (auto* parent = dynamic_cast<CViewContainer*>(parentPopUp_)) {
                if (parent->isChild(popUp_)) parent->removeView(popUp_, false);
            }
            parentPopUp_->setDirty(true);
        }
        parentPopUp_ = nullptr;
        popUpMontre_ = 0;
        return;
    }
    popUp_->SetIndexParametre(index, withName);
    if (!popUpMontre_) {
        popUp_->SelectTaille();
        CPoint souris;
        frame->getCurrentMouseLocation(souris);
        CView* sous = frame->getViewAt(souris, false);
        parentPopUp_ = frame;
        frame->addView(popUp_);
        if (sous) {
            const int x = static_cast<int>(souris.h), y = static_cast<int>(souris.v);
            const int w = static_cast<int>(popUp_->getViewSize().width());
            const int h = static_cast<int>(popUp_->getViewSize().height());
            popUpY_ = y - h - kEcartPopUp > kHautMinPopUp ? y - h - kEcartPopUp : y + h + kEcartPopUp;
            popUpX_ = x + kEcartPopUp + w > kBordDroitPopUp ? x - kEcartPopUp - w : x + kEcartPopUp;
        }
        popUp_->SetPosition(popUpX_, popUpY_);
        popUpMontre_ = 1;
    }
    popUp_->setDirty(true);
    popUp_->invalid();
}

// ---------------------------------------------------------------------------------
// The MIDI assignment panel.

void CEditeurQuarvin::OpenCloseFenetreMIDI(int open, int /*index*/) {
    if (!SurThreadFenetre()) {
        midiEnAttente_.store(open ? 2 : 1, std::memory_order_release);
        Differe(kDemandeValeurs);
        return;
    }
    AppliqueMIDI(open);
}

void CEditeurQuarvin::AppliqueMIDI(int open) {
    if (!frame) return;
    if (open) {
        if (!midi_.montre) {
            OuvreDialogue(midi_);
            midiSurDemande_ = 1;
        }
        // The name of the parameter the panel is open on (the effect pushes the controller
        // and the learn switch, not the name), as a choice in its parameter menu shows it.
        MiseAjourComposantGraphique(numeros_.midiAffichage, 0.0f);
    } else {
        if (midi_.montre) midiSurDemande_ = 0;
        FermeDialogue(midi_);
    }
}

}  // namespace qediteur
