// Saving the active zone as a user preset, deleting presets and groups, renaming a
// group's value, turning a preset into a factory preset, and the rescan that re-finds
// the loaded preset.
//
// Files that hold a preset are never overwritten by another preset: new numbers are
// free on disk (absent or a tombstone), a save writes both files completely before they
// replace anything, and every delete leaves the tombstone of qpresets.
#include <cstring>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/presets/InformationPreset.h"
#include "Tembrix/presets/NomPreset.h"
#include "Tembrix/presets/SauvegardePreset.h"
#include "Tembrix/presets/TokenReader.h"
#include "platform/sys/text.h"

namespace {

// The preset-information dialog's save button (its skin follows the factory flag) and
// the modified mark of the preset display.
constexpr int kTagSauvegarde = tembrixidx::kSauvePreset;
constexpr int kTagPresetModifie = tembrixidx::kNomPreset;

// The browser level of groups; every other level names subgroups.
constexpr int kNiveauGroupes = 8;

constexpr std::size_t kTailleNom = sizeof(InfoPreset::nomPreset);

// A factory preset saved as new becomes the user's: its bank " Factory" turns to "User".
constexpr const char* kBanqueUsineEdition = " Factory";
constexpr const char* kBanqueUtilisateur = "User";
// Bank and project of a preset turned into a factory preset.
constexpr const char* kUsine = "Factory";

constexpr const char* kCleVersion = "VERSION_PRESET";

bool MemeTexte(const char* a, const char* b) { return std::strncmp(a, b, kTailleNom) == 0; }


// The content of a parameter file: the version line and the key lines of a zone.
struct ContenuParametres {
    CTembrix* effet;
    ParamProgramme_1_0* zone;
};

bool EcritParametres(std::FILE* f, void* contexte) {
    auto* c = static_cast<ContenuParametres*>(contexte);
    const bool ok = qpresets::EcritureCleFloat(f, kCleVersion, 1.0);
    c->effet->EcritureParametres(c->zone, f);
    return ok && !std::ferror(f);
}

// The sorted vector's entries of the tree's presets at (group, subgroup, position); a
// negative subgroup or position stands for all of them. Places the tree does not hold
// give nothing.
std::vector<InfoPreset> PresetsDeLArbre(const qpresets::Navigateur& n, int groupe, int sousGroupe, int position) {
    std::vector<InfoPreset> presets;
    if (groupe < 0 || groupe >= n.nombreGroupes) return presets;
    const auto ig = n.groupes.find(groupe);
    if (ig == n.groupes.end()) return presets;
    for (const auto& [s, sg] : ig->second.sousGroupes) {
        if (sousGroupe >= 0 && s != sousGroupe) continue;
        for (const auto& [p, feuille] : sg.presets) {
            if (position >= 0 && p != position) continue;
            const std::size_t i = static_cast<std::size_t>(feuille.index);
            if (feuille.index >= 0 && i < n.presetsTries.size() && n.presetsTries[i].numero == feuille.numero) {
                presets.push_back(n.presetsTries[i]);
            }
        }
    }
    return presets;
}

// The subgroup count of a group of the tree, 0 for a group it does not hold.
int NombreSousGroupes(const qpresets::Navigateur& n, int groupe) {
    if (groupe < 0 || groupe >= n.nombreGroupes) return 0;
    const auto ig = n.groupes.find(groupe);
    return ig == n.groupes.end() ? 0 : ig->second.nombreSousGroupes;
}

// A preset the user may change or delete: user flag and user number. A preset listed
// from the factory folder never is, whatever its flag says: its number may name a
// converted preset's files in the user folder.
bool PresetUtilisateur(const InfoPreset& r) { return r.usine == 0 && r.numero >= qpresets::kPremierPresetUtilisateur; }

}  // namespace

// ---------------------------------------------------------------------------------
// Saving.

int CTembrix::EcriturePreset(int initDefaults) {
    const char* utilisateur = repertoires.utilisateur;
    if (!utilisateur[0]) return 1;
    ParamProgramme_1_0& zone = ZoneActive();
    const InfoPreset avant = zone.info;
    const bool nouveau = modeSauvegarde != 0;
    if (nouveau) {
        const int numero = RechercheNumeroLibre();
        if (numero < 0) return 1;
        zone.info.numero = numero;
        if (initDefaults) PresetDefault();
        zone.info.usine = 0;
        if (MemeTexte(presetInfoEditFields.banque, kBanqueUsineEdition)) {
            qsys::copyText(presetInfoEditFields.banque, kBanqueUtilisateur);
        }
        qpresets::CopieChampsEdition(&zone.info, presetInfoEditFields);
        qpresets::DateDuJour(zone.info.dateCreation);
        qsys::copyText(zone.info.dateModification, zone.info.dateCreation);
    } else {
        // Saved over: only a user number, whose files are in the user folder.
        if (zone.info.numero < qpresets::kPremierPresetUtilisateur) return 1;
        qpresets::CopieChampsEdition(&zone.info, presetInfoEditFields);
    }

    ContenuParametres contenu{this, &zone};
    const int resultat = qpresets::EcriturePresetSure(&zone.info, utilisateur, &EcritParametres, &contenu);
    if (resultat == 0) {
        IndiqueModificationDisque();
        // The record as written, dates and number included, so that the browser lists
        // the preset as the next scan will find it.
        imageDisquePresets[zone.info.numero] = zone.info;
        InitVecteurPresetTries();
        if (!nouveau) MiseAJourIndexCourant(zone.info.numero);
        CTembrixEditeur* ed = Editeur();
        if (nouveau && ed) {
            ed->ChangementTypeComposant(kTagSauvegarde, 0);
            ed->MiseAjourComposantGraphique(kTagSauvegarde, 0.0f);
        }
        zone.modifiedMark = 0;
        zone.modifiedMarkShown = 0;
        if (ed) ed->MiseAjourComposantGraphique(kTagPresetModifie, 0.0f);
        MiseAJourAffichePreset(1);
    } else {
        // Nothing reached the disk: the zone still names the preset it named.
        zone.info = avant;
    }
    if (initDefaults) {
        // The zone holds the default program now: fade it in.
        curProgram = -1;
        programmeEnCours = 1;
        reprogramPending = 1;
        setProgram(0);
    }
    updateDisplay();
    return resultat;
}

void CTembrix::NouveauPreset(int initDefaults) {
    modeSauvegarde = 1;
    EcriturePreset(initDefaults);
    MiseAJourIndexCourant(ZoneActive().info.numero);
    MiseAJourAffichePreset(1);
}

void CTembrix::RechercheNumeroEnCours() {
    ParamProgramme_1_0& zone = ZoneActive();
    if (!checkName(zone.info.nomPreset, kTailleNom) || !checkName(zone.info.nomBanque, kTailleNom)) return;
    if (nombrePresets > 0) {
        int trouve = -1;
        for (const auto& [numero, info] : imageDisquePresets) {
            if (MemeTexte(info.nomPreset, zone.info.nomPreset) && MemeTexte(info.nomBanque, zone.info.nomBanque)) {
                trouve = numero;
            }
        }
        if (trouve >= 0) {
            zone.info.numero = trouve;
            return;
        }
    }
    const int numero = RechercheNumeroLibre();
    if (numero < 0) return;
    const int ancien = zone.info.numero;
    zone.info.numero = numero;
    qpresets::RemplitChampsEdition(&presetInfoEditFields, zone.info);
    modeSauvegarde = nombrePresets <= 0 ? 1 : 0;
    // Not saved: the zone keeps the number it had rather than one that names nothing.
    if (EcriturePreset(0) != 0) zone.info.numero = ancien;
}

void CTembrix::MajAPartirNom() {
    RechercheNumeroEnCours();
    MiseAJourIndexCourant(ZoneActive().info.numero);
    MiseAJourAffichePreset(1);
}

int CTembrix::PresetCurrentToFactory() {
    if (RetourneUsineCourant() == 1) return 1;
    ParamProgramme_1_0& zone = ZoneActive();
    const char* utilisateur = repertoires.utilisateur;
    const int ancien = zone.info.numero;
    if (!utilisateur[0] || ancien < qpresets::kPremierPresetUtilisateur) return 1;
    const int numero = RechercheNumeroFactoryLibre();
    if (numero < 0 || ChangeNumFichierPreset(ancien, numero, utilisateur) != 0) return 1;

    const InfoPreset avant = zone.info;
    qsys::copyText(zone.info.nomBanque, kUsine);
    qsys::copyText(zone.info.nomProjet, kUsine);
    zone.info.usine = 1;
    zone.info.numero = numero;
    // The converted files stay in the user folder, under the factory number.
    if (qpresets::EcriturePresetSure(&zone.info, utilisateur, nullptr, nullptr) != 0) {
        ChangeNumFichierPreset(numero, ancien, utilisateur);
        zone.info = avant;
        return 1;
    }
    IndiqueModificationDisque();
    qpresets::EffaceFichiersPreset(utilisateur, ancien);
    InitImageDisqueRecherchePreset();
    IndiqueModificationDisque();
    return 0;
}

// ---------------------------------------------------------------------------------
// Deleting.

bool CTembrix::EffacePresetUtilisateur(const InfoPreset& record) {
    if (!PresetUtilisateur(record) || !repertoires.utilisateur[0]) return false;
    qpresets::EffaceFichiersPreset(repertoires.utilisateur, record.numero);
    return true;
}

void CTembrix::SelectionApresEffacement(int subgroup, int group) {
    if (navigateur.nombreGroupes > 0) {
        browserPosition[0] = subgroup;
        browserPosition[1] = group;
        browserPosition[2] = 0;
    }
    const int numero = SelectionPreset(subgroup, group, 0);
    if (numero >= 0) {
        ZoneActive().info.numero = numero;
        LecturePreset(numero);
    }
    MiseAJourAffichePreset(1);
}

void CTembrix::EffacePreset(int subgroup, int group, int position) {
    if (subgroup < 0 || group < 0 || position < 0) return;
    bool efface = false;
    for (const InfoPreset& r : PresetsDeLArbre(navigateur, group, subgroup, position)) {
        efface = EffacePresetUtilisateur(r) || efface;
    }
    if (efface) {
        InitImageDisquePresets();
        const int g = group < navigateur.nombreGroupes ? group : 0;
        const int s = subgroup < NombreSousGroupes(navigateur, g) ? subgroup : 0;
        SelectionApresEffacement(s, g);
    }
    IndiqueModificationDisque();
}

void CTembrix::EffaceBanque(int level, int index) {
    if (index < 0) return;
    const std::vector<InfoPreset> presets = level == kNiveauGroupes
                                                ? PresetsDeLArbre(navigateur, index, -1, -1)
                                                : PresetsDeLArbre(navigateur, browserPosition[1], index, -1);
    // A group or subgroup that the tree does not hold: nothing to do.
    if (presets.empty()) return;
    for (const InfoPreset& r : presets) EffacePresetUtilisateur(r);
    InitImageDisquePresets();
    SelectionApresEffacement(0, 0);
    IndiqueModificationDisque();
}

// ---------------------------------------------------------------------------------
// Renaming a group's value.

void CTembrix::ChangeAllNomGroupe(int level, char* name) {
    if (!name) return;
    // The new value as the user wrote it, bounded to the field; no value, no rename.
    char valeur[kTailleNom];
    if (qpresets::CopieTexteChamp(valeur, name) == 0) return;

    const char* utilisateur = repertoires.utilisateur;
    const int mode = level == kNiveauGroupes ? navigateur.modeGroupe : navigateur.modeSousGroupe;
    ParamProgramme_1_0& zone = ZoneActive();
    const char* champZone = qpresets::ChampDuCode(&zone.info, mode);
    if (!champZone || !utilisateur[0]) return;
    std::vector<InfoPreset> presets;
    if (level == kNiveauGroupes) {
        for (int g = 0; g < navigateur.nombreGroupes; ++g) {
            const std::vector<InfoPreset> groupe = PresetsDeLArbre(navigateur, g, -1, -1);
            presets.insert(presets.end(), groupe.begin(), groupe.end());
        }
    } else if (NombreSousGroupes(navigateur, browserPosition[1]) > 0) {
        presets = PresetsDeLArbre(navigateur, browserPosition[1], -1, -1);
    }
    char ancien[kTailleNom];
    const std::size_t n = strnlen(champZone, kTailleNom - 1);
    std::memcpy(ancien, champZone, n);
    ancien[n] = 0;

    bool change = false;
    for (const InfoPreset& p : presets) {
        if (!PresetUtilisateur(p)) continue;
        InfoPreset r;
        if (LectureInformationPreset(p.numero, &r, utilisateur) != qpresets::kPresetPresent) continue;
        char* champ = qpresets::ChampDuCode(&r, mode);
        if (!MemeTexte(champ, ancien)) continue;
        qsys::copyText(champ, kTailleNom, valeur);
        if (qpresets::EcriturePresetSure(&r, utilisateur, nullptr, nullptr) == 0) {
            IndiqueModificationDisque();
            change = true;
        }
    }
    if (!change) return;
    InitImageDisquePresets();
    MiseAJourIndexCourant(zone.info.numero);
    LectureInformationPreset(zone.info.numero, &zone.info, qpresets::RepertoireDuPreset(repertoires, zone.info.numero));
    MiseAJourAffichePreset(1);
}

// ---------------------------------------------------------------------------------
// Rescan.

void CTembrix::InitImageDisqueRecherchePreset() {
    InitImageDisquePresets();
    RechercheNumeroEnCours();
    MiseAJourIndexCourant(ZoneActive().info.numero);
    MiseAJourAffichePreset(1);
}
