#include "presets/BanqueFichier.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/PresetBrowser.h"
#include "presets/TokenReader.h"

namespace qpresets {

namespace {

constexpr const char* kCleType = "TYPE_EXPORT";
constexpr const char* kCleVersionBanque = "VERSION";
constexpr const char* kDebutInformation = "!DEBUT_INFORMATION_PRESET#\n";
constexpr const char* kFinInformation = "!FIN_INFORMATION_PRESET#\n";
constexpr const char* kDebutPreset = "!DEBUT_PRESET#\n";
constexpr const char* kFinPreset = "!FIN_PRESET#\n";
constexpr const char* kJetonFinPreset = "FIN_PRESET";
constexpr const char* kJetonDebutPreset = "DEBUT_PRESET";
constexpr const char* kJetonDebutInformation = "DEBUT_INFORMATION_PRESET";
constexpr const char* kJetonFinInformation = "FIN_INFORMATION_PRESET";
constexpr const char* kExtensionBanque = ".brnd";

// Files are copied into the bank in blocks of this size.
constexpr std::size_t kTailleBloc = 250;

// A path from the dialog into dst; false when it is missing, empty or does not fit.
bool CopieChemin(char (&dst)[kTailleCheminBanque], const char* chemin) {
    if (!chemin) return false;
    const std::size_t n = strnlen(chemin, kTailleCheminBanque);
    if (n == 0 || n == kTailleCheminBanque) return false;
    qsys::copyText(dst, chemin);
    return true;
}

bool CheminTropLong(const char* chemin) {
    return chemin && strnlen(chemin, kTailleCheminBanque) == kTailleCheminBanque;
}

// Why the bank file at chemin (a path that fits) could not be opened as FichierLu opens
// it under kLectureBanque.
ResultatImportBanque PourquoiPasOuvert(const char* chemin) {
    struct stat etat {};
    if (::stat(chemin, &etat) != 0) return errno == ENOENT || errno == ENOTDIR ? kImportAbsent : kImportIllisible;
    if (!S_ISREG(etat.st_mode)) return kImportPasUnFichier;
    if (etat.st_size < 0 || static_cast<std::uintmax_t>(etat.st_size) > kLectureBanque.tailleMax)
        return kImportTropGrand;
    return kImportIllisible;
}

// True when an export may replace what stands at chemin, the path the user picked:
// nothing, a file, or a link (replaced by the rename, its target left as it is). A
// folder, a pipe or a device is never written over.
bool CibleBanque(const char* chemin) {
    struct stat etat {};
    if (::lstat(chemin, &etat) != 0) return errno == ENOENT;
    return S_ISREG(etat.st_mode) || S_ISLNK(etat.st_mode);
}

bool Ecrit(std::FILE* f, const char* texte) { return std::fputs(texte, f) >= 0; }

// Copies what is left of source into destination. false on a failed read or write.
bool CopieFichier(std::FILE* source, std::FILE* destination) {
    char bloc[kTailleBloc];
    while (true) {
        const std::size_t lus = std::fread(bloc, 1, sizeof bloc, source);
        if (lus > 0 && std::fwrite(bloc, 1, lus, destination) != lus) return false;
        if (lus < sizeof bloc) return !std::ferror(source);
    }
}

// Whether a token is one of the lines that frame a block.
bool EstMarque(const char* jeton) {
    for (const char* marque : {kJetonDebutInformation, kJetonFinInformation, kJetonDebutPreset, kJetonFinPreset})
        if (std::strcmp(jeton, marque) == 0) return true;
    return false;
}

// A parameter file into its block of an export: its key and value pairs as a preset load
// reads them (a key, then a value, each skipping the separators before it; a key cut off
// by the end of the file is dropped), one "!key#value#" line each. The block then loads
// as the file did, whatever the file holds: its bytes copied as they are, a file cut
// short in a line ran on into the block's end marker and the presets after it, and the
// import lost them all. A key that frames blocks is no key of a preset (a load passes
// it over) and would read as the block's own frame: dropped with its value.
// false on a failed write.
bool CopieParametres(std::FILE* prt, std::FILE* banque) {
    return LecturePaires(prt, [banque](const char* cle, const char* valeur) {
        return EstMarque(cle) || std::fprintf(banque, "!%s#%s#\n", cle, valeur) >= 0;
    });
}

// One preset's block of an export. false when the bank file could not be written (or the
// scratch file not written and read back); a preset whose files do not open leaves its
// start line alone and counts as written.
bool ExportePreset(std::FILE* banque, int numero, const char* nomBanque, const RepertoiresPresets& repertoires) {
    if (!Ecrit(banque, kDebutInformation)) return false;
    const char* repertoire = RepertoireDuPreset(repertoires, numero);
    char chemin[kTailleCheminFichier];
    FichierLu inf, prt;
    const bool ouverts = NomFichierPreset(chemin, sizeof chemin, repertoire, numero, ExtensionInformation(1)) &&
                         inf.Ouvre(chemin, kLecturePreset) &&
                         NomFichierPreset(chemin, sizeof chemin, repertoire, numero, "prt") &&
                         prt.Ouvre(chemin, kLecturePreset);
    if (!ouverts) return true;
    InfoPreset record;
    InformationExportParDefaut(&record, numero);
    // Every call takes at least one byte, so the loop ends with the file.
    while (!std::feof(inf.Fichier()) && !std::ferror(inf.Fichier())) {
        LectureParametresInformation(inf.Fichier(), &record);
    }
    qsys::copyText(record.nomBanque, nomBanque);
    FichierLu dummy;
    bool ok = EcritureInformationDummy(&record, repertoires.utilisateur) == 0 &&
              qsys::formatText(chemin, "%s%s", repertoires.utilisateur, kFichierDummy) &&
              dummy.Ouvre(chemin, kLecturePreset);
    ok = ok && CopieFichier(dummy.Fichier(), banque);
    return ok && Ecrit(banque, kFinInformation) && Ecrit(banque, kDebutPreset) &&
           CopieParametres(prt.Fichier(), banque) && Ecrit(banque, kFinPreset);
}

// The header: "TYPE_EXPORT", the product's name, "VERSION" and a number (not tested).
bool EnTeteValide(std::FILE* f, const char* produit) {
    char jeton[kTailleJeton];
    for (const char* attendu : {kCleType, produit, kCleVersionBanque}) {
        if (LectureChaine(f, jeton) != 0 || std::strcmp(jeton, attendu) != 0) return false;
    }
    float version = 0.0f;
    LectureFloat(f, &version);
    return true;
}

// True when bytes [de, a) of a file hold nothing of a key or a value: separators only.
bool Separateurs(const char* octets, long de, std::size_t a) {
    for (std::size_t i = de < 0 ? 0 : static_cast<std::size_t>(de); octets && i < a; ++i) {
        const char c = octets[i];
        if (c != '!' && c != '#' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// The rest of a line whose key was just read (short of the end of the file): its value
// when the key ended at its '#', read as every value is read (empty when the line ends
// there), nothing when the key ended the line. So the next token is the next line's key
// whatever this line held. 1 when the end of the file or a zero byte ended the value.
int ResteDeLigne(std::FILE* banque, char (&valeur)[kTailleJeton]) {
    valeur[0] = 0;
    // The byte that ended the key, read again.
    if (std::fseek(banque, -1, SEEK_CUR) != 0) return 1;
    const int fin = std::getc(banque);
    if (fin == EOF) return 1;
    return fin == '#' ? LectureValeur(banque, valeur) : 0;
}

// A key among a block's parameters. A key of a whole token stops the reader before the
// '#' that ends it: that '#' is read too, so that the value comes next and is not read as
// an empty one (and the value as the next key). Returns what LectureChaine returned.
int LectureCle(std::FILE* banque, char (&cle)[kTailleJeton]) {
    const int fin = LectureChaine(banque, cle);
    if (fin == 0 && std::strlen(cle) == static_cast<std::size_t>(kLongueurJeton)) {
        const int suivant = std::getc(banque);
        if (suivant != '#' && suivant != EOF) std::ungetc(suivant, banque);
    }
    return fin;
}

// LectureParametresInformation within a bank file, the framing lines it answers (2 and
// 3) read whole; a zero byte on such a line is damage (-1 short of the end of the file).
int LectureInformationBanque(std::FILE* banque, InfoPreset* record, const std::int64_t* taille) {
    const int resultat = LectureParametresInformation(banque, record, taille);
    char reste[kTailleJeton];
    if ((resultat == 2 || resultat == 3) && ResteDeLigne(banque, reste) != 0 && !std::feof(banque)) return -1;
    return resultat;
}

// Past a damaged part of a bank file: up to the next block's start line, read whole, or
// the end of the file. A start word with a value is a line among a preset's parameters
// (see CopieBlocParametres), not a start.
void SauteAuBlocSuivant(std::FILE* banque) {
    char jeton[kTailleJeton];
    char reste[kTailleJeton];
    while (!std::feof(banque) && !std::ferror(banque)) {
        if (LectureChaine(banque, jeton) != 0 || std::strcmp(jeton, kJetonDebutInformation) != 0) continue;
        if (ResteDeLigne(banque, reste) == 0 && !reste[0]) return;
    }
}

// How the parameter block of an import ended: at its end line; damaged (its start line
// missing, a framing line without a value among its keys, a zero byte, or the end of the
// file before its end line); a write to its parameter file failed.
enum class FinBloc { complet, abime, ecriture };

// The parameter block of an import: its start line, then each key and value written as
// "!%s#%s#\n" into parametres (or passed over without one) up to its end line. A line
// keyed by a word that frames blocks is read whole: among the keys, with a value, it is
// one of the preset's own lines (earlier exports copied those as they were); without one
// it frames, and ends the block whole ("FIN_PRESET") or damaged. debutSuivant is set when
// the line that showed the damage is the next block's start.
FinBloc CopieBlocParametres(std::FILE* banque, std::FILE* parametres, bool& debutSuivant) {
    char cle[kTailleJeton];
    char valeur[kTailleJeton];
    debutSuivant = false;
    const bool debut = LectureChaine(banque, cle) == 0 && EstMarque(cle);
    if (!debut || ResteDeLigne(banque, valeur) != 0 || std::strcmp(cle, kJetonDebutPreset) != 0) {
        debutSuivant = debut && std::strcmp(cle, kJetonDebutInformation) == 0;
        return FinBloc::abime;
    }
    while (true) {
        const int fin = LectureCle(banque, cle);
        // The end line, whatever its value (the file may end right after the word).
        if (std::strcmp(cle, kJetonFinPreset) == 0) {
            if (fin == 0) ResteDeLigne(banque, valeur);
            return FinBloc::complet;
        }
        if (fin != 0) return FinBloc::abime;
        const bool marque = EstMarque(cle);
        if ((marque ? ResteDeLigne(banque, valeur) : LectureValeur(banque, valeur)) != 0) return FinBloc::abime;
        if (marque && !valeur[0]) {
            debutSuivant = std::strcmp(cle, kJetonDebutInformation) == 0;
            return FinBloc::abime;
        }
        if (parametres && std::fprintf(parametres, "!%s#%s#\n", cle, valeur) < 0) return FinBloc::ecriture;
    }
}

// What became of one preset of an import: imported; passed over, its block whole (its
// files could not be created); not imported, its block damaged; not imported, the import
// stops (a write failed).
enum class Devenir { importe, passe, abime, arret };

// One preset of an import into numero, its record read: the information file, then the
// parameter file from the block. Whatever is not imported leaves no file behind (its
// number is a tombstone again).
Devenir ImportePreset(std::FILE* banque, InfoPreset& record, const char* repertoire,
                      const std::function<void()>& annonce, bool& debutSuivant) {
    const auto sansFichiers = [&] {
        EffaceFichiersPreset(repertoire, record.numero);
        annonce();
        return CopieBlocParametres(banque, nullptr, debutSuivant) == FinBloc::complet ? Devenir::passe : Devenir::abime;
    };
    if (EcritureInformationPreset(&record, repertoire) != 0) return sansFichiers();
    annonce();
    char chemin[kTailleCheminFichier];
    FichierTemporaire parametres;
    // No information file without its parameter file.
    if (!NomFichierPreset(chemin, sizeof chemin, repertoire, record.numero, "prt") || !parametres.Ouvre(chemin))
        return sansFichiers();
    const FinBloc fin = CopieBlocParametres(banque, parametres.Fichier(), debutSuivant);
    if (parametres.Ferme(fin == FinBloc::complet) && parametres.Installe()) return Devenir::importe;
    EffaceFichiersPreset(repertoire, record.numero);
    annonce();
    return fin == FinBloc::abime ? Devenir::abime : Devenir::arret;
}

}  // namespace

void InformationExportParDefaut(InfoPreset* record, int numero) {
    InformationParDefaut(record, numero);
    qsys::copyText(record->commentaires, "Enjoy");
}

int EcritureInformationDummy(InfoPreset* record, const char* repertoireUtilisateur) {
    if (!repertoireUtilisateur || !repertoireUtilisateur[0]) return 1;
    char chemin[kTailleCheminFichier];
    if (!qsys::formatText(chemin, "%s%s", repertoireUtilisateur, kFichierDummy)) return 1;
    return EcritureInformationChemin(record, chemin);
}

bool ExportBanqueFichier(const char* chemin, const char* produit, const char* banque, const std::vector<int>& numeros,
                         const RepertoiresPresets& repertoires) {
    char fichier[kTailleCheminBanque];
    if (!produit || !CopieChemin(fichier, chemin)) return false;
    char nomBanque[64];
    CopieTexteChamp(nomBanque, banque);
    if (!CibleBanque(fichier)) return false;
    return EcritureFichierSure(fichier, [&](std::FILE* f) {
        char version[32];
        qsys::formatText(version, "%.2f", 1.0);
        bool ok = EcritureCleTexte(f, kCleType, produit) && EcritureCleTexte(f, kCleVersionBanque, version);
        for (std::size_t i = 0; ok && i < numeros.size(); ++i)
            ok = ExportePreset(f, numeros[i], nomBanque, repertoires);
        return ok;
    });
}

bool NomBanqueImport(char (&nom)[64], const char* banque, const std::map<int, InfoPreset>& image) {
    char base[64];
    qsys::copyText(base, banque ? banque : "");
    if (char* extension = std::strstr(base, kExtensionBanque)) *extension = 0;
    // Among the names whose counter has as many digits as one more than the number of
    // banks, all differ, and there are more of them than banks: the search ends there.
    const std::size_t limite = 11 * (image.size() + 1);
    for (std::size_t compteur = 0; compteur <= limite; ++compteur) {
        char suffixe[24] = "";
        if (compteur > 0) qsys::formatText(suffixe, "%zu", compteur);
        // The name is shortened, never by half a character, to leave room for the counter.
        CopieTexteChamp(nom, sizeof nom - std::strlen(suffixe), base, sizeof base);
        qsys::appendText(nom, sizeof nom, suffixe);
        if (!BanqueExiste(image, nom)) return true;
    }
    nom[0] = 0;
    return false;
}

BilanImport ImportBanqueFichier(const char* chemin, const char* produit, const char* repertoire,
                                std::map<int, InfoPreset>& image, const std::function<void()>& annonce) {
    BilanImport bilan;
    char fichier[kTailleCheminBanque];
    if (!repertoire || !repertoire[0]) bilan.refus = kImportSansDossier;
    if (CheminTropLong(chemin)) bilan.refus = kImportCheminTropLong;
    if (!produit || !repertoire || !repertoire[0] || !CopieChemin(fichier, chemin)) return bilan;
    FichierLu lu;
    if (!lu.Ouvre(fichier, kLectureBanque)) {
        bilan.refus = PourquoiPasOuvert(fichier);
        return bilan;
    }
    std::FILE* f = lu.Fichier();
    const std::int64_t taille = static_cast<std::int64_t>(lu.Taille());
    if (!EnTeteValide(f, produit)) {
        bilan.refus = kImportPasUneBanque;
        return bilan;
    }
    bilan.resultat = ResultatImport::Importe;
    // A block begun and left out: cut short by the end of the file, or damaged before it.
    const auto laisse = [&] {
        ++bilan.laisses;
        if (std::feof(f)) bilan.coupe = true;
    };
    char nomBanque[64] = "";
    bool premier = true;
    while (!std::feof(f) && !std::ferror(f)) {
        const int numero = RechercheNumeroLibre(image, repertoire);
        if (numero < 0) break;
        // Each block starts from the export's defaults: a key a block lacks never takes
        // the value of the block before.
        InfoPreset record;
        InformationExportParDefaut(&record, numero);
        // Whether a key of this block was read: a lone start line (an export's preset
        // whose files did not open) is no block.
        bool entame = false;
        int resultat = 0;
        while (true) {
            const long depart = std::ftell(f);
            resultat = LectureInformationBanque(f, &record, &taille);
            if (resultat == 3 || resultat == -2) break;
            if (resultat == -1) {
                // The file ends well only after a whole block: a block it cuts, a zero
                // byte or anything of a key or a value left is damage.
                if (entame || !std::feof(f) || !Separateurs(lu.Octets(), depart, lu.Taille())) laisse();
                break;
            }
            if (resultat == 2) {
                // A start line among a block's keys: that block was cut short, and this one
                // starts afresh.
                if (entame) {
                    laisse();
                    entame = false;
                    InformationExportParDefaut(&record, numero);
                }
                continue;
            }
            entame = true;
        }
        if (resultat == -1) {
            if (!std::feof(f)) SauteAuBlocSuivant(f);
            continue;
        }
        if (resultat == -2) {
            for (int n : bilan.numeros) {
                EffaceFichiersPreset(repertoire, n);
                image.erase(n);
            }
            if (!bilan.numeros.empty()) annonce();
            bilan.numeros.clear();
            bilan.resultat = ResultatImport::Integrite;
            break;
        }
        if (premier && !NomBanqueImport(nomBanque, record.nomBanque, image)) break;
        premier = false;
        qsys::copyText(record.nomBanque, nomBanque);
        record.usine = 0;
        record.numero = numero;
        bool debutSuivant = false;
        const Devenir devenir = ImportePreset(f, record, repertoire, annonce, debutSuivant);
        if (devenir == Devenir::arret) break;
        if (devenir == Devenir::importe) {
            image.insert_or_assign(numero, record);
            bilan.numeros.push_back(numero);
        } else if (devenir == Devenir::abime) {
            laisse();
            if (!debutSuivant) SauteAuBlocSuivant(f);
        }
    }
    return bilan;
}

ResultatExportBanque PourquoiPasExporte(const char* chemin) {
    return chemin && !CheminTropLong(chemin) && TemporaireTropLong(chemin) ? kExportTemporaireTropLong
                                                                           : kExportNonEcrit;
}

ResultatImportBanque ResultatPourEditeur(const BilanImport& bilan) {
    switch (bilan.resultat) {
        case ResultatImport::Refuse:
            return bilan.refus;
        case ResultatImport::Importe:
            if (bilan.numeros.empty()) return kImportSansPreset;
            // Blocks left out before the end of the file (besides one it cut).
            if (bilan.laisses > (bilan.coupe ? 1 : 0)) return kImportAbime;
            return bilan.coupe ? kImportIncomplet : kImportFait;
        case ResultatImport::Integrite:
            return kImportIntegrite;
    }
    return kImportSansPreset;
}

}  // namespace qpresets
