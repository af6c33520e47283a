#include "Tembrix/ui/TembrixEdit.h"

#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "Tembrix/ui/TembrixMenusModulation.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "classesGraphiques36/general/GestionBitMap.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/sys/float_int.h"

namespace tembrix {

char TembrixEdit::sNouveauNom[TembrixEdit::kTailleNom] = {};
char TembrixEdit::sNouveauNom2[TembrixEdit::kTailleNom] = {};

namespace {

// The MIDI panel's display of the name of the parameter it assigns.
constexpr int kNomParametreMidi = 507;
// The host parameters, the only ones the value pop-up shows.
constexpr int kDernierIndexPopUp = 67;
// The hover ticks before the pop-up shows.
constexpr int kTicksPopUp = 5;
// The pop-up keeps this far from the mouse, and inside the window's width.
constexpr int kEcartPopUp = 15;
constexpr int kBordDroitPopUp = 785;
constexpr int kHautMinPopUp = 29;

// The page each quarter of the page parameter shows.
constexpr int kPageDuQuart[4] = {3 /*Overview*/, 0 /*Filter*/, 1 /*Pan/Level*/, 2 /*Advanced*/};

}  // namespace

// ---------------------------------------------------------------------------------
// Hand-over between threads.

void TembrixEdit::ValeurEnAttente::Depose(float v) {
    valeur.store(v, std::memory_order_relaxed);
    marque.store(1, std::memory_order_release);
}

bool TembrixEdit::ValeurEnAttente::Prend(float& v) {
    if (marque.exchange(0, std::memory_order_acq_rel) == 0) return false;
    v = valeur.load(std::memory_order_relaxed);
    return true;
}

void TembrixEdit::PaireEnAttente::Depose(float a, float b) {
    second.store(b, std::memory_order_relaxed);
    premier.Depose(a);
}

bool TembrixEdit::PaireEnAttente::Prend(float& a, float& b) {
    if (!premier.Prend(a)) return false;
    b = second.load(std::memory_order_relaxed);
    return true;
}

bool TembrixEdit::SurThreadFenetre() const {
    return threadFenetre_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void TembrixEdit::Differe(int demandes) { demandes_.fetch_or(demandes, std::memory_order_release); }

void TembrixEdit::TraiteDemandes() {
    const int demandes = demandes_.exchange(0, std::memory_order_acq_rel);
    if (demandes == 0) return;
    if (demandes & kDemandeValeurs) {
        float v = 0.0f;
        if (settingsEnAttente_.Prend(v)) MiseAJourSettings(v);
        for (int i = 0; i < kIndicesEnAttente; ++i) {
            const int type = typesEnAttente_[i].exchange(0, std::memory_order_acq_rel);
            if (type > 0) ChangementTypeComposant(i, type - 1);
            if (valeursEnAttente_[i].Prend(v)) AppliqueValeur(i, v);
        }
        float w = 0.0f;
        for (int m = 0; m < 4; ++m)
            if (zoomsEnAttente_[m].Prend(v, w)) AppliqueZoom(m, v, w);
        for (int m = 0; m < 3; ++m) {
            MesureEnAttente& e = mesuresEnAttente_[m];
            if (e.marque.exchange(0, std::memory_order_acq_rel))
                AppliqueMesure(m, e.bars.load(std::memory_order_relaxed), e.subdivisions.load(std::memory_order_relaxed),
                               e.beatsPerBar.load(std::memory_order_relaxed), e.snap.load(std::memory_order_relaxed));
            if (tempsEnAttente_[m].Prend(v, w)) AppliqueTempsGrid(m, v, w);
        }
        const int midi = midiEnAttente_.exchange(0, std::memory_order_acq_rel);
        if (midi > 0) AppliqueMIDI(midi - 1);
    }
    if (demandes & kDemandeMenuPresets) reconstruitBanque_ = reconstruitPresets_ = 1;
    if (demandes & kDemandeMenuSequencer) reconstruitSequencer_ = 1;
    if (demandes & kDemandeMenuMidi) reconstruitMidi_ = 1;
    if (demandes & kDemandeCheckGroupe2) CheckMenuGroupe2();
    if (demandes & kDemandeCheckSequencer) CheckMenuSequencer();
    if (demandes & kDemandeCheckMidi) CheckMenuMidi();
    if (demandes & kDemandeInfoPresets) MiseAJourInfoPresets();
    if (demandes & kDemandeRedessin) setDurty();
}

// ---------------------------------------------------------------------------------
// Life cycle.

TembrixEdit::TembrixEdit(vst2::AudioEffect* effect, CTembrixFonctions* fonctions)
    : AEffGUIEditor(effect), fonctions_(fonctions) {
    CGestionBitMap::EnregistrementInstance();
    fond_ = CGestionBitMap::getBitmap(gestionFullReduced(10000));
    rect.top = 0;
    rect.left = 0;
    rect.bottom = fond_ ? static_cast<short>(fond_->getHeight()) : 0;
    rect.right = fond_ ? static_cast<short>(fond_->getWidth()) : 0;
}

TembrixEdit::~TembrixEdit() {
    if (frame) close();
    fenetreOuverte_ = 0;
    delete hub_;
    hub_ = nullptr;
    delete adaptateur_;
    adaptateur_ = nullptr;
    CGestionBitMap::LiberationInstance();
}

template <class F>
void TembrixEdit::PourChaquePanneau(F f) {
    for (Panneau& page : pages_) f(page);
    for (Panneau* p : {&choixInit_, &information_, &about_, &help_, &editNom_, &editRename_, &confirmationPreset_,
                       &confirmationBanque_, &midi_})
        f(*p);
}

bool TembrixEdit::open(void* parent) {
    if (!fonctions_) return false;
    // A host that opens again without closing gets a new window: the former one goes first.
    if (frame) close();
    AEffGUIEditor::open(parent);
    // What other threads left for a former window is no concern of this one: its first
    // idle call pushes every value.
    demandes_.store(0, std::memory_order_relaxed);
    for (auto& e : valeursEnAttente_) e.marque.store(0, std::memory_order_relaxed);
    for (auto& t : typesEnAttente_) t.store(0, std::memory_order_relaxed);
    threadFenetre_.store(std::this_thread::get_id(), std::memory_order_release);

    const CCoord largeur = fond_ ? fond_->getWidth() : rect.right;
    const CCoord hauteur = fond_ ? fond_->getHeight() : rect.bottom;
    frame = new CFrame(CRect(0, 0, largeur, hauteur), parent, this);

    if (!adaptateur_) adaptateur_ = new CTembrixInterface(fonctions_);
    if (!hub_) hub_ = new CTembrixInterfaceGUI(frame);
    adaptateur_->setInterfaceComposantGraphique(hub_);
    hub_->setInterfaceEffetVst(adaptateur_);

    if (fond_) frame->setBackground(fond_);
    frame->setTransparency(true);

    ConstructionFilterGrid();
    ConstructionPanLevGrid();
    ConstructionAdvancedGrid();
    ConstructionOverviewGrid();
    ConstructionSaisieInformation();
    ConstructionHelp();
    ConstructionAbout();
    ConstructionChoixInitNouveauPreset();
    ConstructionEditNom();
    ConstructionEditRename();
    ConstructionConfirmationDeletePreset();
    ConstructionConfirmationDeleteBank();
    ConstructionMIDI2();
    OpenWithFull();

    reconstruitSequencer_ = reconstruitMidi_ = reconstruitPresets_ = reconstruitBanque_ = 1;
    fenetreOuverte_ = 1;

    if (adaptateur_->RetourneUsineCourant() != 0) ChangementTypeComposant(454, 1);

    popUp_ = dynamic_cast<CPopUp*>(hub_->InitPopUp(403, 14, 502, 0, nullptr));
    if (popUp_) frame->removeView(popUp_, false);
    popUpMontre_ = 0;
    parentPopUp_ = nullptr;
    dernierIndexSurvole_ = -1;
    compteurSurvol_ = 0;

    adaptateur_->setParameter(386, 6.0f);
    rafraichissement_ = 1;
    return true;
}

void TembrixEdit::close() {
    // Other threads leave their refreshes from now on; the hub goes out of reach before it
    // goes away.
    threadFenetre_.store(std::thread::id(), std::memory_order_release);
    fenetreOuverte_ = 0;
    CTembrixInterfaceGUI* hub = hub_;
    hub_ = nullptr;
    if (adaptateur_) adaptateur_->setInterfaceComposantGraphique(nullptr);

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
    for (auto& g : grillePage_) g = nullptr;
    for (auto& g : grilleOverview_) g = nullptr;
    for (CChoix** m : {&menuBanque_, &menuPresets_, &menuSequencer_[0], &menuSequencer_[1], &menuSequencer_[2],
                       &menuMidi_, &menuAuteur_, &menuBanqueInfo_, &menuType_, &menuStyle_, &menuFeeling_,
                       &menuProjet_, &menuOptions_})
        *m = nullptr;
    // The dialogs went with the window: nothing is open or pending in the next one.
    dialogueOuvert_ = 0;
    midiSurDemande_ = 0;
    survolMenuMidi_ = 0;
    attenteAuteur_ = attenteBanque_ = attenteType_ = attenteStyle_ = attenteFeeling_ = attenteProjet_ = 0;
    nomEntre_ = attenteRenommeGroupe_ = 0;
    attenteEffacePreset_ = attenteEffaceSequencer_ = attenteEffaceMidi_ = attenteEffaceBanque_ = 0;
    nouveauPresetSequencer_ = nouveauPresetMidi_ = 0;
    edition_ = 0;

    delete hub;
    delete adaptateur_;
    adaptateur_ = nullptr;
    AEffGUIEditor::close();
}

// ---------------------------------------------------------------------------------
// Idle.

void TembrixEdit::idle() {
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

    if (!dialogueOuvert_) {
        origineX_ = origineY_ = 0;
        int index = -1;
        if (fonctions_) fonctions_->IdleFunction();
        CPoint souris;
        frame->getCurrentMouseLocation(souris);
        const int avecNom = adaptateur_->getParameter(381) > 0.5f ? 1 : 0;
        const bool popUpPermis = adaptateur_->getParameter(379) > 0.5f;
        if (!edition_) {
            bool dansPage = false;
            for (int p : {kPageFilter, kPagePanLev, kPageAdvanced}) {
                Panneau& page = pages_[p];
                if (!page.montre || !page.conteneur) continue;
                if (!IsMouseInContainer(souris, &origineX_, &origineY_, page.conteneur)) continue;
                dansPage = true;
                if (CAffichageGrid* grille = grillePage_[p]) {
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
                if (compteurSurvol_ > kTicksPopUp && index <= kDernierIndexPopUp && popUpPermis &&
                    adaptateur_->getParameter(380) > 0.5f)
                    SetPositionPopUp(index, avecNom, -1);
            }
            dernierIndexSurvole_ = index;
        } else {
            if (dernierIndexSurvole_ < 0) {
                const int enCours = adaptateur_->RetourneIndexEnCours();
                if (enCours <= kDernierIndexPopUp) {
                    dernierIndexSurvole_ = enCours;
                    if (popUpPermis) SetPositionPopUp(enCours, avecNom, -1);
                }
            }
            if (popUpMontre_) {
                SetPositionPopUp(dernierIndexSurvole_, avecNom, -1);
            } else if (dernierIndexSurvole_ <= kDernierIndexPopUp && popUpPermis) {
                SetPositionPopUp(dernierIndexSurvole_, avecNom, -1);
            }
        }
    } else if (midi_.montre) {
        origineX_ = midiX_;
        origineY_ = midiY_;
        CPoint souris;
        frame->getCurrentMouseLocation(souris);
        const int index = GetIndexVST(static_cast<int>(souris.h) - origineX_, static_cast<int>(souris.v) - origineY_);
        if (index == 508) {
            ChangementTypeComposant(508, 0);
            survolMenuMidi_ = 1;
        } else if (survolMenuMidi_) {
            survolMenuMidi_ = 0;
            ChangementTypeComposant(508, 1);
        }
    }

    if (reconstruitBanque_) {
        reconstruitBanque_ = 0;
        ConstructionMenuGroupe2();
    }
    if (reconstruitPresets_) {
        reconstruitPresets_ = 0;
        ConstructionMenuPresets();
    }
    if (reconstruitSequencer_) {
        reconstruitSequencer_ = 0;
        ConstructionMenuPresetsSequencer();
    }
    if (reconstruitMidi_) {
        reconstruitMidi_ = 0;
        ConstructionMenuPresetsMidi();
    }
    --dansIdle_;
}

bool TembrixEdit::onWheel(float /*distance*/) { return false; }

void TembrixEdit::showEditorPage(int page) {
    if (!adaptateur_ || page < 0 || page >= kNombrePages) return;
    adaptateur_->setParameterAutomated(95, static_cast<float>(2 * page + 1) / 8.0f);
}

vst2::VstIntPtr TembrixEdit::EntreeEditeur(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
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

void TembrixEdit::SetCocoaMode(int /*mode*/) {}
void TembrixEdit::draw(vst2::ERect* /*rect*/) {}
int TembrixEdit::mouse(int /*x*/, int /*y*/) { return 0; }

// ---------------------------------------------------------------------------------
// The effect's refreshes: made at once on the window's thread, left for the next idle
// call on any other.

int TembrixEdit::MustUpdateComposants() {
    const int pending = rafraichissement_;
    rafraichissement_ = 0;
    return pending;
}

void TembrixEdit::setDurty() {
    if (!SurThreadFenetre()) {
        Differe(kDemandeRedessin);
        return;
    }
    if (frame) frame->setDirty(true);
}

void TembrixEdit::MiseAjourComposantGraphique(int index, float value) {
    if (SurThreadFenetre()) {
        AppliqueValeur(index, value);
    } else if (index >= 0 && index < kIndicesEnAttente) {
        valeursEnAttente_[index].Depose(value);
        Differe(kDemandeValeurs);
    }
}

void TembrixEdit::AppliqueValeur(int index, float value) {
    if (!frame || !hub_) return;
    if (EstMenuSource(index)) {
        hub_->MiseAjourComposantGraphique(index, static_cast<float>(PositionSource(value)));
        return;
    }
    if (EstMenuModulation(index)) {
        PositionDestination position{};
        // A code of no table leaves the menu as it is.
        if (TrouvePositionDestination(value, position))
            hub_->MiseAJourMenuSousMenu(index, static_cast<float>(position.sousMenu),
                                        static_cast<float>(position.entree));
        return;
    }
    hub_->MiseAjourComposantGraphique(index, value);
}

void TembrixEdit::ChangementTypeComposant(int tag, int type) {
    if (!SurThreadFenetre()) {
        if (tag >= 0 && tag < kIndicesEnAttente && type >= 0) {
            typesEnAttente_[tag].store(type + 1, std::memory_order_release);
            Differe(kDemandeValeurs);
        }
        return;
    }
    if (fenetreOuverte_ && hub_) hub_->ChangementTypeComposantGraphique(tag, type);
}

void TembrixEdit::MiseAJourSettings(float value) {
    if (!SurThreadFenetre()) {
        settingsEnAttente_.Depose(value);
        Differe(kDemandeValeurs);
        return;
    }
    if (!fenetreOuverte_ || !frame) return;
    SelectionAffichageSettings(value);
    frame->setDirty(true);
}

void TembrixEdit::Montre(Panneau& panneau) {
    if (panneau.montre) return;
    panneau.montre = 1;
    if (frame && panneau.conteneur) frame->addView(panneau.conteneur);
}

void TembrixEdit::Cache(Panneau& panneau) {
    if (!panneau.montre) return;
    panneau.montre = 0;
    if (frame && panneau.conteneur && frame->isChild(panneau.conteneur)) frame->removeView(panneau.conteneur, false);
}

void TembrixEdit::SelectionAffichageSettings(float value) {
    const int quart = value < 0.25f ? 0 : value < 0.5f ? 1 : value < 0.75f ? 2 : 3;
    const int montree = kPageDuQuart[quart];
    for (int p = 0; p < kNombrePages; ++p)
        if (p != montree) Cache(pages_[p]);
    Montre(pages_[montree]);
}

void TembrixEdit::AddRemoveComposant(int tag, int show) {
    if (frame && hub_) hub_->AddRemoveComposant(tag, show);
}

int TembrixEdit::GetIndexVST(int x, int y) {
    if (!frame || !fenetreOuverte_ || !hub_) return -1;
    return hub_->GetIndexVST(x, y);
}

int TembrixEdit::GetViewIndexVST(CView* view, int x, int y) {
    if (!frame || !fenetreOuverte_ || !view || !hub_) return -1;
    return hub_->GetViewIndexVST(view, x, y);
}

int TembrixEdit::IsMouseInContainer(CPoint point, int* left, int* top, CViewContainer* container) {
    *left = *top = 0;
    if (!container) return 0;
    const CRect& r = container->getViewSize();
    if (!point.isInside(r)) return 0;
    *left = static_cast<int>(r.left);
    *top = static_cast<int>(r.top);
    return 1;
}

// ---------------------------------------------------------------------------------
// The mask grids: a page's grid of mask 0, 1 or 2 and the Overview's grid of that mask.

void TembrixEdit::ZoomGrid(int mask, float zoom, float offset) {
    if (SurThreadFenetre()) return AppliqueZoom(mask, zoom, offset);
    if (mask < 0 || mask > 3) return;
    zoomsEnAttente_[mask].Depose(zoom, offset);
    Differe(kDemandeValeurs);
}

void TembrixEdit::AppliqueZoom(int mask, float zoom, float offset) {
    if (!frame) return;
    if (mask >= 0 && mask < 3) {
        if (grillePage_[mask]) grillePage_[mask]->setZoom(zoom, offset);
    } else if (mask == 3) {
        for (CAffichageGrid* g : grilleOverview_)
            if (g) g->setZoom(zoom, offset);
    }
}

void TembrixEdit::MiseAJourGrid(int mask, int bars, int subdivisions, double beatsPerBar, int snap) {
    if (!SurThreadFenetre()) {
        if (mask < 0 || mask >= 3) return;
        MesureEnAttente& e = mesuresEnAttente_[mask];
        e.bars.store(bars, std::memory_order_relaxed);
        e.subdivisions.store(subdivisions, std::memory_order_relaxed);
        e.beatsPerBar.store(beatsPerBar, std::memory_order_relaxed);
        e.snap.store(snap, std::memory_order_relaxed);
        e.marque.store(1, std::memory_order_release);
        Differe(kDemandeValeurs);
        return;
    }
    AppliqueMesure(mask, bars, subdivisions, beatsPerBar, snap);
}

void TembrixEdit::AppliqueMesure(int mask, int bars, int subdivisions, double beatsPerBar, int snap) {
    if (!frame || mask < 0 || mask >= 3) return;
    for (CAffichageGrid* g : {grillePage_[mask], grilleOverview_[mask]})
        if (g) g->SetMesure(bars, subdivisions, beatsPerBar, snap);
}

void TembrixEdit::MiseAJourTempsGrid(int mask, float position, float value) {
    if (SurThreadFenetre()) return AppliqueTempsGrid(mask, position, value);
    if (mask < 0 || mask >= 3) return;
    tempsEnAttente_[mask].Depose(position, value);
    Differe(kDemandeValeurs);
}

void TembrixEdit::AppliqueTempsGrid(int mask, float position, float value) {
    if (!frame || mask < 0 || mask >= 3) return;
    for (CAffichageGrid* g : {grillePage_[mask], grilleOverview_[mask]})
        if (g) g->MajPositionCourante(position, value);
}

// ---------------------------------------------------------------------------------
// The value pop-up.

void TembrixEdit::SetPositionPopUp(int index, int withName, int /*mode*/) {
    if (!fenetreOuverte_ || !frame || !popUp_) return;
    if (index < 0) {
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

void TembrixEdit::OpenCloseFenetreMIDI(int open, int /*index*/) {
    if (!SurThreadFenetre()) {
        midiEnAttente_.store(open ? 2 : 1, std::memory_order_release);
        Differe(kDemandeValeurs);
        return;
    }
    AppliqueMIDI(open);
}

void TembrixEdit::AppliqueMIDI(int open) {
    if (!frame) return;
    if (open) {
        if (!midi_.montre) midiSurDemande_ = 1;
        OuvreDialogue(midi_);
        // The name of the parameter the panel is open on (the effect pushes the controller
        // and the learn switch, not the name), as a choice in its parameter menu shows it.
        MiseAjourComposantGraphique(kNomParametreMidi, 0.0f);
    } else {
        if (midi_.montre) midiSurDemande_ = 0;
        FermeDialogue(midi_);
    }
}

}  // namespace tembrix
