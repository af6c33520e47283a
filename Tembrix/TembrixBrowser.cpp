// The preset browser on Tembrix: the sorted presets and their group tree (built by
// quarvin_presets from the disk image), the selection by preset number or by position,
// the fields of the preset at a position, and the preset-information dialog's comment
// lines.
#include <algorithm>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/presets/NomPreset.h"
#include "platform/sys/text.h"

namespace {

// Room of every browser text a caller hands us.
constexpr std::size_t kTailleTexteNavigateur = 64;

// A field of the record (not necessarily terminated) into text, read no further than
// the field and cut to the caller's room; "-" without a preset.
template <std::size_t N>
void CopieChampPreset(char* text, const InfoPreset* record, const char (InfoPreset::*champ)[N]) {
    if (!text) return;
    if (!record) {
        qsys::copyText(text, kTailleTexteNavigateur, "-");
        return;
    }
    qsys::copyField(text, kTailleTexteNavigateur, record->*champ, N);
}

// An integer of the preset with format, or "-" without a preset.
void EcritEntierPreset(char* text, bool present, const char* format, int value) {
    if (!text) return;
    if (present) {
        qsys::formatText(text, kTailleTexteNavigateur, format, value);
    } else {
        qsys::copyText(text, kTailleTexteNavigateur, "-");
    }
}

}  // namespace

void CTembrix::InitVecteurPresetTries() {
    navigateur.presetsTries.clear();
    // The image, not the scan's count, tells whether there are presets: presets saved or
    // imported since the last scan are in the image too.
    if (imageDisquePresets.empty()) return;
    qpresets::RemplitPresetsTries(navigateur, imageDisquePresets);
    TriListePresets();
}

void CTembrix::TriListePresets() {
    if (!qpresets::TriListePresets(navigateur)) {
        // Nothing shown (all hidden, or none): no selection, and the zone's record says so.
        browserPosition[0] = browserPosition[1] = browserPosition[2] = -1;
        qpresets::InformationVide(&ZoneActive().info);
    }
    PublieNavigateur();
}

int CTembrix::MiseAJourListeGroupe() { return qpresets::MiseAJourListeGroupe(navigateur); }

int CTembrix::BanqueExiste(const char* bank) { return qpresets::BanqueExiste(imageDisquePresets, bank); }

int CTembrix::checkName(const char* text, int len) { return qpresets::NomPresetValide(text, len); }

void CTembrix::MiseAJourIndexCourant(int number) {
    browserPosition[0] = browserPosition[1] = browserPosition[2] = 0;
    if (number < 0) {
        if (navigateur.nombreGroupes < 0) browserPosition[0] = browserPosition[1] = browserPosition[2] = -1;
        PublieNavigateur();
        return;
    }
    int groupe = 0, sousGroupe = 0, position = 0;
    if (qpresets::PositionDuPreset(navigateur, number, &groupe, &sousGroupe, &position)) {
        browserPosition[0] = sousGroupe;
        browserPosition[1] = groupe;
        browserPosition[2] = position;
    }
    PublieNavigateur();
}

int CTembrix::SelectionPreset(int subgroup, int group, int position) {
    return qpresets::PresetALaPosition(navigateur, group, subgroup, position);
}

void CTembrix::CopieCommentaireLigne(const char* comments) {
    qpresets::CopieCommentaireLigne(comments, sizeof(InfoPreset::commentaires), presetInfoEditFields.lignesCommentaire);
}

const InfoPreset* CTembrix::PresetAuNavigateur(int subgroup, int group, int position) const {
    const int numero = qpresets::PresetALaPosition(navigateur, group, subgroup, position);
    if (numero < 0) return nullptr;
    const auto it = imageDisquePresets.find(numero);
    return it == imageDisquePresets.end() ? nullptr : &it->second;
}

void CTembrix::RetourneNomBanque(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::nomBanque);
}
void CTembrix::RetourneNomAuteur(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::nomAuteur);
}
void CTembrix::RetourneNomProjet(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::nomProjet);
}
void CTembrix::RetourneNomGenre(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::nomGenre);
}
void CTembrix::RetourneNomType(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::nomType);
}
void CTembrix::RetourneNomFeeling(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::nomFeeling);
}
void CTembrix::RetourneDateCreation(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::dateCreation);
}
void CTembrix::RetourneDateModification(char* text, int subgroup, int group, int position) {
    CopieChampPreset(text, PresetAuNavigateur(subgroup, group, position), &InfoPreset::dateModification);
}

// The factory flag as two digits.
void CTembrix::RetourneType(char* text, int subgroup, int group, int position) {
    const InfoPreset* record = PresetAuNavigateur(subgroup, group, position);
    EcritEntierPreset(text, record != nullptr, "%.2d", record ? record->usine : 0);
}

// The file base name, from the number the browser lists the preset under.
void CTembrix::RetourneNomFichier(char* text, int subgroup, int group, int position) {
    EcritEntierPreset(text, PresetAuNavigateur(subgroup, group, position) != nullptr, "preset%.4d",
                      qpresets::PresetALaPosition(navigateur, group, subgroup, position));
}
