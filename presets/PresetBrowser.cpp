/*
 * Builds the browser model from the disk image in a fixed order: RemplitPresetsTries picks the
 * shown presets, then TriListePresets sorts them by group text, subgroup text, name and number.
 * The sorted vector is cut into runs of equal group text, each run into runs of equal subgroup
 * text, and each leaf keeps its absolute position in that vector. The field lists come from the
 * same vector, sorted and deduplicated. The tree's leaf indices are only valid for the vector they
 * were built from, so the tree must be rebuilt whenever presetsTries changes.
 */
#include "presets/PresetBrowser.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/text.h"

namespace qpresets {

namespace {

// Every comparison reads at most these 64 bytes, so a field filling its whole array without a
// terminator still compares within bounds.
constexpr std::size_t kTailleChamp = 64;
// Every preset yields this same text for field code 3 or a code outside 0..6, so all presets tie
// on that key and form one group or subgroup named "/".
constexpr const char* kAucun = "/";

// Where each field code's text sits in a record; none (3) has no field.
using ChampInfo = char (InfoPreset::*)[kTailleChamp];
// Indexed by field code, so its order must match kChampBanque through kChampType; the null entry
// for code 3 is what makes TexteChamp answer "/" and keeps that field list empty.
constexpr ChampInfo kChampsParCode[kNombreChamps] = {
    &InfoPreset::nomBanque,  &InfoPreset::nomAuteur, &InfoPreset::nomProjet, nullptr,
    &InfoPreset::nomFeeling, &InfoPreset::nomGenre,  &InfoPreset::nomType,
};

// A field text copied into a 64-byte name, cut and terminated.
void CopieChamp(char (&dst)[kTailleChamp], const char* src) { qsys::copyText(dst, src); }

// The browser order: group text, subgroup text, name, then number.
struct OrdreNavigateur {
    int g;
    int s;
    // Numbers are unique keys of the image map, so ties on all three texts are broken by number
    // and the order is total: the unstable std::sort still gives a deterministic result.
    bool operator()(const InfoPreset& a, const InfoPreset& b) const {
        for (int code : {g, s}) {
            const int c = CompareChamps(TexteChamp(a, code), TexteChamp(b, code));
            if (c != 0) return c < 0;
        }
        const int c = CompareChamps(a.nomPreset, b.nomPreset);
        if (c != 0) return c < 0;
        return a.numero < b.numero;
    }
};

// The end of the run of presets from first whose field code text equals first's.
IterateurTries FinDeSerie(IterateurTries first, IterateurTries last, int code) {
    IterateurTries it = first;
    while (it != last && CompareChamps(TexteChamp(*it, code), TexteChamp(*first, code)) == 0) ++it;
    return it;
}

}  // namespace

const char* TexteChamp(const InfoPreset& record, int code) {
    if (code < 0 || code >= kNombreChamps || !kChampsParCode[code]) return kAucun;
    return record.*kChampsParCode[code];
}

int CompareChamps(const char* a, const char* b) { return std::strncmp(a, b, kTailleChamp); }

void VideModele(Navigateur& n) {
    n.presetsTries.clear();
    n.groupes.clear();
    n.nombreGroupes = -1;
    for (std::vector<ChampElement>& liste : n.listes) liste.clear();
}

void RemplitPresetsTries(Navigateur& n, const std::map<int, InfoPreset>& image) {
    n.presetsTries.clear();
    for (const auto& [numero, info] : image) {
        // The image is a std::map, so presets come in ascending number; usine 0 marks a user
        // preset, always shown.
        if (info.usine == 0 || n.choixUsine == 1) n.presetsTries.push_back(info);
    }
}

bool TriListePresets(Navigateur& n) {
    // The old tree and lists are kept here; the queries still find nothing, since
    // GroupeDuNavigateur checks the group count of 0 and FeuilleDuNavigateur checks the empty
    // vector.
    if (n.presetsTries.empty()) {
        n.nombreGroupes = 0;
        return false;
    }
    std::sort(n.presetsTries.begin(), n.presetsTries.end(), OrdreNavigateur{n.modeGroupe, n.modeSousGroupe});
    // The tree must be cut after the sort, because runs are found only between adjacent equal
    // texts.
    n.nombreGroupes = MiseAJourListeGroupe(n);
    MiseAJourListesChamps(n);
    return true;
}

int MiseAJourListeGroupe(Navigateur& n) {
    n.groupes.clear();
    if (n.presetsTries.empty()) return -1;
    const IterateurTries debut = n.presetsTries.begin();
    const IterateurTries fin = n.presetsTries.end();
    int numero = 0;
    // numero is incremented once per run, so it ends as the group count; for group texts A, A, B
    // the groups are 0 = [0,2) and 1 = [2,3), and 2 is returned.
    for (IterateurTries first = debut; first != fin; ++numero) {
        const IterateurTries last = FinDeSerie(first, fin, n.modeGroupe);
        Groupe2 groupe{};
        CopieChamp(groupe.nom, TexteChamp(*first, n.modeGroupe));
        // first - debut is the group's offset in the whole vector, passed down so that the leaves
        // get absolute indices.
        groupe.sousGroupes = MiseAJourListeSousGroupe(n.modeSousGroupe, static_cast<int>(first - debut), first, last);
        groupe.nombreSousGroupes = static_cast<int>(groupe.sousGroupes.size());
        groupe.nombrePresets = 0;
        for (const auto& entree : groupe.sousGroupes) groupe.nombrePresets += entree.second.nombre;
        n.groupes.emplace(numero, std::move(groupe));
        first = last;
    }
    return numero;
}

std::map<int, Groupe1> MiseAJourListeSousGroupe(int modeSousGroupe, int start, IterateurTries first,
                                                IterateurTries last) {
    std::map<int, Groupe1> sousGroupes;
    int numero = 0;
    for (IterateurTries it = first; it != last; ++numero) {
        const IterateurTries fin = FinDeSerie(it, last, modeSousGroupe);
        Groupe1 sousGroupe{};
        CopieChamp(sousGroupe.nom, TexteChamp(*it, modeSousGroupe));
        // The subgroup's absolute start: a group starting at 5 whose second subgroup starts 2
        // presets in gives leaves indexed 7, 8, and so on.
        sousGroupe.presets = MiseAJourListeSousGroupePreset(start + static_cast<int>(it - first), it, fin);
        sousGroupe.nombre = static_cast<int>(sousGroupe.presets.size());
        sousGroupes.emplace(numero, std::move(sousGroupe));
        it = fin;
    }
    return sousGroupes;
}

std::map<int, Preset> MiseAJourListeSousGroupePreset(int start, IterateurTries first, IterateurTries last) {
    std::map<int, Preset> presets;
    int cle = 0;
    for (IterateurTries it = first; it != last; ++it, ++cle) {
        Preset p{};
        CopieChamp(p.nom, it->nomPreset);
        p.numero = it->numero;
        // This absolute position is what PresetTrieALaPosition uses to find the full record.
        p.index = start + cle;
        presets.emplace(cle, p);
    }
    return presets;
}

void MiseAJourListesChamps(Navigateur& n) {
    for (int code = 0; code < kNombreChamps; ++code) {
        std::vector<ChampElement>& liste = n.listes[code];
        liste.clear();
        if (!kChampsParCode[code]) continue;
        for (const InfoPreset& info : n.presetsTries) {
            ChampElement e{};
            CopieChamp(e.texte, TexteChamp(info, code));
            liste.push_back(e);
        }
        // std::unique only removes adjacent duplicates, so the sort must come first; both use the
        // same 64-byte comparison.
        std::sort(liste.begin(), liste.end(), TriElement{});
        const auto egaux = [](const ChampElement& a, const ChampElement& b) {
            return CompareChamps(a.texte, b.texte) == 0;
        };
        liste.erase(std::unique(liste.begin(), liste.end(), egaux), liste.end());
    }
}

int BanqueExiste(const std::map<int, InfoPreset>& image, const char* bank) {
    if (!bank) return 0;
    for (const auto& entree : image) {
        if (CompareChamps(entree.second.nomBanque, bank) == 0) return 1;
    }
    return 0;
}

bool PositionDuPreset(const Navigateur& n, int numero, int* groupe, int* sousGroupe, int* position) {
    // Numbers are unique in the sorted vector, so at most one leaf can match and the first match
    // found is the only one.
    for (int g = 0; g < n.nombreGroupes; ++g) {
        const auto ig = n.groupes.find(g);
        if (ig == n.groupes.end()) continue;
        for (const auto& [s, sg] : ig->second.sousGroupes) {
            for (const auto& [p, preset] : sg.presets) {
                if (preset.numero != numero) continue;
                *groupe = g;
                *sousGroupe = s;
                *position = p;
                return true;
            }
        }
    }
    return false;
}

const Groupe2* GroupeDuNavigateur(const Navigateur& n, int groupe) {
    // Checked against nombreGroupes rather than the map alone, so groups left over from an
    // earlier, larger sort are never returned.
    if (groupe < 0 || groupe >= n.nombreGroupes) return nullptr;
    const auto ig = n.groupes.find(groupe);
    return ig == n.groupes.end() ? nullptr : &ig->second;
}

const Groupe1* SousGroupeDuNavigateur(const Navigateur& n, int groupe, int sousGroupe) {
    const Groupe2* g = GroupeDuNavigateur(n, groupe);
    if (!g || sousGroupe < 0) return nullptr;
    const auto is = g->sousGroupes.find(sousGroupe);
    return is == g->sousGroupes.end() ? nullptr : &is->second;
}

namespace {

// The leaf at a place; none while nothing is shown (the tree may still hold an earlier
// sort's groups).
const Preset* FeuilleDuNavigateur(const Navigateur& n, int groupe, int sousGroupe, int position) {
    if (n.presetsTries.empty()) return nullptr;
    const Groupe1* s = SousGroupeDuNavigateur(n, groupe, sousGroupe);
    if (!s || position < 0) return nullptr;
    const auto ip = s->presets.find(position);
    return ip == s->presets.end() ? nullptr : &ip->second;
}

}  // namespace

int PresetALaPosition(const Navigateur& n, int groupe, int sousGroupe, int position) {
    const Preset* p = FeuilleDuNavigateur(n, groupe, sousGroupe, position);
    return p ? p->numero : -1;
}

const InfoPreset* PresetTrieALaPosition(const Navigateur& n, int groupe, int sousGroupe, int position) {
    const Preset* p = FeuilleDuNavigateur(n, groupe, sousGroupe, position);
    // The index is checked against the current vector size in case the tree was built from an
    // earlier vector.
    if (!p || p->index < 0 || static_cast<std::size_t>(p->index) >= n.presetsTries.size()) return nullptr;
    return &n.presetsTries[static_cast<std::size_t>(p->index)];
}

bool CodeListeChamp(int code) { return code >= 0 && code < kNombreChamps && kChampsParCode[code]; }

int IndexListeChamp(const Navigateur& n, int code, const char* texte) {
    if (!CodeListeChamp(code)) return 0;
    const std::vector<ChampElement>& liste = n.listes[code];
    for (std::size_t i = 0; texte && i < liste.size(); ++i) {
        if (CompareChamps(liste[i].texte, texte) == 0) return static_cast<int>(i);
    }
    // The list's size, one past its last entry, means no entry is equal; a null texte also ends
    // here.
    return static_cast<int>(liste.size());
}

// The dialog's seven texts with the record's fields they stand for: one list for both
// directions of the copy.
template <typename Champs, typename Record, typename F>
void PourChaqueTexte(Champs& c, Record& r, F&& f) {
    // One table serves both directions: the const-ness of c and r picks which side is read and
    // which is written.
    f(c.nom, r.nomPreset);
    f(c.banque, r.nomBanque);
    f(c.auteur, r.nomAuteur);
    f(c.type, r.nomType);
    f(c.genre, r.nomGenre);
    f(c.projet, r.nomProjet);
    f(c.feeling, r.nomFeeling);
}

void RemplitChampsEdition(ChampsInfoPreset* c, const InfoPreset& r) {
    PourChaqueTexte(*c, r, [](char(&edition)[kTailleChamp], const char* champ) { CopieChamp(edition, champ); });
    // The record's array size bounds how far the comment is read, so a comment without a
    // terminator is cut rather than overrun.
    CopieCommentaireLigne(r.commentaires, sizeof r.commentaires, c->lignesCommentaire);
    qsys::copyField(c->commentaire, r.commentaires);
}

void CopieChampsEdition(InfoPreset* r, const ChampsInfoPreset& c) {
    PourChaqueTexte(c, *r,
                    [](const char(&edition)[kTailleChamp], char(&champ)[kTailleChamp]) { CopieChamp(champ, edition); });
    qsys::copyField(r->commentaires, c.commentaire);
}

void InformationVide(InfoPreset* r) {
    for (char* champ :
         {r->nomPreset, r->nomBanque, r->nomAuteur, r->nomProjet, r->nomGenre, r->nomType, r->nomFeeling}) {
        qsys::copyText(champ, kTailleChamp, "-");
    }
    qsys::copyText(r->dateCreation, "-");
    qsys::copyText(r->dateModification, "-");
    qsys::copyText(r->commentaires, "-");
    r->champLibre = 0;
    r->usine = 0;
    r->numero = -1;
}

void CopieCommentaireLigne(const char* texte, std::size_t taille,
                           char (&lignes)[kLignesCommentaire][kLongueurLigneCommentaire + 1]) {
    // All lines are cleared first, so any return from the loop below leaves the remaining lines
    // empty.
    for (char* ligne : lignes) ligne[0] = 0;
    if (!texte) return;
    const std::size_t fin = strnlen(texte, taille);
    const auto finDeLigne = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t pos = 0;
    for (char* ligne : lignes) {
        std::size_t n = 0;
        while (n < kLongueurLigneCommentaire && pos + n < fin && !finDeLigne(texte[pos + n])) ++n;
        std::memcpy(ligne, texte + pos, n);
        ligne[n] = 0;
        if (pos + n >= fin) return;  // the text ended on this line: the later ones stay empty
        pos += n;
        if (finDeLigne(texte[pos])) ++pos;
        if (pos < fin && finDeLigne(texte[pos])) ++pos;
    }
}

}  // namespace qpresets

// Orders by name alone; presets with equal names have no fixed relative order under this
// comparison.
bool TriPreset::operator()(const InfoPreset& a, const InfoPreset& b) const {
    return qpresets::CompareChamps(a.nomPreset, b.nomPreset) < 0;
}
bool TriElement::operator()(const ChampElement& a, const ChampElement& b) const {
    return qpresets::CompareChamps(a.texte, b.texte) < 0;
}
