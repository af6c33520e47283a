// The modulation menus of Tembrix's editor: the entries of the source menus (tags 100, 101)
// and of the destination menus (tags 96 to 99 and 102 to 117) with the routing code each
// entry sets. A menu's parameter holds the routing code, never the entry's position: the
// page builders fill the menus from these tables, a choice sets the code of its entry, and
// a pushed code shows the first entry that carries it (exact equality; codes are small
// whole numbers). A separator ("-") carries -1, which no parameter holds.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>

namespace tembrix {

struct EntreeMenuModulation {
    const char* texte;
    float valeur;
};

// The source menu, entry by entry.
inline constexpr EntreeMenuModulation sTableMenuSourceIndirection[] = {
    {"none", 0},     {"-", -1},       {"Filt Env", 1}, {"PanL Env", 2}, {"-", -1},       {"Filt LFO", 3},
    {"PanL LFO", 4}, {"-", -1},       {"Velocity", 5}, {"Pressure", 6}, {"Keyb", 7},     {"ModWheel", 8},
    {"P.Bend", 15},  {"Ctr.Mid", 16}, {"-", -1},       {"VlmFlt1", 9},  {"VlmFlt2", 10}, {"-", -1},
    {"VlmPan1", 11}, {"VlmPan2", 12}, {"-", -1},       {"VlmAdv1", 13}, {"VlmAdv2", 14},
};

// A destination menu: its own entries (the first, "None"), then one sub-menu per group.
inline constexpr EntreeMenuModulation sTableSubMenuDestinationIndirection[] = {{"None", 0}};
inline constexpr EntreeMenuModulation sTableMenuDestinationFiltIndirection[] = {
    {"VCF Freq", 18}, {"VCF Res", 19}, {"VCF Drv", 20}};
inline constexpr EntreeMenuModulation sTableMenuDestinationEnvIndirection[] = {
    {"FltEnvAt", 1}, {"FltEnvDe", 2}, {"FltEnvSu", 3}, {"FltEnvRe", 4}, {"FltEnvLe", 5}, {"-", -1},
    {"PnLEnvAt", 6}, {"PnLEnvDe", 7}, {"PnLEnvSu", 8}, {"PnLEnvRe", 9}, {"PnLEnvLe", 10}};
inline constexpr EntreeMenuModulation sTableMenuDestinationLfoIndirection[] = {
    {"FltLfoFr", 11}, {"FltLfoLe", 12}, {"-", -1}, {"PnLLfoFr", 13}, {"PnLLfoLe", 14}};
inline constexpr EntreeMenuModulation sTableMenuDestinationDelayIndirection[] = {
    {"DelayTim", 15}, {"DelOffLR", 16}, {"DelFeedB", 17}};
inline constexpr EntreeMenuModulation sTableMenuDestinationMiscIndirection[] = {
    {"Balance", 21}, {"Width", 22}, {"Level", 23}};

// The sub-menus of a destination menu, in the order they stand in it (entry 1 onwards,
// after "None"): each with the tag its own menu view carries and its title.
struct SousMenuDestination {
    int tag;
    const char* titre;
    std::span<const EntreeMenuModulation> entrees;
};
inline constexpr SousMenuDestination sSousMenusDestination[] = {
    {540, "Filters", sTableMenuDestinationFiltIndirection},
    {541, "Envelopes", sTableMenuDestinationEnvIndirection},
    {542, "LFOs", sTableMenuDestinationLfoIndirection},
    {544, "Delay", sTableMenuDestinationDelayIndirection},
    {543, "Stereo/Level", sTableMenuDestinationMiscIndirection},
};

// The parameters whose menus are modulation menus.
inline constexpr int kPremierMenuModulation = 96;
inline constexpr int kDernierMenuModulation = 117;
inline constexpr bool EstMenuSource(int index) { return index == 100 || index == 101; }
inline constexpr bool EstMenuModulation(int index) {
    return index >= kPremierMenuModulation && index <= kDernierMenuModulation;
}

// The position of the first entry that carries `valeur`, -1 when none does.
inline constexpr int PositionEntree(std::span<const EntreeMenuModulation> entrees, float valeur) {
    for (std::size_t i = 0; i < entrees.size(); ++i)
        if (entrees[i].valeur == valeur && entrees[i].texte[0] != '-') return static_cast<int>(i);
    return -1;
}

// The code the entry at `position` sets; -1 for a separator or a position without entry.
inline constexpr float ValeurEntree(std::span<const EntreeMenuModulation> entrees, long position) {
    if (position < 0 || position >= static_cast<long>(entrees.size())) return -1;
    return entrees[static_cast<std::size_t>(position)].valeur;
}

// The source menu's entry for a code: the first that carries it, "none" (0) when none does.
inline constexpr int PositionSource(float valeur) {
    const int position = PositionEntree(sTableMenuSourceIndirection, valeur);
    return position < 0 ? 0 : position;
}

// Where a destination menu shows a code: sub-menu 0 entry 0 for "None", else the first
// group that carries it (sub-menu 1 to 5) and the entry in it. False for a code that no
// entry carries: the menu is then left as it is.
struct PositionDestination {
    int sousMenu;
    int entree;
};
inline constexpr bool TrouvePositionDestination(float valeur, PositionDestination& position) {
    if (valeur == sTableSubMenuDestinationIndirection[0].valeur) {
        position = {0, 0};
        return true;
    }
    for (std::size_t g = 0; g < std::size(sSousMenusDestination); ++g) {
        const int entree = PositionEntree(sSousMenusDestination[g].entrees, valeur);
        if (entree >= 0) {
            position = {static_cast<int>(g) + 1, entree};
            return true;
        }
    }
    return false;
}

// The sub-menu of a destination menu whose view carries `tag`; null for another tag.
inline constexpr const SousMenuDestination* SousMenuDuTag(int tag) {
    for (const SousMenuDestination& s : sSousMenusDestination)
        if (s.tag == tag) return &s;
    return nullptr;
}

}  // namespace tembrix
