// The panels both editors have: preset information, the two delete confirmations, rename
// and name entry, about, help, MIDI assignment and the notice of a bank file not written
// or not imported.
// Each is a container the size of its bitmap, centred across the window, built detached at
// every open; the editor adds it to the frame to show it and removes it to hide it. Places
// and looks are the same in both editors; the tags are each editor's own.
#include <algorithm>
#include <array>

#include "classesGraphiques36/editeur/EditeurQuarvin.h"
#include "classesGraphiques36/editeur/Pose.h"
#include "classesGraphiques36/elements/AfficheTexte.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/EditTexte.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/font.h"
#include "platform/sys/text.h"

namespace qediteur {

namespace {

using G = Genre;

// The panels' bitmaps.
constexpr int kBitmapMidi = 8000;
constexpr int kBitmapInformation = 8001;
constexpr int kBitmapNom = 8003;
constexpr int kBitmapRenomme = 8004;
constexpr int kBitmapNotice = 8005;
constexpr int kBitmapConfirmation = 8006;
constexpr int kBitmapAbout = 8007;
constexpr int kBitmapHelp = 8009;

// The panels' lines of text: the colour of the texts their bitmaps carry, and the place
// (middle) and width of each line.
constexpr CColor kCouleurTexte = {163, 172, 184, 255};
constexpr int kHauteurLigne = 18;
struct PlaceLigne {
    int x, y, largeur;
};
constexpr PlaceLigne kLigneConfirmation{30, 40, 340};
constexpr PlaceLigne kLigneSaisie{10, 45, 290};
constexpr PlaceLigne kLignesNotice[2] = {{30, 40, 340}, {30, 60, 340}};
// Under the information panel's kicks, beside its lists.
constexpr PlaceLigne kLignesInformation[2] = {{280, 218, 230}, {280, 236, 230}};

// The line of text of a panel, at its place in the panel; null without a panel.
CAfficheTexte* LigneTexte(CViewContainer* panneau, const PlaceLigne& place) {
    if (!panneau) return nullptr;
    const int haut = place.y - kHauteurLigne / 2;
    auto* ligne = new CAfficheTexte(CRect(place.x, haut, place.x + place.largeur, haut + kHauteurLigne), nullptr, -1,
                                    nullptr, kNoFrame, nullptr, panneau, nullptr);
    ligne->setTransparency(true);
    ligne->setTextTransparency(true);
    ligne->setFont(kNormalFontSmall);
    ligne->setFontColor(kCouleurTexte);
    ligne->setHoriAlign(kLeftText);
    panneau->addView(ligne);
    return ligne;
}

constexpr std::array<Ligne, 12> Information(const NumerosEditeur& n) {
    return {{
        {G::Kick, 285, 180, 7, n.kickCree},              // validate
        {G::Kick, 345, 180, 8, n.kickSauve},             // save
        {G::Kick, 405, 180, 4, n.kickFerme},             // close
        {G::EditTexte, 144, 45, 3, n.champNomPreset},    // name
        {G::Choix, 144, 81, 0, n.listes[0]},             // bank
        {G::Choix, 144, 117, 0, n.listes[1]},            // author
        {G::Choix, 144, 153, 0, n.listes[3]},            // type
        {G::Choix, 144, 189, 0, n.listes[2]},            // style
        {G::Choix, 144, 224, 0, n.listes[4]},            // feeling
        {G::Choix, 380, 45, 0, n.listes[5]},             // project
        {G::AfficheTexte, 380, 81, 3, n.textesInfo[0]},  // created
        {G::AfficheTexte, 380, 117, 3, n.textesInfo[1]}, // modified
    }};
}

constexpr std::array<Ligne, 2> LignesConfirmation(const NumerosEditeur& n) {
    return {{
        {G::Kick, 96, 91, 3, n.kickConfirme},
        {G::Kick, 303, 91, 4, n.kickAnnule},
    }};
}

constexpr std::array<Ligne, 3> Nom(const NumerosEditeur& n) {
    return {{
        {G::EditTexte, 10, 10, 3, n.champNom},  // the name
        {G::Kick, 150, 5, 3, n.kickConfirme},
        {G::Kick, 200, 5, 4, n.kickAnnule},
    }};
}

constexpr std::array<Ligne, 2> About(const NumerosEditeur& n) {
    return {{
        {G::Kick, 30, 10, 2, n.kickFerme},
        {G::AfficheTexte, 351, 20, 3, n.texteAbout},  // version
    }};
}

constexpr std::array<Ligne, 1> Help(const NumerosEditeur& n) { return {{{G::Kick, 30, 10, 2, n.kickFerme}}}; }

constexpr std::array<Ligne, 1> Notice(const NumerosEditeur& n) { return {{{G::Kick, 176, 76, 3, n.kickFerme}}}; }

constexpr std::array<Ligne, 5> Midi(const NumerosEditeur& n) {
    return {{
        {G::EditTexte, 185, 70, 3, n.midiChamp},        // controller number
        {G::AfficheTexte, 185, 95, 3, n.midiAffichage}, // the parameter's name
        {G::Switch, 200, 130, 3, n.midiSwitch},         // learn
        {G::Choix, 73, 92, 5, n.midiMenu},              // the parameter
        {G::Kick, 330, 135, 3, n.kickFerme},            // close
    }};
}

// The name field of tag `tag` in a panel, null when none. It holds what a stored name can:
// what is typed or pasted beyond is cut on a character boundary as it comes.
CTextEdit* BorneNom(CViewContainer* panneau, int tag) {
    for (long i = 0; panneau && i < panneau->getNbViews(); ++i) {
        auto* champ = dynamic_cast<CTextEdit*>(panneau->getView(i));
        if (!champ || champ->getTag() != tag) continue;
        champ->setMaxBytes(CEditeurQuarvin::kOctetsNom);
        return champ;
    }
    return nullptr;
}

}  // namespace

CAfficheTexte* CEditeurQuarvin::LigneDePanneau(CViewContainer* panneau, int x, int y, int largeur) {
    return LigneTexte(panneau, {x, y, largeur});
}

CViewContainer* CEditeurQuarvin::ConstructionPanneau(Panneau& panneau, int bitmap, int y0) {
    if (!frame || !hub_) return nullptr;
    // Each half truncated on its own.
    const int largeurFond = fond_ ? static_cast<int>(fond_->getWidth()) : LargeurBitmap(10000);
    const int x0 = largeurFond / 2 - LargeurBitmap(bitmap) / 2;
    // Inside the window: a panel that would pass its bottom goes up as far as it must.
    const CBitmap* image = BitmapEditeur(bitmap);
    const int hauteur = image ? static_cast<int>(image->getHeight()) : 0;
    const int yMax = std::max(0, static_cast<int>(frame->getViewSize().getHeight()) - hauteur);
    panneau = {0, NouveauConteneur(frame, bitmap, std::max(0, x0), std::min(y0, yMax))};
    return panneau.conteneur;
}

void CEditeurQuarvin::ConstructionSaisieInformation() {
    CViewContainer* panneau = ConstructionPanneau(information_, kBitmapInformation, 100);
    PoseLignes(hub_, this, panneau, Information(numeros_));
    champNomPreset_ = dynamic_cast<CEditTexte*>(BorneNom(panneau, numeros_.champNomPreset));
    for (const ListeChamp& l : kListesChamps) this->*l.menu = MenuDuTag(panneau, numeros_.listes[l.liste]);
    for (int i = 0; i < 2; ++i) texteInformation_[i] = LigneTexte(panneau, kLignesInformation[i]);
    if (panneau) MiseAJourInfoPresets();
}

void CEditeurQuarvin::ConstructionHelp() {
    PoseLignes(hub_, this, ConstructionPanneau(help_, kBitmapHelp, 100), Help(numeros_));
}

void CEditeurQuarvin::ConstructionAbout() {
    PoseLignes(hub_, this, ConstructionPanneau(about_, kBitmapAbout, 100), About(numeros_));
}

// The name entry and the rename alike: the line below the field says what the panel names,
// or why a name is not taken.
void CEditeurQuarvin::ConstructionSaisie(Panneau& panneau, int bitmap, CTextEdit*& champ, CAfficheTexte*& ligne) {
    CViewContainer* conteneur = ConstructionPanneau(panneau, bitmap, 300);
    PoseLignes(hub_, this, conteneur, Nom(numeros_));
    champ = BorneNom(conteneur, numeros_.champNom);
    ligne = LigneTexte(conteneur, kLigneSaisie);
}

void CEditeurQuarvin::ConstructionEditNom() { ConstructionSaisie(editNom_, kBitmapNom, champNom_, texteNom_); }

void CEditeurQuarvin::ConstructionEditRename() {
    ConstructionSaisie(editRename_, kBitmapRenomme, champRenomme_, texteRenomme_);
}

// Each with a line that names what it deletes.
void CEditeurQuarvin::ConstructionConfirmationDeletePreset() {
    CViewContainer* panneau = ConstructionPanneau(confirmationPreset_, kBitmapConfirmation, 100);
    PoseLignes(hub_, this, panneau, LignesConfirmation(numeros_));
    texteConfirmationPreset_ = LigneTexte(panneau, kLigneConfirmation);
}

void CEditeurQuarvin::ConstructionConfirmationDeleteBank() {
    CViewContainer* panneau = ConstructionPanneau(confirmationBanque_, kBitmapConfirmation, 100);
    PoseLignes(hub_, this, panneau, LignesConfirmation(numeros_));
    texteConfirmationBanque_ = LigneTexte(panneau, kLigneConfirmation);
}

void CEditeurQuarvin::ConstructionNotice() {
    CViewContainer* panneau = ConstructionPanneau(notice_, kBitmapNotice, 100);
    PoseLignes(hub_, this, panneau, Notice(numeros_));
    texteNotice_ = LigneTexte(panneau, kLignesNotice[0]);
    texteNoticePourquoi_ = LigneTexte(panneau, kLignesNotice[1]);
}

void CEditeurQuarvin::ConstructionMIDI2() {
    CViewContainer* panneau = ConstructionPanneau(midi_, kBitmapMidi, 150);
    if (!panneau) return;
    const CRect& r = panneau->getViewSize();
    midiX_ = static_cast<int>(r.left);
    midiY_ = static_cast<int>(r.top);
    PoseLignes(hub_, this, panneau, Midi(numeros_));
    CChoix* menu = MenuDuTag(panneau, numeros_.midiMenu);
    if (!menu) return;
    // The host parameters' long names, each copied within a name's bound.
    CInterfaceEffetVst* facade = hub_->getInterfaceEffetVst();
    char nom[64];
    for (int i = 0; i < numeros_.nombreParametresHote; ++i) {
        qsys::copyText(nom, facade ? facade->ParamName(i, 1) : nullptr);
        menu->AjoutMenu(nom, 1);
    }
    hub_->ChangementTypeComposantGraphique(numeros_.midiMenu, 0);
}

}  // namespace qediteur
