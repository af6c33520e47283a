// The preset browser on Tembrix: the sorted presets and their group tree (built by
// quarvin_presets from the disk image), the selection by preset number or by position,
// and the preset-information dialog's comment lines.
#include "Tembrix/Tembrix.h"
#include "Tembrix/presets/NomPreset.h"

void CTembrix::InitVecteurPresetTries() {
    navigateur.presetsTries.clear();
    // The image, not the scan's count, tells whether there are presets: presets saved or
    // imported since the last scan are in the image too.
    if (imageDisquePresets.empty()) return;
    qpresets::RemplitPresetsTries(navigateur, imageDisquePresets);
    TriListePresets();
}

void CTembrix::TriListePresets() {
    if (qpresets::TriListePresets(navigateur)) return;
    // Nothing shown (all hidden, or none): no selection, and the zone's record says so.
    browserPosition[0] = browserPosition[1] = browserPosition[2] = -1;
    qpresets::InformationVide(&ZoneActive().info);
}

int CTembrix::MiseAJourListeGroupe() { return qpresets::MiseAJourListeGroupe(navigateur); }

int CTembrix::BanqueExiste(const char* bank) { return qpresets::BanqueExiste(imageDisquePresets, bank); }

int CTembrix::checkName(const char* text, int len) { return qpresets::NomPresetValide(text, len); }

void CTembrix::MiseAJourIndexCourant(int number) {
    browserPosition[0] = browserPosition[1] = browserPosition[2] = 0;
    if (number < 0) {
        if (navigateur.nombreGroupes < 0) browserPosition[0] = browserPosition[1] = browserPosition[2] = -1;
        return;
    }
    int groupe = 0, sousGroupe = 0, position = 0;
    if (qpresets::PositionDuPreset(navigateur, number, &groupe, &sousGroupe, &position)) {
        browserPosition[0] = sousGroupe;
        browserPosition[1] = groupe;
        browserPosition[2] = position;
    }
}

int CTembrix::SelectionPreset(int subgroup, int group, int position) {
    return qpresets::PresetALaPosition(navigateur, group, subgroup, position);
}

int CTembrix::RetourneGroupeCourant(int which) { return which == 8 ? browserPosition[1] : browserPosition[0]; }

void CTembrix::ChangeGroupePreset(int first, int second, int position) {
    // A position without a preset (from a MIDI program change or a stale menu) is
    // ignored: neither the selection nor the zone changes.
    const int numero = SelectionPreset(first, second, position);
    if (numero < 0) return;
    browserPosition[0] = first;
    browserPosition[1] = second;
    browserPosition[2] = position;
    lastGroupSelection1 = first;
    lastGroupSelection2 = second;
    LecturePreset(numero);
    // The editor's preset controls and menu are refreshed once the editor has them.
}

void CTembrix::RechercheNumeroEnCours() {
    // Matching the zone's preset to the presets on disk, and saving it as a new user
    // preset when it is not there, come with preset saving.
}

void CTembrix::CopieCommentaireLigne(const char* comments) {
    qpresets::CopieCommentaireLigne(comments, sizeof(InfoPreset::commentaires), presetInfoEditFields.lignesCommentaire);
}
