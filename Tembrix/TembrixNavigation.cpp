// The preset browser's queries and commands as the editor, the host and MIDI reach them:
// counts and names of groups, subgroups and presets, the selection, the sort modes, the
// factory visibility, the loading of a preset from the menus or a program change, and
// the pending edits of the preset-information dialog.
//
// Every index that comes from the editor or from MIDI is checked against the counts: a
// place that holds nothing answers -1 or "-", loads nothing and leaves the selection
// and the group tree as they were.
#include <cstring>
#include <iterator>

#include "Tembrix/Tembrix.h"
#include "Tembrix/presets/NomPreset.h"
#include "platform/sys/text.h"

namespace {

constexpr int kTailleTexte = 64;  // every text the editor hands us or gets back

// Widget tags of the browser's displays.
constexpr int kTagGroupe = tembrixidx::kNavigateurGroupe;
constexpr int kTagSousGroupe = tembrixidx::kNavigateurSousGroupe;
constexpr int kTagPosition = tembrixidx::kNavigateurPosition;
constexpr int kTagNomSousGroupe = tembrixidx::kNomSousGroupe;
constexpr int kTagNomGroupe = tembrixidx::kNomGroupe;
constexpr int kTagNomPreset = tembrixidx::kNomPreset;

// The editor's text as the user wrote it, bounded to the field: an unterminated or
// oversized text is cut (never inside a character), control bytes are left out.
void CopieTexte(char (&destination)[kTailleTexte], const char* source) {
    if (source) qpresets::CopieTexteChamp(destination, source);
}

void Ecrit(char* texte, const char* valeur) {
    if (texte) qsys::copyText(texte, kTailleTexte, valeur);
}

// A field text of a level: "All" when the level is not sorted.
const char* TexteNiveau(const InfoPreset& record, int mode) {
    return mode == qpresets::kChampAucun ? "All" : qpresets::TexteChamp(record, mode);
}

// The sort menus' choices in their order, as field codes: bank, author, project, type,
// genre, feeling, none.
constexpr int kChampDuChoix[] = {qpresets::kChampBanque, qpresets::kChampAuteur, qpresets::kChampProjet,
                                 qpresets::kChampType,   qpresets::kChampGenre,  qpresets::kChampFeeling,
                                 qpresets::kChampAucun};

// The field codes of the list parameters: bank, author, genre, type, feeling, project.
constexpr int kPremiereListe = tembrixidx::kListesInfoPreset.first;
constexpr int kChampDeLaListe[] = {qpresets::kChampBanque, qpresets::kChampAuteur,  qpresets::kChampGenre,
                                   qpresets::kChampType,   qpresets::kChampFeeling, qpresets::kChampProjet};

}  // namespace

// ---------------------------------------------------------------------------------
// Queries.

int CTembrix::RetourneUseFactory() { return choixUsine; }
int CTembrix::RetourneTriCourant(int level) { return level == 8 ? triNiveau2 : triNiveau1; }
int CTembrix::RetourneUsineCourant() { return ZoneActive().info.usine; }
int CTembrix::RetournePresetCourant() { return browserPosition[2]; }
int CTembrix::RetourneGroupeCourant(int level) { return level == 8 ? browserPosition[1] : browserPosition[0]; }

bool CTembrix::NavigateurVide() const { return navigateur.presetsTries.empty(); }

int CTembrix::RetourneNombreGroupe(int level, int group) {
    if (NavigateurVide()) return -1;
    if (level == 8) return navigateur.nombreGroupes;
    const Groupe2* g = qpresets::GroupeDuNavigateur(navigateur, group < 0 ? browserPosition[1] : group);
    return g ? g->nombreSousGroupes : -1;
}

int CTembrix::RetourneNombreSousGroupe(int level, int group) {
    if (NavigateurVide()) return -1;
    if (level != 8) return 0;
    const Groupe2* g = qpresets::GroupeDuNavigateur(navigateur, group);
    return g ? g->nombreSousGroupes : -1;
}

int CTembrix::RetourneNombrePreset(int level, int subgroup, int group) {
    if (NavigateurVide()) return -1;
    if (level == 8 || triNiveau1 == qpresets::kChampAucun) {
        const Groupe2* g = qpresets::GroupeDuNavigateur(navigateur, group);
        return g ? g->nombrePresets : -1;
    }
    const Groupe1* s = qpresets::SousGroupeDuNavigateur(navigateur, group, subgroup);
    return s ? s->nombre : -1;
}

int CTembrix::RetourneNbrListeChamp(int code) {
    return qpresets::CodeListeChamp(code) ? static_cast<int>(listesChamps[code].size()) : 0;
}

void CTembrix::RetourneNomListeChamp(int code, char* text, int position) {
    if (!qpresets::CodeListeChamp(code)) {
        Ecrit(text, "");
        return;
    }
    const std::vector<ChampElement>& liste = listesChamps[code];
    const bool dedans = position >= 0 && static_cast<std::size_t>(position) < liste.size();
    Ecrit(text, dedans ? liste[static_cast<std::size_t>(position)].texte : "-");
}

int CTembrix::RetourneIndexListeChamp(int code, const char* text) {
    return qpresets::IndexListeChamp(navigateur, code, text);
}

void CTembrix::RetourneNomGroupe(char* subgroupText, char* groupText, int subgroup, int group) {
    Ecrit(subgroupText, "-");
    Ecrit(groupText, "-");
    if (NavigateurVide()) return;
    const InfoPreset* premier = qpresets::PresetTrieALaPosition(navigateur, group, subgroup, 0);
    if (!premier) return;
    Ecrit(subgroupText, TexteNiveau(*premier, triNiveau1));
    Ecrit(groupText, TexteNiveau(*premier, triNiveau2));
}

void CTembrix::RetourneNomPreset(char* subgroupText, char* groupText, char* presetText, int subgroup, int group,
                                 int position) {
    Ecrit(subgroupText, "-");
    Ecrit(groupText, "-");
    Ecrit(presetText, "-");
    if (group < 0 || NavigateurVide()) return;
    const InfoPreset* record = qpresets::PresetTrieALaPosition(navigateur, group, subgroup, position);
    if (!record) return;
    Ecrit(subgroupText, TexteNiveau(*record, triNiveau1));
    Ecrit(groupText, TexteNiveau(*record, triNiveau2));
    if (presetText) {
        const std::size_t n = strnlen(record->nomPreset, kTailleTexte - 1);
        std::memcpy(presetText, record->nomPreset, n);
        presetText[n] = 0;
    }
}

// ---------------------------------------------------------------------------------
// What host threads read: published here on the UI thread, read from any thread.

void CTembrix::PublieNavigateur() {
    if (!zoneChunk) return;
    AffichageNavigateur a{};
    const ParamProgramme_1_0* zones[2] = {&zoneChunk->zoneA, &zoneChunk->zoneB};
    for (int z = 0; z < 2; ++z) {
        for (int k = 0; k < kNombreListes; ++k) {
            const int code = kChampDeLaListe[k];
            a.indexListes[z][k] = RetourneIndexListeChamp(code, qpresets::TexteChamp(zones[z]->info, code));
        }
    }
    const int s = browserPosition[0], g = browserPosition[1], p = browserPosition[2];
    for (int index = kPremierTexteNavigateur; index <= kDernierTexteNavigateur; ++index) {
        char* t = a.textes[index - kPremierTexteNavigateur];
        switch (index) {
            case tembrixidx::kTexteNomBanque: RetourneNomBanque(t, s, g, p); break;
            case tembrixidx::kTexteNomAuteur: RetourneNomAuteur(t, s, g, p); break;
            case tembrixidx::kTexteNomGenre: RetourneNomGenre(t, s, g, p); break;
            case tembrixidx::kTexteNomType: RetourneNomType(t, s, g, p); break;
            case tembrixidx::kTexteNomFeeling: RetourneNomFeeling(t, s, g, p); break;
            case tembrixidx::kTexteUsine: RetourneType(t, s, g, p); break;
            case tembrixidx::kTexteNomProjet: RetourneNomProjet(t, s, g, p); break;
            case tembrixidx::kTexteDateCreation: RetourneDateCreation(t, s, g, p); break;
            case tembrixidx::kTexteDateModification: RetourneDateModification(t, s, g, p); break;
            default: RetourneNomFichier(t, s, g, p); break;
        }
    }
    RetourneNomGroupe(a.nomSousGroupe, a.nomGroupe, s, g);
    RetourneNomPreset(nullptr, nullptr, a.nomPreset, s, g, p);
    // Publishing wakes no reader; skipping an unchanged value only saves the copy.
    const AffichageNavigateur avant = affichageNavigateur.Lit();
    if (std::memcmp(&avant, &a, sizeof a) != 0) affichageNavigateur.Publie(a);
}

AffichageNavigateur CTembrix::AffichageNavigateurPublie() const { return affichageNavigateur.Lit(); }

float CTembrix::ValeurListeNavigateur(int index) const {
    const int k = index - kPremiereListe;
    if (k < 0 || k >= kNombreListes) return 0.0f;
    const int z = zoneChunk->zoneSelector < 0.5f ? 0 : 1;
    return static_cast<float>(affichageNavigateur.Lit().indexListes[z][k]);
}

// ---------------------------------------------------------------------------------
// Selecting and loading.

void CTembrix::ChangePreset(int position) {
    const int numero = SelectionPreset(browserPosition[0], browserPosition[1], position);
    if (numero < 0) return;
    browserPosition[2] = position;
    LecturePreset(numero);
    PublieNavigateur();
    if (CTembrixEditeur* ed = Editeur()) {
        RafraichitComposant(kTagNomPreset, 0.0f);
        ed->MiseAjourMenuPreset();
    }
}

void CTembrix::ChangeGroupePreset(int subgroup, int group, int position) {
    const int numero = SelectionPreset(subgroup, group, position);
    if (numero < 0) return;
    browserPosition[0] = subgroup;
    browserPosition[1] = group;
    browserPosition[2] = position;
    lastGroupSelection1 = subgroup;
    lastGroupSelection2 = group;
    LecturePreset(numero);
    PublieNavigateur();
    if (CTembrixEditeur* ed = Editeur()) {
        RafraichitComposant(kTagNomSousGroupe, 0.0f);
        RafraichitComposant(kTagNomGroupe, 0.0f);
        RafraichitComposant(kTagNomPreset, 0.0f);
        ed->MiseAjourMenuPreset();
    }
}

// ---------------------------------------------------------------------------------
// Sort modes and factory visibility.

void CTembrix::ChangementTriGroupe(int level, int choice) {
    int& mode = level == 7 ? triNiveau1 : triNiveau2;
    if (choice >= 0 && choice < static_cast<int>(std::size(kChampDuChoix))) mode = kChampDuChoix[choice];
    TriListePresets();
    MiseAJourIndexCourant(ZoneActive().info.numero);
    MiseAJourAffichePreset(0);
}

void CTembrix::ChangementUsine() {
    ParamProgramme_1_0& zone = ZoneActive();
    choixUsine = choixUsine == 1 ? 0 : 1;
    InitVecteurPresetTries();
    if (choixUsine == 0 && zone.info.usine != 0) {
        browserPosition[0] = browserPosition[1] = browserPosition[2] = 0;
        const int numero = SelectionPreset(0, 0, 0);
        if (numero >= 0) LecturePreset(numero);
    }
    MiseAJourIndexCourant(zone.info.numero);
    MiseAJourAffichePreset(0);
}

// ---------------------------------------------------------------------------------
// The texts of the preset-information dialog, saved with the next preset save.

void CTembrix::ChangeNomPreset(char* name) {
    CopieTexte(presetInfoEditFields.nom, name);
    if (Editeur()) RafraichitComposant(kTagNomPreset, 0.0f);
}
void CTembrix::ChangeNomBanque(char* text) { CopieTexte(presetInfoEditFields.banque, text); }
void CTembrix::ChangeNomAuteur(char* text) { CopieTexte(presetInfoEditFields.auteur, text); }
void CTembrix::ChangeNomProjet(char* text) { CopieTexte(presetInfoEditFields.projet, text); }
void CTembrix::ChangeNomGenre(char* text) { CopieTexte(presetInfoEditFields.genre, text); }
void CTembrix::ChangeNomType(char* text) { CopieTexte(presetInfoEditFields.type, text); }
void CTembrix::ChangeNomFeeling(char* text) { CopieTexte(presetInfoEditFields.feeling, text); }

void CTembrix::ChangeCommentaires(char* text) {
    if (!text) return;
    CopieCommentaireLigne(text);
    const std::size_t n = strnlen(text, sizeof presetInfoEditFields.commentaire - 1);
    std::memcpy(presetInfoEditFields.commentaire, text, n);
    presetInfoEditFields.commentaire[n] = 0;
}

// ---------------------------------------------------------------------------------
// Editor refresh.

void CTembrix::MiseAJourAffichePreset(int) {
    PublieNavigateur();
    if (CTembrixEditeur* ed = Editeur()) {
        ed->MiseAjourMenuPreset();
        RafraichitComposant(kTagGroupe, static_cast<float>(browserPosition[1]));
        RafraichitComposant(kTagSousGroupe, static_cast<float>(browserPosition[0]));
        RafraichitComposant(kTagPosition, static_cast<float>(browserPosition[2]));
        RafraichitComposant(kTagNomGroupe, 0.0f);
        RafraichitComposant(kTagNomSousGroupe, 0.0f);
        RafraichitComposant(kTagNomPreset, 0.0f);
        ed->MiseAJourInfoPresets();
    }
    demandeRedessin = 1;
}
