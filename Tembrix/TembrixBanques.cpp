// Bank files: the export of the browser's current subgroup or preset, and the import of a
// bank file as new user presets. The file format and the import's rules are
// quarvin_presets' (BanqueFichier); what is Tembrix's own is its product name, its
// folders, its browser and its settings zone.
#include <vector>

#include "Tembrix/Tembrix.h"
#include "presets/BanqueFichier.h"

int CTembrix::EcritureInformationPresetDummy(InfoPreset* record) {
    return qpresets::EcritureInformationDummy(record, repertoires.utilisateur);
}

void CTembrix::ExportBanque(char* path, char* bank) {
    std::vector<int> numeros;
    for (int position = 0;; ++position) {
        const int numero = SelectionPreset(browserPosition[0], browserPosition[1], position);
        if (numero < 0) break;
        numeros.push_back(numero);
    }
    qpresets::ExportBanqueFichier(path, kNomEffet, bank, numeros, repertoires);
}

void CTembrix::ExportPreset(char* path, char* bank) {
    std::vector<int> numeros;
    const int numero = SelectionPreset(browserPosition[0], browserPosition[1], browserPosition[2]);
    if (numero >= 0) numeros.push_back(numero);
    qpresets::ExportBanqueFichier(path, kNomEffet, bank, numeros, repertoires);
}

void CTembrix::ImportBanque(char* path) {
    const int courant = ZoneActive().info.numero;
    const qpresets::BilanImport bilan = qpresets::ImportBanqueFichier(
        path, kNomEffet, repertoires.utilisateur, imageDisquePresets, [this] { IndiqueModificationDisque(); });
    switch (bilan.resultat) {
        case qpresets::ResultatImport::Refuse:
            return;
        case qpresets::ResultatImport::Importe:
            // Nothing imported: nothing to show, and the selection stays.
            if (bilan.numeros.empty()) return;
            for (int numero : bilan.numeros) navigateur.presetsTries.push_back(imageDisquePresets.at(numero));
            TriListePresets();
            MiseAJourIndexCourant(courant);
            MiseAJourAffichePreset(1);
            return;
        case qpresets::ResultatImport::Integrite:
            // The presets of this file are gone again; the current one is read afresh.
            LecturePreset(courant);
            MiseAJourIndexCourant(courant);
            return;
    }
}
