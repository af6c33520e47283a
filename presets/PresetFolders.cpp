#include "presets/PresetFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <set>

#include "platform/sys/folders.h"
#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"

namespace qpresets {

namespace {

// Missing numbers in a row that end a scan.
constexpr int kManquesMax = 3;

void Vide(RepertoiresPresets* r) {
    r->utilisateur[0] = r->usine[0] = 0;
    r->nombreGenres = 0;
    for (int k = 0; k < kGenresPartielsMax; ++k) r->utilisateurGenre[k][0] = r->usineGenre[k][0] = 0;
}

// A folder's kinds' subfolders, all or nothing per path (none under an empty folder).
void Genres(const char (&racine)[kTailleChemin], char (&genres)[kGenresPartielsMax][kTailleChemin],
            const char* const* sousRepertoires, int nombreGenres) {
    for (int k = 0; k < nombreGenres; ++k) {
        if (!racine[0] || !qsys::formatText(genres[k], "%s%s/", racine, sousRepertoires[k])) genres[k][0] = 0;
    }
}

// The factory folder: the data folder's copy, <support>/<maker>/<product>/, when there is
// one, else the one the plug-in's bundle carries, <bundle>/Presets/, so that a bundle
// copied alone brings its presets. A support folder named outright is taken as it stands.
void RepertoireUsine(char (&usine)[kTailleChemin], const char* fabricant, const char* produit) {
    char support[kTailleChemin];
    const bool donnees = qsys::applicationSupportFolder(support, sizeof support) &&
                         qsys::formatText(usine, "%s/%s/%s/", support, fabricant, produit);
    if (qsys::supportFolderNamed()) {
        if (!donnees) usine[0] = 0;
        return;
    }
    if (donnees && qsys::folderExists(usine)) return;
    char bundle[kTailleChemin];
    if (!qsys::moduleFolder(bundle, sizeof bundle) ||
        !qsys::formatText(usine, "%s/%s/", bundle, kDossierPresetsBundle)) {
        usine[0] = 0;
    }
}

}  // namespace

bool ConstruitRepertoires(const char* fabricant, const char* produit, RepertoiresPresets* r,
                          const char* const* sousRepertoires, int nombreGenres) {
    Vide(r);
    if (nombreGenres < 0 || nombreGenres > kGenresPartielsMax || (nombreGenres > 0 && !sousRepertoires)) return false;
    char preferences[kTailleChemin];
    if (!qsys::preferencesFolder(preferences, sizeof preferences)) return false;
    r->nombreGenres = nombreGenres;
    if (!qsys::formatText(r->utilisateur, "%s/%s/%s/User/", preferences, fabricant, produit)) r->utilisateur[0] = 0;
    Genres(r->utilisateur, r->utilisateurGenre, sousRepertoires, nombreGenres);
    RepertoireUsine(r->usine, fabricant, produit);
    Genres(r->usine, r->usineGenre, sousRepertoires, nombreGenres);
    return true;
}

void SignaleAucunPreset(const char* produit, const RepertoiresPresets& r) {
    std::fprintf(stderr,
                 "%s: %s in '%s' nor in '%s'; this instance passes its input through unchanged. Install the whole "
                 "%s bundle folder, with its %s folder.\n",
                 produit, kNomSansPreset, r.usine[0] ? r.usine : "(no factory folder)",
                 r.utilisateur[0] ? r.utilisateur : "(no user folder)", produit, kDossierPresetsBundle);
}

bool CreeRepertoiresUtilisateur(const RepertoiresPresets& r) {
    bool tous = r.utilisateur[0] && qsys::createFolders(r.utilisateur);
    for (int k = 0; k < r.nombreGenres && k < kGenresPartielsMax; ++k) {
        if (!r.utilisateurGenre[k][0] || !qsys::createFolders(r.utilisateurGenre[k])) tous = false;
    }
    return tous;
}

bool NomFichierPreset(char* dst, std::size_t taille, const char* repertoire, int numero, const char* extension) {
    if (!repertoire || !repertoire[0] || numero < 0 ||
        !qsys::formatText(dst, taille, "%spreset%.4d.%s", repertoire, numero, extension)) {
        if (dst && taille > 0) dst[0] = 0;
        return false;
    }
    return true;
}

const char* RepertoireDuPreset(const RepertoiresPresets& r, int numero) {
    return numero < kPremierPresetUtilisateur ? r.usine : r.utilisateur;
}

int RenameInformationPreset(int numero, const char* repertoire) {
    char init[kTailleCheminFichier];
    char inf[kTailleCheminFichier];
    if (!NomFichierPreset(init, sizeof init, repertoire, numero, ExtensionInformation(0)) ||
        !NomFichierPreset(inf, sizeof inf, repertoire, numero, ExtensionInformation(1))) {
        return -1;
    }
    return std::rename(init, inf) == 0 ? 0 : -1;
}

bool NumeroLibreSurDisque(const char* repertoire, int numero) {
    char chemin[kTailleCheminFichier];
    if (!NomFichierPreset(chemin, sizeof chemin, repertoire, numero, ExtensionInformation(1))) return false;
    FichierLu f;
    // Nothing there at all; anything that is no readable file (a folder, a link, a pipe)
    // is not ours to take.
    if (!f.Ouvre(chemin, kLecturePreset)) return RienAuChemin(chemin);
    return f.Taille() == std::strlen(kTombe) && std::memcmp(f.Octets(), kTombe, f.Taille()) == 0;
}

bool EffaceFichiersPreset(const char* repertoire, int numero) {
    char inf[kTailleCheminFichier];
    char prt[kTailleCheminFichier];
    if (!NomFichierPreset(inf, sizeof inf, repertoire, numero, ExtensionInformation(1)) ||
        !NomFichierPreset(prt, sizeof prt, repertoire, numero, "prt")) {
        return false;
    }
    const bool tombe = EcritureTexteSure(inf, kTombe);
    std::remove(prt);
    return tombe;
}

int ChangeNumFichierPreset(int de, int vers, const char* repertoire) {
    char infDe[kTailleCheminFichier], infVers[kTailleCheminFichier];
    char prtDe[kTailleCheminFichier], prtVers[kTailleCheminFichier];
    if (!NomFichierPreset(infDe, sizeof infDe, repertoire, de, "inf") ||
        !NomFichierPreset(infVers, sizeof infVers, repertoire, vers, "inf") ||
        !NomFichierPreset(prtDe, sizeof prtDe, repertoire, de, "prt") ||
        !NomFichierPreset(prtVers, sizeof prtVers, repertoire, vers, "prt") || de == vers ||
        !NumeroLibreSurDisque(repertoire, vers)) {
        return -1;
    }
    if (std::rename(infDe, infVers) != 0) return -1;
    if (std::rename(prtDe, prtVers) != 0) {
        std::rename(infVers, infDe);
        return -1;
    }
    return 0;
}

bool NomsFichiersPresetPossibles(const char* repertoire, int numero) {
    // The information and parameter files' names have one length.
    char chemin[kTailleCheminFichier];
    return NomFichierPreset(chemin, sizeof chemin, repertoire, numero, ExtensionInformation(1)) &&
           !TemporaireTropLong(chemin);
}

namespace {

// Bounds the disk probes of one search.
constexpr int kEssaisMax = 1 << 20;

}  // namespace

// The rule gives the top of the lowest gap under a number above 1000 (a number above 1000
// whose successor is known and which is not), else one past the highest. A number found
// taken on disk fills its place: the next is the one below it in the same gap, else the
// top of the next gap up, else one past the highest. So one walk upward over the known
// numbers, down each gap as far as the disk takes its numbers, gives what applying the
// rule again after each taken number gives.
int RechercheNumeroLibre(const std::map<int, InfoPreset>& image, const char* repertoire) {
    const bool disque = repertoire && repertoire[0];
    int essais = 0;
    // 1: n is free; 0: taken on disk; otherwise what the search answers.
    const auto essaie = [&](long long n) {
        if (n > std::numeric_limits<int>::max() || ++essais > kEssaisMax) return -1;
        if (!disque) return 1;
        if (!NomsFichiersPresetPossibles(repertoire, static_cast<int>(n))) return kNumeroCheminTropLong;
        return NumeroLibreSurDisque(repertoire, static_cast<int>(n)) ? 1 : 0;
    };
    std::set<int> pris;
    for (const auto& entree : image) pris.insert(entree.first);
    if (pris.empty()) {
        const int r = essaie(kPremierPresetUtilisateur);
        if (r != 0) return r == 1 ? kPremierPresetUtilisateur : r;
        pris.insert(kPremierPresetUtilisateur);
    }
    for (auto it = pris.upper_bound(kPremierPresetUtilisateur); it != pris.end(); ++it) {
        for (long long n = static_cast<long long>(*it) - 1;
             n > kPremierPresetUtilisateur && !pris.contains(static_cast<int>(n)); --n) {
            const int r = essaie(n);
            if (r != 0) return r == 1 ? static_cast<int>(n) : r;
        }
    }
    for (long long n = std::max<long long>(static_cast<long long>(*pris.rbegin()) + 1, kPremierPresetUtilisateur + 1);;
         ++n) {
        const int r = essaie(n);
        if (r != 0) return r == 1 ? static_cast<int>(n) : r;
    }
}

int RechercheNumeroFactoryLibre(const std::map<int, InfoPreset>& image, const char* repertoire,
                                const char* repertoireUtilisateur) {
    int n = 0;
    auto it = image.lower_bound(kPremierPresetUtilisateur);
    if (it != image.begin()) n = std::prev(it)->first + 1;
    if (n < 0) n = 0;
    const bool disque = repertoire && repertoire[0];
    const bool utilisateur = repertoireUtilisateur && repertoireUtilisateur[0];
    while (n < kPremierPresetUtilisateur && ((disque && !NumeroLibreSurDisque(repertoire, n)) ||
                                             (utilisateur && !NumeroLibreSurDisque(repertoireUtilisateur, n)))) {
        ++n;
    }
    return n < kPremierPresetUtilisateur ? n : -1;
}

namespace {

// True when numero's information file in folder is a tombstone ("!removed#").
bool TombeSurDisque(const char* repertoire, int numero) {
    char chemin[kTailleCheminFichier];
    return NomFichierPreset(chemin, sizeof chemin, repertoire, numero, ExtensionInformation(1)) &&
           qsys::fileExists(chemin) && NumeroLibreSurDisque(repertoire, numero);
}

// One folder of the scan: numbers from premier below limite until three in a row are
// missing (a tombstone is no gap).
void ScanRepertoire(const char* repertoire, int premier, int limite, TestExistence test,
                    std::map<int, InfoPreset>* image) {
    int manques = 0;
    for (int n = premier; n < limite && manques < kManquesMax; ++n) {
        int etat = test(1, n, repertoire);
        int kind = 1;
        if (etat == kPresetManquant) {
            etat = test(0, n, repertoire);
            // A delivered file that cannot take its ".inf" name is read where it is.
            if (etat == kPresetPresent && RenameInformationPreset(n, repertoire) != 0) kind = 0;
        }
        if (etat == kPresetPresent) {
            InfoPreset info;
            etat = LectureInformationPreset(kind, n, &info, repertoire);
            if (etat == kPresetPresent) image->insert_or_assign(n, info);
        }
        // A deleted preset has lost its parameter file but keeps its tombstone: taken.
        manques = etat == kPresetManquant && !TombeSurDisque(repertoire, n) ? manques + 1 : 0;
    }
}

}  // namespace

int ScanPresets(const RepertoiresPresets& r, std::map<int, InfoPreset>* image, TestExistence test) {
    if (!image) return 0;
    image->clear();
    if (!test) test = &ExisteInformationPreset;
    ScanRepertoire(r.usine, 0, kPremierPresetUtilisateur, test, image);
    ScanRepertoire(r.utilisateur, kPremierPresetUtilisateur, std::numeric_limits<int>::max(), test, image);
    return static_cast<int>(image->size());
}

bool AncienRepertoireUtilisateur(char (&dst)[kTailleChemin], const char* fabricant, const char* produit) {
    char applications[kTailleChemin];
    if (!qsys::applicationsFolder(applications, sizeof applications) ||
        !qsys::formatText(dst, "%s/%s/%s", applications, fabricant, produit)) {
        dst[0] = 0;
        return false;
    }
    return true;
}

bool InstalleRepertoireUtilisateur(const RepertoiresPresets& r, const char* ancien) {
    if (r.utilisateur[0] && ancien && ancien[0] && !qsys::folderExists(r.utilisateur)) {
        // The user folder's path without its final '/', and its parent.
        char cible[kTailleChemin];
        qsys::copyText(cible, r.utilisateur);
        std::size_t n = std::strlen(cible);
        while (n > 1 && cible[n - 1] == '/') cible[--n] = 0;
        char parent[kTailleChemin];
        qsys::copyText(parent, cible);
        if (char* barre = std::strrchr(parent, '/'); barre && barre != parent) *barre = 0;
        if (qsys::createFolders(parent)) qsys::moveFolder(ancien, cible);
    }
    return CreeRepertoiresUtilisateur(r);
}

}  // namespace qpresets
