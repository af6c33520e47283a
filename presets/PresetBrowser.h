// The preset browser's model, shared by both plug-ins: the presets shown, sorted by a
// group field, a subgroup field and the name, the two-level group tree cut from them,
// and the lists of distinct field values that the preset-information dialog offers.
//
// Field codes (the sort modes of both levels and the field lists): 0 bank, 1 author,
// 2 project, 3 none (one group or subgroup named "/"), 4 feeling, 5 genre, 6 type.
// Texts compare byte by byte as unsigned bytes: upper case before lower case, a prefix
// before any longer text that begins with it.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "presets/InfoPreset.h"

// One distinct value of a field.
struct ChampElement {
    char texte[64];
};

// A leaf of the group tree: a preset's name and number, and its position in the sorted
// vector.
struct Preset {
    char nom[64];
    int numero;
    int index;
};

// A subgroup: its field text, its preset count and its presets keyed 0 to count - 1.
struct Groupe1 {
    char nom[64];
    int nombre;
    std::map<int, Preset> presets;
};

// A group: its field text, its subgroups keyed 0 to count - 1 and the sum of their
// preset counts.
struct Groupe2 {
    char nom[64];
    int nombreSousGroupes;
    int nombrePresets;
    std::map<int, Groupe1> sousGroupes;
};

// The pending texts of the preset-information dialog, taken from a loaded or restored
// preset and edited in the dialog until the next save.
struct ChampsInfoPreset {
    char nom[64];
    char auteur[64];
    char banque[64];
    char type[64];
    char projet[64];
    char genre[64];
    char feeling[64];
    char lignesCommentaire[5][51];  // the comment as the dialog shows it, 50 characters a line
    char commentaire[500];
};

namespace qpresets {

constexpr int kChampBanque = 0;
constexpr int kChampAuteur = 1;
constexpr int kChampProjet = 2;
constexpr int kChampAucun = 3;
constexpr int kChampFeeling = 4;
constexpr int kChampGenre = 5;
constexpr int kChampType = 6;
constexpr int kNombreChamps = 7;
// The sort menus' choices run bank, author, project, type, genre, feeling, then this one:
// no field, every preset in one group ("All Presets").
constexpr int kTriTousLesPresets = 6;

// The text of field code in record (64 bytes, not necessarily terminated); "/" for none
// and for a code outside 0..6.
const char* TexteChamp(const InfoPreset& record, int code);

// Bytewise order of two 64-byte field texts.
int CompareChamps(const char* a, const char* b);

}  // namespace qpresets

// Comparison objects: whether a's text of one field orders before b's.
template <int Code>
struct TriChamp {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const {
        return qpresets::CompareChamps(qpresets::TexteChamp(a, Code), qpresets::TexteChamp(b, Code)) < 0;
    }
};
using TriBanque = TriChamp<qpresets::kChampBanque>;
using TriAuteur = TriChamp<qpresets::kChampAuteur>;
using TriProjet = TriChamp<qpresets::kChampProjet>;
using TriGenre = TriChamp<qpresets::kChampGenre>;
using TriType = TriChamp<qpresets::kChampType>;
using TriFeeling = TriChamp<qpresets::kChampFeeling>;

// By name, and two field values.
struct TriPreset {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const;
};
struct TriElement {
    bool operator()(const ChampElement& a, const ChampElement& b) const;
};

namespace qpresets {

using PresetsTries = std::vector<InfoPreset>;
using IterateurTries = PresetsTries::const_iterator;

// The browser's model. The sort modes and the show-factory flag are the browser's
// settings; the rest is rebuilt from the disk image.
struct Navigateur {
    PresetsTries presetsTries;
    std::map<int, Groupe2> groupes;
    int nombreGroupes = -1;                           // -1 until a tree was built from presets
    std::vector<ChampElement> listes[kNombreChamps];  // by field code; none (3) stays empty
    int modeGroupe = kChampType;
    int modeSousGroupe = kChampType;
    int choixUsine = 1;  // 1 shows factory presets
};

// Back to the state before any build: nothing shown, no tree (group count -1), empty
// lists; the sort modes and the show-factory flag stay.
void VideModele(Navigateur& navigateur);

// The shown presets of image in ascending number: the user presets, and the factory
// ones when the show-factory flag is 1. The rest of the model is left as it is.
void RemplitPresetsTries(Navigateur& navigateur, const std::map<int, InfoPreset>& image);

// Sorts the shown presets by group text, subgroup text and name (presets equal in all
// three keep ascending number), rebuilds the group tree and the field lists. With no
// preset shown: the group count becomes 0, the tree and the lists stay, false.
bool TriListePresets(Navigateur& navigateur);

// The group tree of the sorted vector; returns the group count (-1 for an empty vector).
int MiseAJourListeGroupe(Navigateur& navigateur);

// The subgroups of the presets [first, last), start being first's position in the
// sorted vector.
std::map<int, Groupe1> MiseAJourListeSousGroupe(int modeSousGroupe, int start, IterateurTries first,
                                                IterateurTries last);

// The leaves of one subgroup.
std::map<int, Preset> MiseAJourListeSousGroupePreset(int start, IterateurTries first, IterateurTries last);

// The six lists of distinct field texts of the sorted vector, each sorted.
void MiseAJourListesChamps(Navigateur& navigateur);

// 1 when a preset of image carries bank, else 0.
int BanqueExiste(const std::map<int, InfoPreset>& image, const char* bank);

// The group, subgroup and position (inside the subgroup) of preset numero in the tree;
// false when it is not there.
bool PositionDuPreset(const Navigateur& navigateur, int numero, int* groupe, int* sousGroupe, int* position);

// The number of the preset at (group, subgroup, position); -1 when there is none or
// nothing is shown.
int PresetALaPosition(const Navigateur& navigateur, int groupe, int sousGroupe, int position);

// The pending texts of the information dialog from a preset's record: the seven texts,
// the comment and its display lines.
void RemplitChampsEdition(ChampsInfoPreset* champs, const InfoPreset& record);

// The other way, for a save: the seven texts and the comment of the dialog into record.
void CopieChampsEdition(InfoPreset* record, const ChampsInfoPreset& champs);

// The record of an empty browser: "-" texts, number -1, integers 0.
void InformationVide(InfoPreset* record);

// The five display lines of a comment (at most 50 characters each): a line ends at a
// line end (a carriage return and line feed pair, or two line ends, make one break) or
// after 50 characters; lines after the end of the text are empty; the text after the
// fifth line is not shown. At most taille bytes of text are read.
constexpr int kLignesCommentaire = 5;
constexpr std::size_t kLongueurLigneCommentaire = 50;
void CopieCommentaireLigne(const char* texte, std::size_t taille,
                           char (&lignes)[kLignesCommentaire][kLongueurLigneCommentaire + 1]);

// ---------------------------------------------------------------------------------
// Queries of the group tree, range-checked: an index outside its count finds nothing,
// and nothing here ever adds to the tree.

// Group g, or null.
const Groupe2* GroupeDuNavigateur(const Navigateur& navigateur, int groupe);
// Subgroup s of group g, or null.
const Groupe1* SousGroupeDuNavigateur(const Navigateur& navigateur, int groupe, int sousGroupe);
// The record of the sorted vector behind leaf p of subgroup s of group g, or null.
const InfoPreset* PresetTrieALaPosition(const Navigateur& navigateur, int groupe, int sousGroupe, int position);
// Whether code names a field list (0, 1, 2, 4, 5, 6).
bool CodeListeChamp(int code);
// Position of the first entry of list code equal to texte (at most 64 bytes read), the
// list's size when none is; 0 for a code without a list.
int IndexListeChamp(const Navigateur& navigateur, int code, const char* texte);

}  // namespace qpresets
