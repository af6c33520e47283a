#include "Tembrix/ui/TembrixInterfaceGUI.h"

#include "classesGraphiques36/general/TypesComposants.h"

namespace tembrix {

namespace {

using namespace descripteurs;

CFontDesc gPoliceVeryVerySmall("Arial Narrow", 9, 0);

constexpr Police kVeryVerySmall{&gNormalFontVeryVerySmall};

// Each table's rows hold the arguments of its descriptor's constructor, in order; the
// columns are named above each table.

// background, elements, flag
constexpr LigneComposant2D kComposant2D[] = {
    {100, 4, false},
    {104, 2, false},
};

// background, style, font, font colour, back colour, prefix: the rows both editors have in
// the editor's colours, and the modulation menus' field
constexpr auto kAfficheTexte = TextesCommuns(kColorAffValue, kColorFondValue);
constexpr LigneAfficheTexte kAfficheTexteMenusMod[] = {
    {206, 1, kSmall, kColorAffValue, kColorFondValue, nullptr},
};

// font, number, style, font colour, second colour, background, second bitmap, third bitmap
// (the background while the menu is clicked)
constexpr LigneChoix kChoix[] = {
    {kNormal, 10, 1024, kColorAffValue, kColorFondValue, 205, kAucun, kAucun},
    {kNormal, 10, 3073, kColorAffValue, kColorFondValue, 9003, 9002, 9002},
    {kSmall, 4, 1024, kCColorBlanc, kColorFondValue, 9005, 9004, 9004},
    {kNormal, 10, 7169, kColorAffValue, kColorFondValue, kAucun, kAucun, kAucun},
    {kNormal, 10, 3073, kColorAffValue, kColorFondValue, 9012, 9013, 9013},
    {kNormal, 10, 2048, kRedCColor, kGreenCColor, 58, 59, 59},
    {kSmall, 4, 1024, kColorAffValue, kColorFondValue, 9015, kAucun, kAucun},
    {kVeryVerySmall, 4, 1024, kColorAffValueMenuMod, kColorFondValueMenuMod, 206, kAucun, kAucun},
    {kNormal, 10, 3073, kColorAffValue, kColorFondValue, 91, kAucun, kAucun},
    {kNormal, 10, 3073, kColorAffValue, kColorFondValue, 93, kAucun, kAucun},
    {kNormal, 10, 3073, kColorAffValue, kColorFondValue, 91, kAucun, kAucun},
};

// handle, track, spare int, far margin, start margin, transparent, spare bitmap, fine
// factor, horizontal
constexpr LigneBoutonLineaire kBoutonLineaire[] = {
    {61, 60, 0, 0, 0, true, kAucun, 20.0f, 1},
    {67, 66, 0, 0, 0, true, kAucun, 20.0f, 0},
};

// The kicks' and switches' rows (LigneSwitch; no bitmap not passed on and no skins of
// types 2 and 3 in any row): after the kicks both editors have (0 to 8), the overview
// page's; the switches are the runs both have with the overview tab (10) between.
constexpr LigneSwitch kKick[] = {
    {15, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {16, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {17, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {18, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {20, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
};
constexpr LigneSwitch kSwitchVue[] = {
    {19, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
};

// skin, hover skin, positions, inverted, hover, click half-width and half-height, step
// mode, horizontal
constexpr LigneSwitchXPos kSwitchXPos[] = {
    {10, kAucun, 3, 1, 1, 10, 15, 1, 0},
    {64, kAucun, 2, 0, 1, 10, 10, 1, 1},
    {57, kAucun, 2, 0, 1, 10, 10, 1, 1},
};

// strip, type-1 skin, frames, transparent, click half-width and half-height, centre x and
// y, fine factor
constexpr LigneBoutonRotatif kBoutonRotatif[] = {
    {3, 3, 65, true, 17, 17, 27, 25, 20.0f},   {2, 2, 65, true, 17, 17, 27, 25, 20.0f},
    {9, 9, 64, true, 16, 14, 29, 21, 20.0f},   {1, 1, 64, true, 16, 14, 29, 21, 20.0f},
    {65, 65, 65, true, 17, 50, 17, 29, 20.0f},
};

// ring strip, disc strip, ring frames, disc frames, transparent, ring click half-width and
// half-height, disc click radius, disc centre x and y, spare, side flag, fine factor
constexpr LigneBoutonRotatifDouble kBoutonRotatifDouble[] = {
    {8, 7, 65, 65, true, 33, 35, 20, 45, 42, 0, 1, 20.0f},
    {4, 7, 5, 65, true, 33, 35, 28, 57, 55, 0, 0, 20.0f},
    {6, 7, 65, 65, true, 33, 35, 20, 45, 44, 0, 1, 20.0f},
};

}  // namespace

const CFontRef gNormalFontVeryVerySmall = &gPoliceVeryVerySmall;

CTembrixInterfaceGUI::CTembrixInterfaceGUI(CFrame* frame) : CInterfaceGUITables(frame) {}
CTembrixInterfaceGUI::~CTembrixInterfaceGUI() {}

void CTembrixInterfaceGUI::CreationTypeBoutonLineaire() { AjouteTable<CTypeBoutonLineaire>(kBoutonLineaire); }
void CTembrixInterfaceGUI::CreationTypeBoutonRotatif() { AjouteTable<CTypeBoutonRotatif>(kBoutonRotatif); }
void CTembrixInterfaceGUI::CreationTypeBoutonRotatifDouble() {
    AjouteTable<CTypeBoutonRotatifDouble>(kBoutonRotatifDouble);
}
void CTembrixInterfaceGUI::CreationTypeSwitch() {
    AjouteTable<CTypeSwitch>(kSwitchesBarre, kSwitchesPages, kSwitchVue, kSwitchesMasque);
}
void CTembrixInterfaceGUI::CreationTypeSwitchXPos() { AjouteTable<CTypeSwitchXPos>(kSwitchXPos); }
void CTembrixInterfaceGUI::CreationTypeLed() { AjouteTable<CTypeLed>(descripteurs::kLed); }
void CTembrixInterfaceGUI::CreationTypeKick() { AjouteTable<CTypeKick>(kKicksCommuns, kKick); }
void CTembrixInterfaceGUI::CreationTypeComposant2D() { AjouteTable<CTypeComposant2D>(kComposant2D); }
void CTembrixInterfaceGUI::CreationTypeAffichageGrid() {
    AjouteTable<CTypeAffichageGrid>(descripteurs::kAffichageGrid);
}
void CTembrixInterfaceGUI::CreationTypeChoix() { AjouteTable<CTypeChoix>(kChoix); }
void CTembrixInterfaceGUI::CreationTypeAfficheTexte() {
    AjouteTable<CTypeAfficheTexte>(kAfficheTexte, kAfficheTexteMenusMod);
}
void CTembrixInterfaceGUI::CreationTypePopUp() { AjouteTable<CTypePopUp>(descripteurs::kPopUp); }

}  // namespace tembrix
