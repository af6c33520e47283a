// The preset manager's partial presets: one family of operations over an effect's kinds,
// which differ by their description (GenrePartiel) and by what the adaptor does with
// their words.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/GestionnairePresets.h"
#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/TokenReader.h"

namespace qpresets {

namespace {

constexpr int kTailleNom = sizeof(InfoPreset::nomPreset);
// Three missing numbers in a row end a scan.
constexpr int kManquesMax = 3;
// Bounds the disk probes of one free-number search.
constexpr int kNumeroMax = 100000;
// Most key lines of one parameter file (a mask's 16 locators of five fields).
constexpr int kLignesMax = 80;
// The suffix that makes a renamed preset's name unique: "-" and a number ("Bass-1").
// The full stop would make a name that the name check refuses.
constexpr char kSeparateurSuffixe = '-';

// The position in the name of its numbered suffix (a '-' followed by a digit, the first
// one within the field), -1 for none.
int PositionSuffixe(const char* nom) {
    const std::size_t n = strnlen(nom, kTailleNom);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (nom[i] == kSeparateurSuffixe && nom[i + 1] >= '0' && nom[i + 1] <= '9') return static_cast<int>(i);
    }
    return -1;
}

// One walk over the list in position order: an entry with a suffix sets the counter to
// its number; an entry equal to nom has its suffix taken off nom, and nom gets the
// counter plus one as its suffix (its text cut so that it fits its field). True when
// nom changed.
bool PasseNomUnique(const std::map<int, InfoPreset>& image, char (&nom)[kTailleNom]) {
    long long compteur = 0;
    bool change = false;
    for (const auto& [position, info] : image) {
        const int suffixe = PositionSuffixe(info.nomPreset);
        if (suffixe >= 0) compteur = EntierDuJeton(info.nomPreset + suffixe + 1);
        if (std::strncmp(info.nomPreset, nom, kTailleNom) != 0) continue;
        if (suffixe >= 0) nom[suffixe] = 0;
        ++compteur;
        char texte[24];
        qsys::formatText(texte, "%c%lld", kSeparateurSuffixe, compteur);
        const std::size_t place = kTailleNom - 1 - std::strlen(texte);
        if (std::strlen(nom) > place) nom[place] = 0;
        qsys::appendText(nom, kTailleNom, texte);
        change = true;
    }
    return change;
}

// Makes nom differ from every name of the list; false when no such name was reached.
bool NomUnique(const std::map<int, InfoPreset>& image, char (&nom)[kTailleNom]) {
    for (std::size_t passe = 0; passe <= image.size() + 1; ++passe) {
        if (!PasseNomUnique(image, nom)) return true;
    }
    return std::none_of(image.begin(), image.end(),
                        [&](const auto& e) { return std::strncmp(e.second.nomPreset, nom, kTailleNom) == 0; });
}

}  // namespace

bool GestionnairePresets::ConstruitRepertoires(const char* fabricant) {
    const char* sousRepertoires[kGenresPartielsMax] = {};
    const int n = std::min(description_.nombreGenresPartiels, kGenresPartielsMax);
    for (int k = 0; k < n; ++k) sousRepertoires[k] = description_.genresPartiels[k].sousRepertoire;
    return qpresets::ConstruitRepertoires(fabricant, description_.produit, &repertoires, sousRepertoires,
                                          description_.nombreGenresPartiels);
}

const GenrePartiel* GestionnairePresets::Genre(int genre) const {
    if (genre < 0 || genre >= description_.nombreGenresPartiels || genre >= kGenresPartielsMax) return nullptr;
    return &description_.genresPartiels[genre];
}

const InfoPreset* GestionnairePresets::PresetPartiel(int genre, int position) const {
    if (!Genre(genre)) return nullptr;
    const ListePartielle& liste = listesPartielles[genre];
    if (position < 0 || position >= liste.nombre) return nullptr;
    const auto it = liste.image.find(position);
    return it != liste.image.end() ? &it->second : nullptr;
}

int GestionnairePresets::NombrePartiels(int genre) const { return Genre(genre) ? listesPartielles[genre].nombre : 0; }

void GestionnairePresets::NomPartiel(int genre, char* name, int position) {
    const InfoPreset* info = PresetPartiel(genre, position);
    if (name && info) qsys::copyText(name, kTailleNom, info->nomPreset);
}

int GestionnairePresets::PartielCourant(int genre, int mask) {
    const int* position = Genre(genre) ? adaptateur_.PositionPartielle(genre, mask) : nullptr;
    return position ? *position : -1;
}

int GestionnairePresets::UsinePartielCourant(int genre, int mask) {
    const int* position = Genre(genre) ? adaptateur_.PositionPartielle(genre, mask) : nullptr;
    if (!position) return -1;
    return *position <= 0 ? 1 : 0;
}

void GestionnairePresets::ScanPartiel(int genre) {
    if (!Genre(genre)) return;
    ListePartielle& liste = listesPartielles[genre];
    liste.image.clear();
    liste.nombre = 0;
    const char* utilisateur = repertoires.utilisateurGenre[genre];
    if (!utilisateur[0]) return;
    // The factory subfolder is searched until a first preset is found (number 0,
    // normally), the user subfolder from then on.
    int position = 0;
    int manques = 0;
    for (int numero = 0; numero < kNumeroMax && manques < kManquesMax; ++numero) {
        InfoPreset info;
        const char* repertoire = liste.image.empty() ? repertoires.usineGenre[genre] : utilisateur;
        const int etat = LectureInformationPreset(numero, &info, repertoire);
        if (etat == kPresetPresent) {
            info.numero = numero;
            liste.image.emplace(position++, info);
        }
        manques = etat == kPresetManquant ? manques + 1 : 0;
    }
    liste.nombre = static_cast<int>(liste.image.size());
}

int GestionnairePresets::NumeroPartielLibre(int genre) {
    if (!Genre(genre)) return -1;
    const char* utilisateur = repertoires.utilisateurGenre[genre];
    if (!utilisateur[0]) return -1;
    for (int numero = 1; numero < kNumeroMax; ++numero) {
        // The next numbers' names are no shorter.
        if (!NomsFichiersPresetPossibles(utilisateur, numero)) return kNumeroCheminTropLong;
        if (NumeroLibreSurDisque(utilisateur, numero)) return numero;
    }
    return -1;
}

int GestionnairePresets::LecturePartiel(int genre, int number) {
    const GenrePartiel* g = Genre(genre);
    if (!g) return 1;
    const int m = adaptateur_.MasquePartiel();
    const char* utilisateur = repertoires.utilisateurGenre[genre];
    if (!utilisateur[0] || number < 0) return 1;
    adaptateur_.LectureEnCours(true);
    char chemin[kTailleCheminFichier];
    FichierLu fichier;
    if (!NomFichierPreset(chemin, sizeof chemin, number == 0 ? repertoires.usineGenre[genre] : utilisateur, number,
                          "prt") ||
        !fichier.Ouvre(chemin, kLecturePreset)) {
        if (int* courant = adaptateur_.PositionPartielle(genre, m)) *courant = 0;
        adaptateur_.LectureEnCours(false);
        return 1;
    }
    adaptateur_.ReinitialisePartiel(genre, m);
    // A key whose value is cut off by the end of the file is dropped.
    LectureParametres(fichier.Fichier(),
                      [&](const char* cle, float valeur) { adaptateur_.AffecteClePartielle(genre, m, cle, valeur); });
    adaptateur_.MarquePartielEffacee();
    adaptateur_.MiseAjourMenuPartiel(genre);
    if (g->tagLecture >= 0) adaptateur_.RafraichitComposant(g->tagLecture + m, 0.0f);
    adaptateur_.ProgrammeCharge();
    adaptateur_.LectureEnCours(false);
    return 0;
}

int GestionnairePresets::EcritureInformationPartiel(int genre, const char* name, int number) {
    char chemin[kTailleCheminFichier];
    if (!name || !Genre(genre) ||
        !NomFichierPreset(chemin, sizeof chemin, repertoires.utilisateurGenre[genre], number,
                          ExtensionInformation(1))) {
        return 1;
    }
    // The name as the line format can carry it.
    char nom[kTailleNom];
    std::size_t n = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTailleNom) && name[i] && n + 1 < sizeof nom; ++i) {
        if (std::strchr("#!\r\n", name[i]) == nullptr) nom[n++] = name[i];
    }
    nom[n] = 0;
    const bool ecrit = EcritureFichierSure(chemin, [&](std::FILE* f) {
        return std::fprintf(f, "!NOM_PRESET#%s#\n!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", nom, number == 0 ? 1 : 0,
                            number) >= 0;
    });
    if (!ecrit) return 1;
    IndiqueModificationDisque();
    return 0;
}

bool GestionnairePresets::EcriturePartiel(int genre, int initDefaults, int asNew) {
    const GenrePartiel* g = Genre(genre);
    const char* utilisateur = g ? repertoires.utilisateurGenre[genre] : "";
    int numero = -1;
    // Nothing saved: why.
    const auto refus = [&] {
        resultatSauvegarde_ = g ? PourquoiPasEcrit(utilisateur, numero) : kSauvegardeNonEcrite;
        return false;
    };
    if (!g || !utilisateur[0]) return refus();
    const int m = adaptateur_.MasquePartiel();
    int* courant = adaptateur_.PositionPartielle(genre, m);
    if (!courant) return refus();
    char nom[kTailleNom];
    if (asNew) {
        numero = NumeroPartielLibre(genre);
        if (numero < 0) return refus();
        if (initDefaults) adaptateur_.ReinitialisePartielNouveau(genre);
        qsys::formatText(nom, "Preset%.4d", numero);
    } else {
        // Over the current preset; the factory preset is never written over.
        const InfoPreset* info = *courant > 0 ? PresetPartiel(genre, *courant) : nullptr;
        if (!info) return refus();
        numero = info->numero;
        qsys::copyText(nom, info->nomPreset);
    }

    // The parameter file is written aside first; the information file follows, then the
    // parameter file takes its place. A new preset whose parameter file cannot take its
    // place loses the information file it has just received.
    char prt[kTailleCheminFichier];
    if (!NomFichierPreset(prt, sizeof prt, utilisateur, numero, "prt")) return refus();
    FichierTemporaire parametres;
    if (!parametres.Ouvre(prt)) return refus();
    std::FILE* f = parametres.Fichier();
    bool ok = true;
    for (int v = 0; v < g->lignesVersion; ++v) ok = EcritureLigneVersion(f) && ok;
    int indices[kLignesMax];
    const int n = std::clamp(adaptateur_.IndicesPartiels(genre, m, indices, kLignesMax), 0, kLignesMax);
    for (int i = 0; i < n; ++i) adaptateur_.EcritParametre(indices[i], f);
    // A temporary file that is not installed goes with its object.
    if (!parametres.Ferme(ok) || EcritureInformationPartiel(genre, nom, numero) != 0) return refus();
    if (!parametres.Installe()) {
        if (asNew) {
            EffaceFichiersPreset(utilisateur, numero);
            char inf[kTailleCheminFichier];
            if (NomFichierPreset(inf, sizeof inf, utilisateur, numero, ExtensionInformation(1))) std::remove(inf);
        }
        return refus();
    }
    resultatSauvegarde_ = kSauvegardeFaite;

    adaptateur_.MarquePartielEffacee();
    adaptateur_.RafraichitComposant(g->tag, 0.0f);
    if (initDefaults) adaptateur_.ChangeParametre(g->parametreInit, 0.0f);
    if (asNew) {
        ScanPartiel(genre);
        // The new preset's position in the new list (0 when the list does not hold it).
        const auto& image = listesPartielles[genre].image;
        const auto it =
            std::find_if(image.begin(), image.end(), [&](const auto& e) { return e.second.numero == numero; });
        *courant = it != image.end() ? it->first : 0;
    }
    return true;
}

void GestionnairePresets::NouveauPartiel(int genre, int initDefaults) {
    const GenrePartiel* g = Genre(genre);
    if (!g) return;
    EcriturePartiel(genre, initDefaults, 1);
    adaptateur_.MiseAjourMenuPartiel(genre);
    adaptateur_.RafraichitComposant(g->tag, 0.0f);
}

void GestionnairePresets::ChangePartiel(int genre, int position) {
    const InfoPreset* info = PresetPartiel(genre, position);
    int* courant = info ? adaptateur_.PositionPartielle(genre, adaptateur_.MasquePartiel()) : nullptr;
    if (!courant) return;
    *courant = position;
    LecturePartiel(genre, info->numero);
    if (adaptateur_.EditeurPresent()) {
        adaptateur_.RafraichitComposant(Genre(genre)->tag, 0.0f);
        adaptateur_.CocheMenuPartiel(genre);
    }
}

void GestionnairePresets::ChangeNomPartiel(int genre, char* name) {
    const int* courant =
        name && Genre(genre) ? adaptateur_.PositionPartielle(genre, adaptateur_.MasquePartiel()) : nullptr;
    if (!courant) return;
    const int position = *courant;
    if (position <= 0) return;  // the factory preset keeps its name
    const InfoPreset* info = PresetPartiel(genre, position);
    if (!info) return;
    char nom[kTailleNom];
    if (strnlen(name, kTailleNom) >= static_cast<std::size_t>(kTailleNom)) return;
    qsys::copyText(nom, name);
    if (!NomPresetValide(nom, kTailleNom)) return;
    if (!NomUnique(listesPartielles[genre].image, nom)) return;
    qsys::copyText(name, kTailleNom, nom);
    if (EcritureInformationPartiel(genre, nom, info->numero) != 0) return;
    const auto entree = listesPartielles[genre].image.find(position);
    if (entree != listesPartielles[genre].image.end()) qsys::copyText(entree->second.nomPreset, nom);
    adaptateur_.MiseAjourMenuPartiel(genre);
    adaptateur_.RafraichitComposant(Genre(genre)->tag, 0.0f);
}

void GestionnairePresets::EffacePartiel(int genre, int position) {
    const GenrePartiel* g = Genre(genre);
    const InfoPreset* info = position >= 1 ? PresetPartiel(genre, position) : nullptr;
    if (!g || !info || !repertoires.utilisateurGenre[genre][0]) return;
    EffaceFichiersPreset(repertoires.utilisateurGenre[genre], info->numero);
    if (int* courant = adaptateur_.PositionPartielle(genre, adaptateur_.MasquePartiel())) *courant = 0;
    LecturePartiel(genre, 0);
    ScanPartiel(genre);
    IndiqueModificationDisque();
    adaptateur_.MiseAjourMenuPartiel(genre);
    adaptateur_.RafraichitComposant(g->tag, 0.0f);
}

}  // namespace qpresets
