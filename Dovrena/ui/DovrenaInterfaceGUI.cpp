#include "Dovrena/ui/DovrenaInterfaceGUI.h"

#include "classesGraphiques36/general/TypesComposants.h"

namespace dovrena {

namespace {

using namespace descripteurs;

// Each table's rows hold the arguments of its descriptor's constructor, in order; the
// columns are named with the row types (TablesDescripteurs.h).

// background, elements, flag; the transient pad is row 2
constexpr LigneComposant2D kComposant2D[] = {
    {100, 7, false},
    {100, 5, false},
    {104, 2, false},
};

// background, style, font, font colour, back colour, prefix: the rows both editors have, in
// this editor's colours
constexpr auto kAfficheTexte = TextesCommuns(kColorAffValue, kColorFondValue);

// font, number, style, font colour, second colour, background, second bitmap, third bitmap
// (the background while the menu is clicked); rows 1, 3 and 4 are written in black
constexpr LigneChoix kChoix[] = {
    {kNormal, 10, 1024, kColorAffValue, kColorFondValue, 205, kAucun, kAucun},
    {kNormal, 10, 3073, kCColorNoir, kCColorNoir, 9003, 9002, 9002},
    {kSmall, 4, 1024, kColorAffValue, kColorFondValue, 9005, 9004, 9004},
    {kNormal, 10, 7169, kCColorNoir, kCColorNoir, kAucun, kAucun, kAucun},
    {kNormal, 10, 3073, kCColorNoir, kCColorNoir, 9012, 9013, 9013},
    {kNormal, 10, 2048, kRedCColor, kGreenCColor, 58, 59, 59},
    {kSmall, 4, 1024, kColorAffValue, kColorFondValue, 9015, kAucun, kAucun},
};

// handle, track, spare int, far margin, start margin, transparent, spare bitmap, fine
// factor, horizontal
constexpr LigneBoutonLineaire kBoutonLineaire[] = {
    {61, 60, 0, 0, 0, true, kAucun, 20.0f, 1},
};

// The kicks' and switches' rows (LigneSwitch; no bitmap not passed on and no skins of
// types 2 and 3 in any row): after the kicks both editors have (0 to 8), the transport's
// start, stop and tap; the switches are the runs both have with the link and sync pairs (4
// and 5) after the first.
constexpr LigneSwitch kKick[] = {
    {15, kAucun, 2, 0, 0, kAucun, kAucun, kAucun},
    {16, kAucun, 2, 0, 0, kAucun, kAucun, kAucun},
    {17, kAucun, 3, 0, 0, kAucun, kAucun, kAucun},
};
constexpr LigneSwitch kSwitchLiens[] = {
    {19, 20, 3, 0, 1, kAucun, kAucun, kAucun},
    {21, 22, 3, 0, 1, kAucun, kAucun, kAucun},
};

// skin, hover skin, positions, inverted, hover, click half-width and half-height, step
// mode, horizontal; row 2 is the tempo source (chosen by the click), row 3 five stepped
// positions
constexpr LigneSwitchXPos kSwitchXPos[] = {
    {10, kAucun, 3, 1, 1, 10, 15, 1, 0}, {64, kAucun, 2, 0, 1, 10, 10, 1, 1}, {1, kAucun, 4, 0, 1, 22, 15, 0, 1},
    {9, kAucun, 5, 0, 1, 20, 20, 1, 1},  {57, kAucun, 2, 0, 1, 10, 10, 1, 1},
};

// strip, type-1 skin, frames, transparent, click half-width and half-height, centre x and
// y, fine factor; row 1 is the modulation wheel (a tall click zone), row 3 the filter type
// (five frames)
constexpr LigneBoutonRotatif kBoutonRotatif[] = {
    {3, 3, 65, true, 17, 17, 27, 25, 20.0f},
    {4, 4, 65, true, 10, 50, 26, 70, 20.0f},
    {2, 2, 65, true, 17, 17, 27, 25, 20.0f},
    {9, 9, 5, true, 20, 20, 27, 25, 20.0f},
};

// ring strip, disc strip, ring frames, disc frames, transparent, ring click half-width and
// half-height, disc click radius, disc centre x and y, spare, side flag, fine factor
constexpr LigneBoutonRotatifDouble kBoutonRotatifDouble[] = {
    {8, 7, 65, 65, true, 33, 35, 20, 45, 42, 0, 1, 20.0f},
    {6, 7, 65, 65, true, 33, 35, 20, 45, 44, 0, 1, 20.0f},
};

}  // namespace

CDovrenaInterfaceGUI::CDovrenaInterfaceGUI(CFrame* frame) : CInterfaceGUITables(frame) {
    setVarianteComposants(VarianteComposants::Dovrena);
}
CDovrenaInterfaceGUI::~CDovrenaInterfaceGUI() {}

void CDovrenaInterfaceGUI::CreationTypeBoutonLineaire() { AjouteTable<CTypeBoutonLineaire>(kBoutonLineaire); }
void CDovrenaInterfaceGUI::CreationTypeBoutonRotatif() { AjouteTable<CTypeBoutonRotatif>(kBoutonRotatif); }
void CDovrenaInterfaceGUI::CreationTypeBoutonRotatifDouble() {
    AjouteTable<CTypeBoutonRotatifDouble>(kBoutonRotatifDouble);
}
void CDovrenaInterfaceGUI::CreationTypeSwitch() {
    AjouteTable<CTypeSwitch>(kSwitchesBarre, kSwitchLiens, kSwitchesPages, kSwitchesMasque);
}
void CDovrenaInterfaceGUI::CreationTypeSwitchXPos() { AjouteTable<CTypeSwitchXPos>(kSwitchXPos); }
void CDovrenaInterfaceGUI::CreationTypeLed() { AjouteTable<CTypeLed>(descripteurs::kLed); }
void CDovrenaInterfaceGUI::CreationTypeKick() { AjouteTable<CTypeKick>(kKicksCommuns, kKick); }
void CDovrenaInterfaceGUI::CreationTypeComposant2D() { AjouteTable<CTypeComposant2D>(kComposant2D); }
void CDovrenaInterfaceGUI::CreationTypeAffichageGrid() {
    AjouteTable<CTypeAffichageGrid>(descripteurs::kAffichageGrid);
}
void CDovrenaInterfaceGUI::CreationTypeChoix() { AjouteTable<CTypeChoix>(kChoix); }
void CDovrenaInterfaceGUI::CreationTypeAfficheTexte() { AjouteTable<CTypeAfficheTexte>(kAfficheTexte); }
void CDovrenaInterfaceGUI::CreationTypePopUp() { AjouteTable<CTypePopUp>(descripteurs::kPopUp); }

}  // namespace dovrena
