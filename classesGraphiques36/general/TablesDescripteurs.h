// What an editor's hub needs to keep its descriptor tables as constant data: the row types
// (a row holds the arguments of its descriptor's constructor, in order, bitmaps by resource
// number and fonts by the address of their reference), the hub that turns a table into
// descriptors, and the tables that both editors have alike.
//
// CInterfaceGUITables is the hub both editors' hubs stand on: a CInterfaceComposantGraphique
// with the editor's GUI type and scale factor and the hooks every bitmap number and
// coordinate of an editor passes through (each returns its argument). Its AjouteTable
// appends a descriptor for each row of a table, each bitmap fetched from the bitmap cache at
// that moment (its number through gestionFullReduced); an editor's CreationType<Kind>
// overrides call it with their tables.
#pragma once

#include <array>
#include <tuple>
#include <type_traits>

#include "classesGraphiques36/general/GestionBitMap.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"

class CFrame;

namespace descripteurs {

// A bitmap of a row by its resource number; kAucun for none.
struct Bmp {
    constexpr Bmp(int n) : numero(n) {}
    int numero;
};
inline constexpr int kAucun = -1;

// A font of a row: the address of one of the kit's or an editor's font references.
struct Police {
    const CFontRef* police;
};
inline constexpr Police kNormal{&kNormalFont}, kSmall{&kNormalFontSmall}, kVerySmall{&kNormalFontVerySmall};

// The rows of each kind, the columns named in order.
// background, locators, colour set
using LigneAffichageGrid = std::tuple<Bmp, int, int>;
// background, elements, flag
using LigneComposant2D = std::tuple<Bmp, int, bool>;
// the four backgrounds, the first giving the size
using LignePopUp = std::tuple<Bmp, Bmp, Bmp, Bmp>;
// background, style, font, font colour, back colour, prefix
using LigneAfficheTexte = std::tuple<Bmp, long, Police, CColor, CColor, const char*>;
// font, number, style, font colour, second colour, background, second bitmap, third bitmap
// (the background while the menu is clicked)
using LigneChoix = std::tuple<Police, long, long, CColor, CColor, Bmp, Bmp, Bmp>;
// handle, track, spare int, far margin, start margin, transparent, spare bitmap, fine
// factor, horizontal
using LigneBoutonLineaire = std::tuple<Bmp, Bmp, int, int, int, bool, Bmp, float, int>;
// The kicks' and switches' rows: skin, second skin, frames, inverted, hover, a bitmap not
// passed on, skins of component types 2 and 3.
using LigneSwitch = std::tuple<Bmp, Bmp, int, int, int, Bmp, Bmp, Bmp>;
// skin, second skin, frames, value, flag, third skin
using LigneLed = std::tuple<Bmp, Bmp, int, int, bool, Bmp>;
// skin, hover skin, positions, inverted, hover, click half-width and half-height, step
// mode, horizontal
using LigneSwitchXPos = std::tuple<Bmp, Bmp, int, int, int, int, int, int, int>;
// strip, type-1 skin, frames, transparent, click half-width and half-height, centre x and
// y, fine factor
using LigneBoutonRotatif = std::tuple<Bmp, Bmp, int, bool, int, int, int, int, float>;
// ring strip, disc strip, ring frames, disc frames, transparent, ring click half-width and
// half-height, disc click radius, disc centre x and y, spare, side flag, fine factor
using LigneBoutonRotatifDouble = std::tuple<Bmp, Bmp, int, int, bool, int, int, int, int, int, int, int, float>;

// The tables both editors have alike: the mask grids, the value pop-up and the LED (which
// no page builds); and the runs of kicks and switches both have, each editor's table
// joining them with its own rows (AjouteTable takes several tables, one after the other).
inline constexpr LigneAffichageGrid kAffichageGrid[] = {
    {300, 16, 0},
    {301, 16, 0},
};
inline constexpr LignePopUp kPopUp[] = {
    {8100, 8101, 8102, 8103},
};
inline constexpr LigneLed kLed[] = {
    {64, kAucun, 2, 0, true, kAucun},
};

// Text displays 0 to 5, in an editor's value colours.
constexpr std::array<LigneAfficheTexte, 6> TextesCommuns(CColor texte, CColor fond) {
    return {{
        {9101, 1, kSmall, texte, fond, nullptr},
        {412, 9, kSmall, texte, fond, nullptr},
        {413, 9, kSmall, texte, fond, nullptr},
        {205, 1, kVerySmall, texte, fond, nullptr},
        {203, 1, kSmall, texte, fond, nullptr},
        {204, 1, kSmall, texte, fond, nullptr},
    }};
}

// Kicks 0 to 8.
inline constexpr LigneSwitch kKicksCommuns[] = {
    {9008, 9009, 2, 0, 0, kAucun, kAucun, kAucun},   {9010, 9011, 2, 0, 0, kAucun, kAucun, kAucun},
    {8008, kAucun, 1, 0, 1, kAucun, kAucun, kAucun}, {8011, kAucun, 2, 0, 1, kAucun, kAucun, kAucun},
    {8010, kAucun, 2, 0, 1, kAucun, kAucun, kAucun}, {9016, kAucun, 2, 0, 1, kAucun, kAucun, kAucun},
    {9017, kAucun, 2, 0, 1, kAucun, kAucun, kAucun}, {9014, kAucun, 2, 0, 0, kAucun, kAucun, kAucun},
    {8012, kAucun, 2, 0, 0, kAucun, kAucun, kAucun},
};

// Switches 0 to 3 (0 and 1 are one pair of skins in the two orders).
inline constexpr LigneSwitch kSwitchesBarre[] = {
    {9006, 9007, 2, 0, 0, kAucun, kAucun, kAucun},
    {9007, 9006, 2, 0, 0, kAucun, kAucun, kAucun},
    {9001, kAucun, 2, 0, 0, kAucun, kAucun, kAucun},
    {11, 12, 3, 0, 1, kAucun, kAucun, kAucun},
};
// Tembrix's switches 4 to 9, Dovrena's 6 to 11.
inline constexpr LigneSwitch kSwitchesPages[] = {
    {25, 26, 3, 0, 1, kAucun, kAucun, kAucun},     {23, 24, 3, 0, 1, kAucun, kAucun, kAucun},
    {27, 28, 3, 0, 1, kAucun, kAucun, kAucun},     {29, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {30, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {31, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
};
// Tembrix's switches 11 to 35, Dovrena's 12 to 36; the sixteenth is the third of the run
// above with its frames in reverse order.
inline constexpr LigneSwitch kSwitchesMasque[] = {
    {32, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {33, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {34, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {35, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {36, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {37, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {38, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {39, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {40, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {41, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {42, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {43, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {44, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {45, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {46, 47, 3, 0, 1, kAucun, kAucun, kAucun},     {27, 28, 3, 1, 1, kAucun, kAucun, kAucun},
    {48, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {49, kAucun, 3, 1, 1, kAucun, kAucun, kAucun},
    {50, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {51, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {52, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {55, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {56, kAucun, 3, 0, 1, kAucun, kAucun, kAucun}, {53, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
    {54, kAucun, 3, 0, 1, kAucun, kAucun, kAucun},
};

}  // namespace descripteurs

class CInterfaceGUITables : public CInterfaceComposantGraphique {
public:
    // GUI type 0, scale factor 1.
    explicit CInterfaceGUITables(CFrame* frame) : CInterfaceComposantGraphique(frame) {}

    // The hooks bitmap numbers and coordinates pass through: each returns its argument.
    int gestionFullReduced(int number) const { return number; }
    int TraiteFactor(int value) const { return value; }
    void setTypeGUI(int type, double factor) {
        typeGUI_ = type;
        facteur_ = factor;
    }
    int typeGUI() const { return typeGUI_; }
    double facteur() const { return facteur_; }

protected:
    // Appends a descriptor of kind CType for each row of each table, in order.
    template <class CType, class... Lignes>
    void AjouteTable(const Lignes&... tables) {
        // A row's value as its constructor takes it: bitmaps from the cache, fonts by reference.
        auto argument = [this](const auto& valeur) {
            using T = std::decay_t<decltype(valeur)>;
            if constexpr (std::is_same_v<T, descripteurs::Bmp>) {
                return valeur.numero == descripteurs::kAucun
                           ? nullptr
                           : CGestionBitMap::getBitmap(gestionFullReduced(valeur.numero));
            } else if constexpr (std::is_same_v<T, descripteurs::Police>) {
                return *valeur.police;
            } else {
                return valeur;
            }
        };
        const auto ajoute = [&](const auto& table) {
            for (const auto& ligne : table)
                std::apply([&](const auto&... valeurs) { AjouteType(CType(argument(valeurs)...)); }, ligne);
        };
        (ajoute(tables), ...);
    }

private:
    int typeGUI_ = 0;
    double facteur_ = 1.0;
};
