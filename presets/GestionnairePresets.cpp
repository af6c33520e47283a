#include "presets/GestionnairePresets.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/sys/float_int.h"
#include "platform/sys/folders.h"
#include "platform/sys/text.h"
#include "presets/BanqueFichier.h"
#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/NotificationModif.h"
#include "presets/SauvegardePreset.h"
#include "presets/TokenReader.h"

namespace qpresets {

namespace {

constexpr int kTailleTexte = 64;  // every text the editor hands us or gets back
constexpr std::size_t kTailleNom = sizeof(InfoPreset::nomPreset);

// The browser level of groups; every other level names subgroups.
constexpr int kNiveauGroupes = 8;
constexpr int kNiveauSousGroupes = 7;

// A factory preset saved as new becomes the user's: its bank " Factory" turns to "User".
constexpr const char* kBanqueUsineEdition = " Factory";
constexpr const char* kBanqueUtilisateur = "User";
// Bank and project of a preset turned into a factory preset.
constexpr const char* kUsine = "Factory";

// The sort menus' choices in their order, as field codes: bank, author, project, type,
// genre, feeling, none.
constexpr int kChampDuChoix[] = {kChampBanque, kChampAuteur,  kChampProjet, kChampType,
                                 kChampGenre,  kChampFeeling, kChampAucun};

// The field codes of the published lists: bank, author, genre, type, feeling, project.
constexpr int kChampDeLaListe[kNombreListes] = {kChampBanque, kChampAuteur,  kChampGenre,
                                                kChampType,   kChampFeeling, kChampProjet};

bool MemeTexte(const char* a, const char* b) { return std::strncmp(a, b, kTailleNom) == 0; }

// A bounded copy of a field (not necessarily terminated) into a caller's 64 bytes.
void CopieBornee(char* text, const char* champ, std::size_t taille) {
    qsys::copyField(text, kTailleTexte, champ, taille);
}

void Ecrit(char* texte, const char* valeur) {
    if (texte) qsys::copyText(texte, kTailleTexte, valeur);
}

// The editor's text as the user wrote it, bounded to the field: an unterminated or
// oversized text is cut (never inside a character), control bytes are left out.
void CopieTexte(char (&destination)[kTailleTexte], const char* source) {
    if (source) CopieTexteChamp(destination, source);
}

// A field text of a level: "All" when the level is not sorted.
const char* TexteNiveau(const InfoPreset& record, int mode) {
    return mode == kChampAucun ? "All" : TexteChamp(record, mode);
}

// The sorted vector's entries of the tree's presets at (group, subgroup, position); a
// negative subgroup or position stands for all of them. Places the tree does not hold
// give nothing.
std::vector<InfoPreset> PresetsDeLArbre(const Navigateur& n, int groupe, int sousGroupe, int position) {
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
int NombreSousGroupes(const Navigateur& n, int groupe) {
    if (groupe < 0 || groupe >= n.nombreGroupes) return 0;
    const auto ig = n.groupes.find(groupe);
    return ig == n.groupes.end() ? 0 : ig->second.nombreSousGroupes;
}

// A preset the user may change or delete: user flag and user number. A preset listed
// from the factory folder never is, whatever its flag says: its number may name a
// converted preset's files in the user folder.
bool PresetUtilisateur(const InfoPreset& r) { return r.usine == 0 && r.numero >= kPremierPresetUtilisateur; }

// The content of a parameter file: the version line and the effect's key lines.
bool EcritParametres(std::FILE* f, void* contexte) {
    const bool ok = EcritureLigneVersion(f);
    static_cast<AdaptateurPresets*>(contexte)->EcritParametres(f);
    return ok && !std::ferror(f);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Files and numbering.

int GestionnairePresets::RechercheNumeroLibre() {
    return qpresets::RechercheNumeroLibre(image, repertoires.utilisateur);
}

int GestionnairePresets::RechercheNumeroFactoryLibre() {
    return qpresets::RechercheNumeroFactoryLibre(image, repertoires.usine, repertoires.utilisateur);
}

int GestionnairePresets::EcritureInformationPreset(InfoPreset* record, int folderNumber) {
    if (!record) return 1;
    const int numero = folderNumber >= 0 ? folderNumber : record->numero;
    if (numero < 0) return 1;
    if (qpresets::EcritureInformationPreset(record, RepertoireDuPreset(repertoires, numero)) != 0) return 1;
    IndiqueModificationDisque();
    return 0;
}

int GestionnairePresets::LectureInformationPreset(int number, InfoPreset* record, const char* folder) {
    return qpresets::LectureInformationPreset(1, number, record, folder);
}

void GestionnairePresets::IndiqueModificationDisque() {
    qpresets::IndiqueModificationDisque(repertoires.utilisateur, adaptateur_.NumeroInstance());
}

int GestionnairePresets::GetFichierModif() {
    return qpresets::GetFichierModif(repertoires.utilisateur, adaptateur_.NumeroInstance());
}

void GestionnairePresets::AucuneSelection() { position[0] = position[1] = position[2] = -1; }

void GestionnairePresets::InitImageDisquePresets() {
    nombrePresets = ScanPresets(repertoires, &image);
    if (nombrePresets > 0) {
        InitVecteurPresetTries();
        return;
    }
    // Nothing on disk: no selection, and nothing left of an earlier tree to select from.
    AucuneSelection();
    VideModele(navigateur);
}

int GestionnairePresets::LecturePreset(int number) {
    InfoPreset& info = adaptateur_.InfoActive();
    adaptateur_.LectureEnCours(true);
    const char* repertoire = RepertoireDuPreset(repertoires, number);
    if (LectureInformationPreset(number, &info, repertoire) != kPresetPresent) {
        adaptateur_.LectureEnCours(false);
        return 1;
    }
    RemplitChampsEdition(&champsEdition, info);

    int resultat = 1;
    char chemin[kTailleCheminFichier];
    FichierLu parametres;
    if (NomFichierPreset(chemin, sizeof chemin, repertoire, number, "prt") &&
        parametres.Ouvre(chemin, kLecturePreset)) {
        // Keys missing from the file keep their defaults.
        adaptateur_.ValeursParDefaut();
        adaptateur_.LitParametres(parametres.Fichier());
        adaptateur_.ProgrammeCharge();
        resultat = 0;
    }
    adaptateur_.ChangementTypeComposant(description_.tagSauvegarde, info.usine == 1 ? 1 : 0);
    adaptateur_.MarqueModificationEffacee();
    PublieNavigateur();
    adaptateur_.AffichageHote();
    return resultat;
}

// ---------------------------------------------------------------------------------
// The browser model and the selection.

void GestionnairePresets::InitVecteurPresetTries() {
    navigateur.presetsTries.clear();
    // The image, not the scan's count, tells whether there are presets: presets saved or
    // imported since the last scan are in the image too.
    if (image.empty()) return;
    RemplitPresetsTries(navigateur, image);
    TriListePresets();
}

void GestionnairePresets::TriListePresets() {
    if (!qpresets::TriListePresets(navigateur)) {
        // Nothing shown (all hidden, or none): no selection. The zone keeps its record:
        // the preset it holds, only hidden, is found again once shown.
        AucuneSelection();
    }
    PublieNavigateur();
}

int GestionnairePresets::MiseAJourListeGroupe() { return qpresets::MiseAJourListeGroupe(navigateur); }

void GestionnairePresets::MiseAJourIndexCourant(int number) {
    position[0] = position[1] = position[2] = 0;
    // Nothing shown: no place to select.
    if (number < 0 || NavigateurVide()) {
        if (NavigateurVide()) AucuneSelection();
        PublieNavigateur();
        return;
    }
    int groupe = 0, sousGroupe = 0, p = 0;
    if (PositionDuPreset(navigateur, number, &groupe, &sousGroupe, &p)) {
        position[0] = sousGroupe;
        position[1] = groupe;
        position[2] = p;
    }
    PublieNavigateur();
}

int GestionnairePresets::SelectionPreset(int subgroup, int group, int position) {
    return PresetALaPosition(navigateur, group, subgroup, position);
}

bool GestionnairePresets::NavigateurVide() const { return navigateur.presetsTries.empty(); }

const InfoPreset* GestionnairePresets::PresetAuNavigateur(int subgroup, int group, int position) const {
    const int numero = PresetALaPosition(navigateur, group, subgroup, position);
    if (numero < 0) return nullptr;
    const auto it = image.find(numero);
    return it == image.end() ? nullptr : &it->second;
}

void GestionnairePresets::TexteDuPreset(TexteNavigateur champ, char* text, int subgroup, int group, int position) {
    if (!text) return;
    const InfoPreset* r = PresetAuNavigateur(subgroup, group, position);
    if (!r) {
        qsys::copyText(text, kTailleTexte, "-");
        return;
    }
    switch (champ) {
        case kTexteBanque:
            CopieBornee(text, r->nomBanque, sizeof r->nomBanque);
            break;
        case kTexteAuteur:
            CopieBornee(text, r->nomAuteur, sizeof r->nomAuteur);
            break;
        case kTexteGenre:
            CopieBornee(text, r->nomGenre, sizeof r->nomGenre);
            break;
        case kTexteType:
            CopieBornee(text, r->nomType, sizeof r->nomType);
            break;
        case kTexteFeeling:
            CopieBornee(text, r->nomFeeling, sizeof r->nomFeeling);
            break;
        case kTexteProjet:
            CopieBornee(text, r->nomProjet, sizeof r->nomProjet);
            break;
        case kTexteDateCreation:
            CopieBornee(text, r->dateCreation, sizeof r->dateCreation);
            break;
        case kTexteDateModification:
            CopieBornee(text, r->dateModification, sizeof r->dateModification);
            break;
        // The factory flag as two digits.
        case kTexteUsine:
            qsys::formatText(text, kTailleTexte, "%.2d", r->usine);
            break;
        // The file base name, from the number the browser lists the preset under.
        default:
            qsys::formatText(text, kTailleTexte, "preset%.4d",
                             PresetALaPosition(navigateur, group, subgroup, position));
            break;
    }
}

// ---------------------------------------------------------------------------------
// Queries. Every index that comes from the editor or from MIDI is checked against the
// counts: a place that holds nothing answers -1 or "-".

int GestionnairePresets::RetourneTriCourant(int level) const {
    return level == kNiveauGroupes ? navigateur.modeGroupe : navigateur.modeSousGroupe;
}

int GestionnairePresets::RetourneGroupeCourant(int level) const {
    return level == kNiveauGroupes ? position[1] : position[0];
}

int GestionnairePresets::RetourneNombreGroupe(int level, int group) {
    if (NavigateurVide()) return -1;
    if (level == kNiveauGroupes) return navigateur.nombreGroupes;
    const Groupe2* g = GroupeDuNavigateur(navigateur, group < 0 ? position[1] : group);
    return g ? g->nombreSousGroupes : -1;
}

int GestionnairePresets::RetourneNombreSousGroupe(int level, int group) {
    if (NavigateurVide()) return -1;
    if (level != kNiveauGroupes) return 0;
    const Groupe2* g = GroupeDuNavigateur(navigateur, group);
    return g ? g->nombreSousGroupes : -1;
}

int GestionnairePresets::RetourneNombrePreset(int level, int subgroup, int group) {
    if (NavigateurVide()) return -1;
    if (level == kNiveauGroupes || navigateur.modeSousGroupe == kChampAucun) {
        const Groupe2* g = GroupeDuNavigateur(navigateur, group);
        return g ? g->nombrePresets : -1;
    }
    const Groupe1* s = SousGroupeDuNavigateur(navigateur, group, subgroup);
    return s ? s->nombre : -1;
}

int GestionnairePresets::RetourneNbrListeChamp(int code) {
    return CodeListeChamp(code) ? static_cast<int>(navigateur.listes[code].size()) : 0;
}

void GestionnairePresets::RetourneNomListeChamp(int code, char* text, int position) {
    if (!CodeListeChamp(code)) {
        Ecrit(text, "");
        return;
    }
    const std::vector<ChampElement>& liste = navigateur.listes[code];
    const bool dedans = position >= 0 && static_cast<std::size_t>(position) < liste.size();
    Ecrit(text, dedans ? liste[static_cast<std::size_t>(position)].texte : "-");
}

int GestionnairePresets::RetourneIndexListeChamp(int code, const char* text) {
    return IndexListeChamp(navigateur, code, text);
}

void GestionnairePresets::RetourneNomGroupe(char* subgroupText, char* groupText, int subgroup, int group) {
    Ecrit(subgroupText, "-");
    Ecrit(groupText, "-");
    if (NavigateurVide()) return;
    const InfoPreset* premier = PresetTrieALaPosition(navigateur, group, subgroup, 0);
    if (!premier) return;
    Ecrit(subgroupText, TexteNiveau(*premier, navigateur.modeSousGroupe));
    Ecrit(groupText, TexteNiveau(*premier, navigateur.modeGroupe));
}

void GestionnairePresets::RetourneNomPreset(char* subgroupText, char* groupText, char* presetText, int subgroup,
                                            int group, int position) {
    Ecrit(subgroupText, "-");
    Ecrit(groupText, "-");
    Ecrit(presetText, "-");
    if (group < 0 || NavigateurVide()) return;
    const InfoPreset* record = PresetTrieALaPosition(navigateur, group, subgroup, position);
    if (!record) return;
    Ecrit(subgroupText, TexteNiveau(*record, navigateur.modeSousGroupe));
    Ecrit(groupText, TexteNiveau(*record, navigateur.modeGroupe));
    if (presetText) CopieBornee(presetText, record->nomPreset, sizeof record->nomPreset);
}

// ---------------------------------------------------------------------------------
// What host threads read: published here on the UI thread, read from any thread.

void GestionnairePresets::PublieNavigateur() {
    const InfoPreset* zones[2] = {adaptateur_.InfoZone(0), adaptateur_.InfoZone(1)};
    if (!zones[0] || !zones[1]) return;
    AffichageNavigateur a{};
    for (int z = 0; z < 2; ++z) {
        for (int k = 0; k < kNombreListes; ++k) {
            const int code = kChampDeLaListe[k];
            a.indexListes[z][k] = RetourneIndexListeChamp(code, TexteChamp(*zones[z], code));
        }
    }
    const int s = position[0], g = position[1], p = position[2];
    for (int t = 0; t < kNombreTextesNavigateur; ++t)
        TexteDuPreset(static_cast<TexteNavigateur>(t), a.textes[t], s, g, p);
    RetourneNomGroupe(a.nomSousGroupe, a.nomGroupe, s, g);
    RetourneNomPreset(nullptr, nullptr, a.nomPreset, s, g, p);
    // Publishing wakes no reader; skipping an unchanged value only saves the copy.
    const AffichageNavigateur avant = affichage.Lit();
    if (std::memcmp(&avant, &a, sizeof a) != 0) affichage.Publie(a);
}

float GestionnairePresets::ValeurListe(int k) const {
    if (k < 0 || k >= kNombreListes) return 0.0f;
    return static_cast<float>(affichage.Lit().indexListes[adaptateur_.ZoneActive()][k]);
}

bool GestionnairePresets::TextePreset(const IndicesTextesPresets& indices, int index, char* text,
                                      std::size_t size) const {
    if (!text || size == 0) return false;
    const ChampsInfoPreset& c = champsEdition;
    if (indices.champsInfo.contains(index)) {
        const char* const champs[] = {c.nom, c.banque, c.auteur, c.genre, c.type, c.feeling, c.projet};
        const int k = index - indices.champsInfo.first;
        if (k >= static_cast<int>(std::size(champs))) return false;
        qsys::copyField(text, size, champs[k], sizeof c.nom);
        return true;
    }
    if (indices.lignesCommentaire.contains(index)) {
        const int k = index - indices.lignesCommentaire.first;
        if (k >= static_cast<int>(std::size(c.lignesCommentaire))) return false;
        qsys::copyField(text, size, c.lignesCommentaire[k], sizeof c.lignesCommentaire[k]);
        return true;
    }
    if (index == indices.commentaire) {
        qsys::copyField(text, size, c.commentaire, sizeof c.commentaire);
        return true;
    }
    // The browser's texts as the UI side published them: the host may ask from any thread.
    const char* publie = nullptr;
    const AffichageNavigateur a = affichage.Lit();
    if (index == indices.nomGroupe) {
        publie = a.nomGroupe;
    } else if (index == indices.nomSousGroupe) {
        publie = a.nomSousGroupe;
    } else if (index == indices.nomPreset) {
        publie = a.nomPreset;
    } else if (indices.textesNavigateur.contains(index) &&
               index - indices.textesNavigateur.first < kNombreTextesNavigateur) {
        publie = a.textes[index - indices.textesNavigateur.first];
    }
    if (!publie) return false;
    qsys::copyField(text, size, publie, sizeof a.nomGroupe);
    return true;
}

// ---------------------------------------------------------------------------------
// Selecting and loading.

void GestionnairePresets::ChangePreset(int p) {
    const int numero = SelectionPreset(position[0], position[1], p);
    if (numero < 0) return;
    position[2] = p;
    LecturePreset(numero);
    PublieNavigateur();
    if (adaptateur_.EditeurPresent()) {
        adaptateur_.RafraichitComposant(description_.tagNomPreset, 0.0f);
        adaptateur_.MiseAjourMenuPreset();
    }
}

void GestionnairePresets::ChangeGroupePreset(int subgroup, int group, int p) {
    const int numero = SelectionPreset(subgroup, group, p);
    if (numero < 0) return;
    position[0] = subgroup;
    position[1] = group;
    position[2] = p;
    adaptateur_.SelectionMidi(subgroup, group);
    LecturePreset(numero);
    PublieNavigateur();
    if (adaptateur_.EditeurPresent()) {
        adaptateur_.RafraichitComposant(description_.tagNomSousGroupe, 0.0f);
        adaptateur_.RafraichitComposant(description_.tagNomGroupe, 0.0f);
        adaptateur_.RafraichitComposant(description_.tagNomPreset, 0.0f);
        adaptateur_.MiseAjourMenuPreset();
    }
}

void GestionnairePresets::ModeTri(int level, int choice) {
    int& groupes = fenetreOuverte_ ? modeGroupeFenetreFermee_ : navigateur.modeGroupe;
    int& mode = level == kNiveauSousGroupes ? navigateur.modeSousGroupe : groupes;
    if (choice >= 0 && choice < static_cast<int>(std::size(kChampDuChoix))) mode = kChampDuChoix[choice];
}

void GestionnairePresets::Retrie() {
    TriListePresets();
    MiseAJourIndexCourant(adaptateur_.InfoActive().numero);
    MiseAJourAffichePreset();
}

void GestionnairePresets::ChangementTriGroupe(int level, int choice) {
    ModeTri(level, choice);
    Retrie();
}

void GestionnairePresets::FenetreEditeur(bool ouverte) {
    if (ouverte == fenetreOuverte_) return;
    if (ouverte) {
        modeGroupeFenetreFermee_ = navigateur.modeGroupe;
        navigateur.modeGroupe = kChampDuChoix[kTriTousLesPresets];
    } else {
        navigateur.modeGroupe = modeGroupeFenetreFermee_;
    }
    fenetreOuverte_ = ouverte;
    Retrie();
}

void GestionnairePresets::ChangementUsine() {
    navigateur.choixUsine = navigateur.choixUsine == 1 ? 0 : 1;
    InitVecteurPresetTries();
    if (navigateur.choixUsine == 0 && adaptateur_.InfoActive().usine != 0) {
        position[0] = position[1] = position[2] = 0;
        const int numero = SelectionPreset(0, 0, 0);
        if (numero >= 0) LecturePreset(numero);
    }
    MiseAJourIndexCourant(adaptateur_.InfoActive().numero);
    MiseAJourAffichePreset();
}

// ---------------------------------------------------------------------------------
// The texts of the preset-information dialog, saved with the next preset save.

void GestionnairePresets::ChangeChampEdition(ChampEdition champ, const char* text) {
    char(*const champs[])[kTailleTexte] = {&champsEdition.nom,    &champsEdition.banque, &champsEdition.auteur,
                                           &champsEdition.projet, &champsEdition.genre,  &champsEdition.type,
                                           &champsEdition.feeling};
    CopieTexte(*champs[champ], text);
    if (champ == kEditionNom && adaptateur_.EditeurPresent()) {
        adaptateur_.RafraichitComposant(description_.tagNomPreset, 0.0f);
    }
}

void GestionnairePresets::ChangeCommentaires(const char* text) {
    if (!text) return;
    CopieCommentaireLigne(text);
    qsys::copyText(champsEdition.commentaire, text);
}

void GestionnairePresets::ChoixListe(int k, int p) {
    // The pending field of each list, in the lists' order.
    constexpr ChampEdition kEditionDeLaListe[kNombreListes] = {kEditionBanque, kEditionAuteur,  kEditionGenre,
                                                               kEditionType,   kEditionFeeling, kEditionProjet};
    if (k < 0 || k >= kNombreListes || p < 0) return;
    const std::vector<ChampElement>& liste = navigateur.listes[kChampDeLaListe[k]];
    if (static_cast<std::size_t>(p) >= liste.size()) return;
    ChangeChampEdition(kEditionDeLaListe[k], liste[static_cast<std::size_t>(p)].texte);
}

void GestionnairePresets::ChoixListeValeur(int k, float value) {
    // Compared before the conversion, which a NaN or a huge value would make undefined.
    if (!(value >= 0.0f && value < 2147483647.0f)) return;
    ChoixListe(k, static_cast<int>(value));
}

void GestionnairePresets::SuitEtatRestaure(float triSousGroupes, float triGroupes) {
    ModeTri(kNiveauSousGroupes, qsys::saturatedInt(triSousGroupes));
    ModeTri(kNiveauGroupes, qsys::saturatedInt(triGroupes));
    TriListePresets();
    const InfoPreset& info = adaptateur_.InfoActive();
    RemplitChampsEdition(&champsEdition, info);
    MiseAJourIndexCourant(info.numero);
    MiseAJourAffichePreset();
}

void GestionnairePresets::CopieCommentaireLigne(const char* comments) {
    qpresets::CopieCommentaireLigne(comments, sizeof(InfoPreset::commentaires), champsEdition.lignesCommentaire);
}

// ---------------------------------------------------------------------------------
// Editor refresh.

void GestionnairePresets::MiseAJourAffichePreset() {
    PublieNavigateur();
    if (adaptateur_.EditeurPresent()) {
        adaptateur_.MiseAjourMenuPreset();
        adaptateur_.RafraichitComposant(description_.tagGroupe, static_cast<float>(position[1]));
        adaptateur_.RafraichitComposant(description_.tagSousGroupe, static_cast<float>(position[0]));
        adaptateur_.RafraichitComposant(description_.tagPosition, static_cast<float>(position[2]));
        adaptateur_.RafraichitComposant(description_.tagNomGroupe, 0.0f);
        adaptateur_.RafraichitComposant(description_.tagNomSousGroupe, 0.0f);
        adaptateur_.RafraichitComposant(description_.tagNomPreset, 0.0f);
        adaptateur_.MiseAJourInfoPresets();
    }
    adaptateur_.DemandeRedessin();
}

// ---------------------------------------------------------------------------------
// Saving. Files that hold a preset are never overwritten by another preset: new numbers
// are free on disk (absent or a tombstone), a save writes both files completely before
// they replace anything, and every delete leaves a tombstone.

int GestionnairePresets::EcriturePreset(int initDefaults) {
    const char* utilisateur = repertoires.utilisateur;
    const auto refus = [&](int numero) {
        resultatSauvegarde_ = PourquoiPasEcrit(utilisateur, numero);
        return 1;
    };
    if (!utilisateur[0]) return refus(-1);
    InfoPreset& info = adaptateur_.InfoActive();
    const InfoPreset avant = info;
    const bool nouveau = modeSauvegarde != 0;
    if (nouveau) {
        const int numero = RechercheNumeroLibre();
        if (numero < 0) return refus(numero);
        info.numero = numero;
        if (initDefaults) adaptateur_.ValeursParDefaut();
        info.usine = 0;
        if (MemeTexte(champsEdition.banque, kBanqueUsineEdition))
            qsys::copyText(champsEdition.banque, kBanqueUtilisateur);
        CopieChampsEdition(&info, champsEdition);
        DateDuJour(info.dateCreation);
        qsys::copyText(info.dateModification, info.dateCreation);
    } else {
        // Saved over: only a user number, whose files are in the user folder.
        if (info.numero < kPremierPresetUtilisateur) return refus(-1);
        CopieChampsEdition(&info, champsEdition);
    }

    const int resultat = EcriturePresetSure(&info, utilisateur, &EcritParametres, &adaptateur_);
    resultatSauvegarde_ = resultat == 0 ? kSauvegardeFaite : PourquoiPasEcrit(utilisateur, info.numero);
    if (resultat == 0) {
        IndiqueModificationDisque();
        // The record as written, dates and number included, so that the browser lists
        // the preset as the next scan will find it.
        image[info.numero] = info;
        InitVecteurPresetTries();
        if (!nouveau) MiseAJourIndexCourant(info.numero);
        if (nouveau) {
            adaptateur_.ChangementTypeComposant(description_.tagSauvegarde, 0);
            adaptateur_.MiseAjourComposantGraphique(description_.tagSauvegarde, 0.0f);
        }
        adaptateur_.MarqueModificationEffacee();
        adaptateur_.MiseAjourComposantGraphique(description_.tagNomPreset, 0.0f);
        MiseAJourAffichePreset();
    } else {
        // Nothing reached the disk: the zone still names the preset it named.
        info = avant;
    }
    // The zone holds the default program now: fade it in.
    if (initDefaults) adaptateur_.ProgrammeCharge();
    adaptateur_.AffichageHote();
    return resultat;
}

int GestionnairePresets::NouveauPreset(int initDefaults) {
    modeSauvegarde = 1;
    const int resultat = EcriturePreset(initDefaults);
    MiseAJourIndexCourant(adaptateur_.InfoActive().numero);
    MiseAJourAffichePreset();
    return resultat == 0 ? kSauvegardeFaite : resultatSauvegarde_;
}

int GestionnairePresets::PourquoiPasSauve() {
    return PourquoiPasEcrit(repertoires.utilisateur, RechercheNumeroLibre());
}

int GestionnairePresets::PourquoiPasEcrit(const char* repertoire, int numero) const {
    if (!repertoire || !repertoire[0]) {
        // Found, but longer than the system takes once the user folder's names are added.
        char preferences[4 * kTailleChemin];
        return qsys::preferencesFolder(preferences, sizeof preferences) ? kSauvegardeCheminTropLong
                                                                        : kSauvegardeSansDossier;
    }
    if (numero == kNumeroCheminTropLong || (numero >= 0 && !NomsFichiersPresetPossibles(repertoire, numero)))
        return kSauvegardeCheminTropLong;
    return kSauvegardeNonEcrite;
}

bool GestionnairePresets::SauvePresetCourant() {
    // A factory preset is never saved over.
    if (adaptateur_.InfoActive().usine == 1) return false;
    modeSauvegarde = 0;
    EcriturePreset(0);
    return true;
}

void GestionnairePresets::NouveauPresetMemeNom() {
    char sousGroupe[kTailleTexte], groupe[kTailleTexte], nom[kTailleTexte];
    RetourneNomPreset(sousGroupe, groupe, nom, position[0], position[1], position[2]);
    NouveauPreset(0);
    ChangeChampEdition(kEditionNom, nom);
}

bool GestionnairePresets::PresetVoisin(int sens) {
    const int p0 = position[0], p1 = position[1], p2 = position[2];
    const int n = RetourneNombrePreset(7, p0, p1);
    // A group without presets, or a position that is not in the group, loads nothing
    // rather than handing the loader a preset that does not exist.
    if (n <= 0 || p2 < 0 || p2 >= n) return false;
    const int p = sens < 0 ? (p2 == 0 ? n - 1 : p2 - 1) : (p2 + 1 == n ? 0 : p2 + 1);
    if (SelectionPreset(p0, p1, p) < 0) return false;
    ChangeGroupePreset(p0, p1, p);
    return true;
}

void GestionnairePresets::RechercheNumeroEnCours() {
    InfoPreset& info = adaptateur_.InfoActive();
    if (!NomPresetValide(info.nomPreset, kTailleNom) || !NomPresetValide(info.nomBanque, kTailleNom)) return;
    if (nombrePresets > 0) {
        int trouve = -1;
        for (const auto& [numero, r] : image) {
            if (MemeTexte(r.nomPreset, info.nomPreset) && MemeTexte(r.nomBanque, info.nomBanque)) trouve = numero;
        }
        if (trouve >= 0) {
            info.numero = trouve;
            return;
        }
    }
    const int numero = RechercheNumeroLibre();
    if (numero < 0) return;
    const int ancien = info.numero;
    info.numero = numero;
    RemplitChampsEdition(&champsEdition, info);
    modeSauvegarde = nombrePresets <= 0 ? 1 : 0;
    // Not saved: the zone keeps the number it had rather than one that names nothing.
    if (EcriturePreset(0) != 0) info.numero = ancien;
}

void GestionnairePresets::MajAPartirNom() {
    RechercheNumeroEnCours();
    MiseAJourIndexCourant(adaptateur_.InfoActive().numero);
    MiseAJourAffichePreset();
}

int GestionnairePresets::PresetCurrentToFactory() {
    InfoPreset& info = adaptateur_.InfoActive();
    if (info.usine == 1) return 1;
    const char* utilisateur = repertoires.utilisateur;
    const int ancien = info.numero;
    if (!utilisateur[0] || ancien < kPremierPresetUtilisateur) return 1;
    const int numero = RechercheNumeroFactoryLibre();
    if (numero < 0 || ChangeNumFichierPreset(ancien, numero, utilisateur) != 0) return 1;

    const InfoPreset avant = info;
    qsys::copyText(info.nomBanque, kUsine);
    qsys::copyText(info.nomProjet, kUsine);
    info.usine = 1;
    info.numero = numero;
    // The converted files stay in the user folder, under the factory number.
    if (EcriturePresetSure(&info, utilisateur, nullptr, nullptr) != 0) {
        ChangeNumFichierPreset(numero, ancien, utilisateur);
        info = avant;
        return 1;
    }
    IndiqueModificationDisque();
    EffaceFichiersPreset(utilisateur, ancien);
    InitImageDisqueRecherchePreset();
    IndiqueModificationDisque();
    return 0;
}

// ---------------------------------------------------------------------------------
// Deleting.

int GestionnairePresets::EffacePresets(const std::vector<InfoPreset>& presets, int subgroup, int group) {
    const int charge = adaptateur_.InfoActive().numero;
    int effaces = 0, usine = 0, rates = 0;
    bool chargeEfface = false;
    for (const InfoPreset& r : presets) {
        if (!PresetUtilisateur(r)) {
            ++usine;
        } else if (repertoires.utilisateur[0] && EffaceFichiersPreset(repertoires.utilisateur, r.numero)) {
            ++effaces;
            chargeEfface = chargeEfface || r.numero == charge;
        } else {
            ++rates;
        }
    }
    if (effaces > 0) {
        InitImageDisquePresets();
        if (chargeEfface) {
            const int g = group < navigateur.nombreGroupes ? group : 0;
            const int s = subgroup < NombreSousGroupes(navigateur, g) ? subgroup : 0;
            SelectionApresEffacement(s, g);
        } else {
            // Only the loaded preset's place in the browser moves.
            MiseAJourIndexCourant(charge);
            MiseAJourAffichePreset();
        }
        IndiqueModificationDisque();
    }
    if (rates > 0) return kEffacementNonEcrit;
    if (effaces > 0) return kEffacementFait;
    return usine > 0 ? kEffacementUsine : kEffacementSansPreset;
}

void GestionnairePresets::SelectionApresEffacement(int subgroup, int group) {
    if (navigateur.nombreGroupes > 0) {
        position[0] = subgroup;
        position[1] = group;
        position[2] = 0;
    }
    const int numero = SelectionPreset(subgroup, group, 0);
    if (numero >= 0) {
        adaptateur_.InfoActive().numero = numero;
        LecturePreset(numero);
    }
    MiseAJourAffichePreset();
}

int GestionnairePresets::EffacePreset(int subgroup, int group, int p) {
    if (subgroup < 0 || group < 0 || p < 0) return kEffacementSansPreset;
    return EffacePresets(PresetsDeLArbre(navigateur, group, subgroup, p), subgroup, group);
}

int GestionnairePresets::EffaceBanque(int level, int index) {
    if (index < 0) return kEffacementSansPreset;
    return EffacePresets(level == kNiveauGroupes ? PresetsDeLArbre(navigateur, index, -1, -1)
                                                 : PresetsDeLArbre(navigateur, position[1], index, -1),
                         0, 0);
}

// ---------------------------------------------------------------------------------
// Renaming a group's value.

int GestionnairePresets::ChangeAllNomGroupe(int level, const char* name) {
    // The new value as the user wrote it, bounded to the field; no value, no rename.
    char valeur[kTailleNom];
    if (!name || CopieTexteChamp(valeur, name) == 0) return kRenommageNomVide;

    const char* utilisateur = repertoires.utilisateur;
    const int mode = level == kNiveauGroupes ? navigateur.modeGroupe : navigateur.modeSousGroupe;
    InfoPreset& info = adaptateur_.InfoActive();
    const char* champZone = ChampDuCode(&info, mode);
    // Not grouped by a field, or nothing listed: no group to rename.
    if (!champZone || NavigateurVide()) return kRenommageSansGroupe;
    if (!utilisateur[0]) return kRenommageNonEcrit;
    std::vector<InfoPreset> presets;
    if (level == kNiveauGroupes) {
        for (int g = 0; g < navigateur.nombreGroupes; ++g) {
            const std::vector<InfoPreset> groupe = PresetsDeLArbre(navigateur, g, -1, -1);
            presets.insert(presets.end(), groupe.begin(), groupe.end());
        }
    } else if (NombreSousGroupes(navigateur, position[1]) > 0) {
        presets = PresetsDeLArbre(navigateur, position[1], -1, -1);
    }
    char ancien[kTailleNom];
    CopieBornee(ancien, champZone, kTailleNom);

    int usine = 0, ecrits = 0, rates = 0;
    for (const InfoPreset& p : presets) {
        if (!PresetUtilisateur(p)) {
            // Factory presets keep their texts.
            if (MemeTexte(TexteChamp(p, mode), ancien)) ++usine;
            continue;
        }
        InfoPreset r;
        if (LectureInformationPreset(p.numero, &r, utilisateur) != kPresetPresent) continue;
        char* champ = ChampDuCode(&r, mode);
        if (!MemeTexte(champ, ancien)) continue;
        qsys::copyText(champ, kTailleNom, valeur);
        if (EcriturePresetSure(&r, utilisateur, nullptr, nullptr) == 0) {
            IndiqueModificationDisque();
            ++ecrits;
        } else {
            ++rates;
        }
    }
    if (ecrits > 0) {
        InitImageDisquePresets();
        MiseAJourIndexCourant(info.numero);
        LectureInformationPreset(info.numero, &info, RepertoireDuPreset(repertoires, info.numero));
        MiseAJourAffichePreset();
    }
    if (rates > 0) return kRenommageNonEcrit;
    if (ecrits > 0) return kRenommageFait;
    return usine > 0 ? kRenommageUsine : kRenommageSansGroupe;
}

// ---------------------------------------------------------------------------------
// Rescan.

void GestionnairePresets::InitImageDisqueRecherchePreset() {
    InitImageDisquePresets();
    RechercheNumeroEnCours();
    MiseAJourIndexCourant(adaptateur_.InfoActive().numero);
    MiseAJourAffichePreset();
}

// ---------------------------------------------------------------------------------
// Bank files: the file format and the import's rules are BanqueFichier's.

int GestionnairePresets::EcritureInformationPresetDummy(InfoPreset* record) {
    return EcritureInformationDummy(record, repertoires.utilisateur);
}

int GestionnairePresets::ExportBanque(const char* path, const char* bank) {
    std::vector<int> numeros;
    for (int p = 0;; ++p) {
        const int numero = SelectionPreset(position[0], position[1], p);
        if (numero < 0) break;
        numeros.push_back(numero);
    }
    return ExportBanqueFichier(path, description_.produit, bank, numeros, repertoires) ? kExportFait
                                                                                       : PourquoiPasExporte(path);
}

int GestionnairePresets::ExportPreset(const char* path, const char* bank) {
    std::vector<int> numeros;
    const int numero = SelectionPreset(position[0], position[1], position[2]);
    if (numero >= 0) numeros.push_back(numero);
    return ExportBanqueFichier(path, description_.produit, bank, numeros, repertoires) ? kExportFait
                                                                                       : PourquoiPasExporte(path);
}

int GestionnairePresets::ImportBanque(const char* path) {
    // A user folder that leaves preset files no room takes none, whatever the file holds.
    if (PourquoiPasSauve() == kSauvegardeCheminTropLong) {
        nombreImportes_ = 0;
        return kImportDossierTropLong;
    }
    const int courant = adaptateur_.InfoActive().numero;
    const BilanImport bilan = ImportBanqueFichier(path, description_.produit, repertoires.utilisateur, image,
                                                  [this] { IndiqueModificationDisque(); });
    nombreImportes_ = static_cast<int>(bilan.numeros.size());
    nombreLaisses_ = bilan.laisses;
    switch (bilan.resultat) {
        case ResultatImport::Refuse:
            break;
        case ResultatImport::Importe:
            // Nothing imported: nothing to show, and the selection stays.
            if (bilan.numeros.empty()) break;
            for (int numero : bilan.numeros) navigateur.presetsTries.push_back(image.at(numero));
            TriListePresets();
            MiseAJourIndexCourant(courant);
            MiseAJourAffichePreset();
            break;
        case ResultatImport::Integrite:
            // The presets of this file are gone again; the current one is read afresh.
            LecturePreset(courant);
            MiseAJourIndexCourant(courant);
            break;
    }
    return ResultatPourEditeur(bilan);
}

}  // namespace qpresets
