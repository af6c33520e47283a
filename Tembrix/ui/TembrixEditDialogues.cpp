// The panels of Tembrix's editor: preset information, the two delete confirmations, rename
// and name entry, the new-preset initialisation choice, about, help and MIDI assignment.
// Each is a container the size of its bitmap, centred across the window, built detached
// at every open; the editor adds it to the frame to show it and removes it to hide it.
#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixEditPose.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/sys/text.h"

namespace tembrix {

namespace {

using G = Genre;

// The panels' bitmaps.
constexpr int kBitmapMidi = 8000;
constexpr int kBitmapInformation = 8001;
constexpr int kBitmapChoixInit = 8002;
constexpr int kBitmapNom = 8003;
constexpr int kBitmapConfirmation = 8006;
constexpr int kBitmapAbout = 8007;
constexpr int kBitmapHelp = 8009;

constexpr Ligne kInformation[] = {
    {G::Kick, 285, 180, 7, 455},          // validate
    {G::Kick, 345, 180, 8, 454},          // save
    {G::Kick, 405, 180, 4, 487},          // close
    {G::EditTexte, 144, 45, 3, 459},      // name
    {G::Choix, 144, 81, 0, 467},          // bank
    {G::Choix, 144, 117, 0, 468},         // author
    {G::Choix, 144, 153, 0, 470},         // type
    {G::Choix, 144, 189, 0, 469},         // style
    {G::Choix, 144, 224, 0, 471},         // feeling
    {G::Choix, 380, 45, 0, 472},          // project
    {G::AfficheTexte, 380, 81, 3, 481},   // created
    {G::AfficheTexte, 380, 117, 3, 482},  // modified
};

constexpr Ligne kConfirmation[] = {
    {G::Kick, 96, 91, 3, 496},   // confirm
    {G::Kick, 303, 91, 4, 490},  // cancel
};

constexpr Ligne kNom[] = {
    {G::EditTexte, 10, 10, 3, 466},  // the name
    {G::Kick, 150, 5, 3, 496},       // confirm
    {G::Kick, 200, 5, 4, 490},       // cancel
};

constexpr Ligne kChoixInit[] = {
    {G::Kick, 96, 91, 3, 489},   // keep the current settings
    {G::Kick, 303, 91, 3, 488},  // start from the default settings
};

constexpr Ligne kAbout[] = {
    {G::Kick, 30, 10, 2, 487},           // close
    {G::AfficheTexte, 351, 20, 3, 498},  // version
};

constexpr Ligne kHelp[] = {
    {G::Kick, 30, 10, 2, 487},  // close
};

constexpr Ligne kMidi[] = {
    {G::EditTexte, 185, 70, 3, 505},     // controller number
    {G::AfficheTexte, 185, 95, 3, 507},  // the parameter's name
    {G::Switch, 200, 130, 3, 506},       // learn
    {G::Choix, 73, 92, 5, 508},          // the parameter
    {G::Kick, 330, 135, 3, 487},         // close
};

// The host parameters the MIDI panel offers, by their long names.
constexpr int kNombreParametresHote = 95;

}  // namespace

CViewContainer* TembrixEdit::ConstructionPanneau(Panneau& panneau, int bitmap, int y0) {
    if (!frame || !hub_) return nullptr;
    // Each half truncated on its own.
    const int largeurFond = fond_ ? static_cast<int>(fond_->getWidth()) : LargeurBitmap(10000);
    const int x0 = largeurFond / 2 - LargeurBitmap(bitmap) / 2;
    panneau = {0, NouveauConteneur(frame, bitmap, x0, y0)};
    return panneau.conteneur;
}

void TembrixEdit::ConstructionSaisieInformation() {
    CViewContainer* panneau = ConstructionPanneau(information_, kBitmapInformation, 100);
    PoseLignes(hub_, this, panneau, kInformation);
    menuBanqueInfo_ = MenuDuTag(panneau, 467);
    menuAuteur_ = MenuDuTag(panneau, 468);
    menuType_ = MenuDuTag(panneau, 470);
    menuStyle_ = MenuDuTag(panneau, 469);
    menuFeeling_ = MenuDuTag(panneau, 471);
    menuProjet_ = MenuDuTag(panneau, 472);
    if (panneau) MiseAJourInfoPresets();
}

void TembrixEdit::ConstructionHelp() { PoseLignes(hub_, this, ConstructionPanneau(help_, kBitmapHelp, 100), kHelp); }

void TembrixEdit::ConstructionAbout() {
    PoseLignes(hub_, this, ConstructionPanneau(about_, kBitmapAbout, 100), kAbout);
}

void TembrixEdit::ConstructionChoixInitNouveauPreset() {
    PoseLignes(hub_, this, ConstructionPanneau(choixInit_, kBitmapChoixInit, 100), kChoixInit);
}

void TembrixEdit::ConstructionEditNom() {
    PoseLignes(hub_, this, ConstructionPanneau(editNom_, kBitmapNom, 300), kNom);
}

void TembrixEdit::ConstructionEditRename() {
    PoseLignes(hub_, this, ConstructionPanneau(editRename_, kBitmapNom, 300), kNom);
}

void TembrixEdit::ConstructionConfirmationDeletePreset() {
    PoseLignes(hub_, this, ConstructionPanneau(confirmationPreset_, kBitmapConfirmation, 100), kConfirmation);
}

void TembrixEdit::ConstructionConfirmationDeleteBank() {
    PoseLignes(hub_, this, ConstructionPanneau(confirmationBanque_, kBitmapConfirmation, 100), kConfirmation);
}

void TembrixEdit::ConstructionMIDI2() {
    CViewContainer* panneau = ConstructionPanneau(midi_, kBitmapMidi, 150);
    if (!panneau) return;
    const CRect& r = panneau->getViewSize();
    midiX_ = static_cast<int>(r.left);
    midiY_ = static_cast<int>(r.top);
    PoseLignes(hub_, this, panneau, kMidi);
    CChoix* menu = MenuDuTag(panneau, 508);
    if (!menu) return;
    // The host parameters' long names, each copied within a name's bound.
    CInterfaceEffetVst* facade = hub_->getInterfaceEffetVst();
    char nom[64];
    for (int i = 0; i < kNombreParametresHote; ++i) {
        qsys::copyText(nom, facade ? facade->ParamName(i, 1) : nullptr);
        menu->AjoutMenu(nom, 1);
    }
    hub_->ChangementTypeComposantGraphique(508, 0);
}

}  // namespace tembrix
