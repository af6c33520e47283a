// The preset browser's queries and commands as the editor and the host reach them:
// counts and names of groups, subgroups and presets, the selection, sort modes, the
// factory visibility and the pending edits of the preset-information dialog. Least
// forms for now: one group holding every preset on disk, in ascending number.
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "platform/sys/text.h"

namespace {

constexpr int kTailleTexte = 64;  // every text the editor hands us or gets back

// The editor's text, bounded: an unterminated or oversized text is cut.
void CopieTexte(char (&destination)[kTailleTexte], const char* source) {
    if (!source) return;
    const std::size_t n = strnlen(source, kTailleTexte - 1);
    std::memcpy(destination, source, n);
    destination[n] = 0;
}

void Tiret(char* texte) {
    if (texte) qsys::copyText(texte, kTailleTexte, "-");
}

int Tri(float choix) { return choix >= 0.0f && choix <= 6.0f ? static_cast<int>(choix) : 6; }

}  // namespace

int CTembrix::RetourneUseFactory() { return 1; }
int CTembrix::RetourneTriCourant(int level) {
    return Tri(level == 8 ? zoneChunk->sortChoiceLevel2 : zoneChunk->sortChoiceLevel1);
}
int CTembrix::RetourneUsineCourant() { return ZoneActive().info.usine; }
int CTembrix::RetournePresetCourant() { return browserPosition[2]; }
int CTembrix::RetourneNombreGroupe(int, int) { return nombrePresets > 0 ? 1 : 0; }
int CTembrix::RetourneNombreSousGroupe(int, int) { return nombrePresets > 0 ? 1 : 0; }

// The positions of the group that hold a preset, as the browser's selection answers them.
int CTembrix::RetourneNombrePreset(int, int subgroup, int group) {
    if (nombrePresets <= 0 || imageDisquePresets.empty()) return -1;
    int n = 0;
    while (n < nombrePresets && SelectionPreset(subgroup, group, n) >= 0) ++n;
    return n;
}

void CTembrix::RetourneNomPreset(char* groupText, char* subgroupText, char* presetText, int subgroup, int group,
                                 int position) {
    Tiret(groupText);
    Tiret(subgroupText);
    Tiret(presetText);
    const int numero = SelectionPreset(subgroup, group, position);
    const auto it = imageDisquePresets.find(numero);
    if (numero < 0 || it == imageDisquePresets.end()) return;
    if (groupText) qsys::copyText(groupText, kTailleTexte, it->second.nomBanque);
    if (subgroupText) qsys::copyText(subgroupText, kTailleTexte, it->second.nomAuteur);
    if (presetText) qsys::copyText(presetText, kTailleTexte, it->second.nomPreset);
}

void CTembrix::RetourneNomGroupe(char* groupText, char* subgroupText, int subgroup, int group) {
    RetourneNomPreset(groupText, subgroupText, nullptr, subgroup, group, 0);
}

int CTembrix::RetourneNbrListeChamp(int) { return 0; }
void CTembrix::RetourneNomListeChamp(int, char* text, int) {
    if (text) text[0] = 0;
}

void CTembrix::ChangePreset(int position) { ChangeGroupePreset(browserPosition[0], browserPosition[1], position); }
void CTembrix::ChangementUsine() {}

// The texts of the preset-information dialog, saved with the next preset save.
void CTembrix::ChangeNomPreset(char* name) { CopieTexte(presetInfoEditFields.nom, name); }
void CTembrix::ChangeNomBanque(char* text) { CopieTexte(presetInfoEditFields.banque, text); }
void CTembrix::ChangeNomAuteur(char* text) { CopieTexte(presetInfoEditFields.auteur, text); }
void CTembrix::ChangeNomProjet(char* text) { CopieTexte(presetInfoEditFields.projet, text); }
void CTembrix::ChangeNomGenre(char* text) { CopieTexte(presetInfoEditFields.genre, text); }
void CTembrix::ChangeNomType(char* text) { CopieTexte(presetInfoEditFields.type, text); }
void CTembrix::ChangeNomFeeling(char* text) { CopieTexte(presetInfoEditFields.feeling, text); }

void CTembrix::ChangeCommentaires(char* text) {
    if (!text) return;
    const std::size_t n = strnlen(text, sizeof presetInfoEditFields.commentaire - 1);
    std::memcpy(presetInfoEditFields.commentaire, text, n);
    presetInfoEditFields.commentaire[n] = 0;
}


void CTembrix::MiseAJourAffichePreset(int) {}
