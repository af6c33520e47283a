#include "presets/InformationPreset.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/NomPreset.h"
#include "presets/PresetFolders.h"
#include "presets/TokenReader.h"

namespace qpresets {

namespace {

// The text fields of the file, in the order the lines are written; the two integer
// lines (USINE, NUMERO_PRESET) follow them.
struct ChampTexte {
    const char* cle;
    std::size_t decalage;
    std::size_t taille;
    std::size_t longueur;  // most characters the file carries
    bool commentaire;
};

constexpr ChampTexte kChamps[] = {
    {"NOM_PRESET", offsetof(InfoPreset, nomPreset), sizeof(InfoPreset::nomPreset), kLongueurTexte, false},
    {"NOM_BANQUE", offsetof(InfoPreset, nomBanque), sizeof(InfoPreset::nomBanque), kLongueurTexte, false},
    {"NOM_AUTEUR", offsetof(InfoPreset, nomAuteur), sizeof(InfoPreset::nomAuteur), kLongueurTexte, false},
    {"NOM_PROJET", offsetof(InfoPreset, nomProjet), sizeof(InfoPreset::nomProjet), kLongueurTexte, false},
    {"NOM_GENRE", offsetof(InfoPreset, nomGenre), sizeof(InfoPreset::nomGenre), kLongueurTexte, false},
    {"NOM_TYPE", offsetof(InfoPreset, nomType), sizeof(InfoPreset::nomType), kLongueurTexte, false},
    {"NOM_FEELING", offsetof(InfoPreset, nomFeeling), sizeof(InfoPreset::nomFeeling), kLongueurTexte, false},
    {"DATE_CREATION", offsetof(InfoPreset, dateCreation), sizeof(InfoPreset::dateCreation), kLongueurDate, false},
    {"COMMENTAIRES", offsetof(InfoPreset, commentaires), sizeof(InfoPreset::commentaires), kLongueurCommentaire, true},
    {"DATE_MODIFICATION", offsetof(InfoPreset, dateModification), sizeof(InfoPreset::dateModification), kLongueurDate,
     false},
};

constexpr const char* kCleUsine = "USINE";
constexpr const char* kCleNumero = "NUMERO_PRESET";
constexpr const char* kCleDebut = "DEBUT_INFORMATION_PRESET";
constexpr const char* kCleFin = "FIN_INFORMATION_PRESET";
constexpr const char* kCleTypeIntegrite = "TYPE_PRO_BANQUE";
constexpr const char* kCleCodeIntegrite = "RESULT_PRO_BANQUE";

char* Champ(InfoPreset* r, const ChampTexte& c) { return reinterpret_cast<char*>(r) + c.decalage; }
const char* Champ(const InfoPreset& r, const ChampTexte& c) { return reinterpret_cast<const char*>(&r) + c.decalage; }

// The text of a field as the file carries it: at most c.longueur characters of the
// field (which need not be terminated), without the bytes the line format cannot carry.
void TexteEcrit(char (&dst)[kTailleJeton], const InfoPreset& r, const ChampTexte& c) {
    const char* src = Champ(r, c);
    const std::size_t n = strnlen(src, c.taille);
    std::size_t k = 0;
    for (std::size_t i = 0; i < n && k < c.longueur; ++i) {
        const char ch = src[i];
        if (ch == '#' || ch == '!') continue;
        if (!c.commentaire && (ch == '\r' || ch == '\n')) continue;
        dst[k++] = ch;
    }
    dst[k] = 0;
}

// Opens both files of a preset and checks the information file's first token. On
// kPresetPresent the information file is left open in inf, rewound. Both are read as
// FichierLu reads: a link, a pipe or a huge file is no preset file.
int OuvrePreset(int kind, int numero, const char* repertoire, FichierLu& inf) {
    char chemin[kTailleCheminFichier];
    if (!NomFichierPreset(chemin, sizeof chemin, repertoire, numero, ExtensionInformation(kind))) {
        return kPresetManquant;
    }
    if (!inf.Ouvre(chemin, kLecturePreset)) return kPresetManquant;
    if (!NomFichierPreset(chemin, sizeof chemin, repertoire, numero, "prt") ||
        !FichierLisible(chemin, kLecturePreset)) {
        return kPresetManquant;
    }
    char jeton[kTailleJeton];
    LectureChaine(inf.Fichier(), jeton);
    if (!NomPresetValide(jeton, 64) || std::strcmp(jeton, "removed") == 0) return kPresetSupprime;
    std::rewind(inf.Fichier());
    return kPresetPresent;
}

// The integrity keys, once "TYPE_PRO_BANQUE" was read: -1 at the end of the file, -2 when
// the code is missing, is no 32-bit number or does not give the bank's size, else 0.
int TestIntegrite(std::FILE* file, std::int64_t tailleBanque) {
    char jeton[kTailleJeton];
    if (LectureValeur(file, jeton) != 0) return -1;
    const int type = EntierDuJeton(jeton);
    if (LectureChaine(file, jeton) != 0) return -1;
    if (std::strcmp(jeton, kCleCodeIntegrite) != 0) return -2;
    if (LectureValeur(file, jeton) != 0) return -1;
    const char* fin = nullptr;
    const long lu = qsys::readLong(jeton, &fin);
    // Producers write the code signed or unsigned: both spellings of 32 bits are taken.
    if (fin == jeton || lu < INT32_MIN || lu > static_cast<long>(UINT32_MAX)) return -2;
    std::uint32_t code = static_cast<std::uint32_t>(lu);
    if (type >= 0 && type < 3) code ^= kConstantesIntegrite[type];
    return static_cast<std::int64_t>(code) == tailleBanque ? 0 : -2;
}

}  // namespace

const char* ExtensionInformation(int kind) { return kind ? "inf" : "init"; }

void InformationParDefaut(InfoPreset* r, int numero) {
    std::memset(r, 0, sizeof *r);
    qsys::copyText(r->nomPreset, "PresetDefault");
    qsys::copyText(r->nomBanque, "BankDefault");
    qsys::copyText(r->nomAuteur, "Quarvin");
    for (char* champ : {r->nomProjet, r->nomGenre, r->nomType, r->nomFeeling}) qsys::copyText(champ, 64, "-Init-");
    qsys::copyText(r->dateCreation, "-");
    qsys::copyText(r->dateModification, "-");
    qsys::copyText(r->commentaires, "-");
    r->numero = numero;
}

void InfoDefautZone(InfoPreset* r) {
    std::memset(r, 0, sizeof *r);
    for (char* champ :
         {r->nomPreset, r->nomBanque, r->nomAuteur, r->nomProjet, r->nomGenre, r->nomType, r->nomFeeling}) {
        qsys::copyText(champ, 64, "default");
    }
    qsys::copyText(r->dateCreation, "default");
    qsys::copyText(r->dateModification, "default");
    qsys::copyText(r->commentaires, "Enjoy");
}

void DateDuJour(char (&date)[16]) {
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&maintenant, &local)) {
        qsys::copyText(date, "-");
        return;
    }
    qsys::formatText(date, " %.2d/%.2d/%.4d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

bool EcritureInformation(std::FILE* file, const InfoPreset& r) {
    if (!file) return false;
    bool ok = true;
    char texte[kTailleJeton];
    for (const ChampTexte& c : kChamps) {
        TexteEcrit(texte, r, c);
        ok = std::fprintf(file, "!%s#%s#\n", c.cle, texte) >= 0 && ok;
    }
    ok = std::fprintf(file, "!%s#%.2d#\n", kCleUsine, r.usine) >= 0 && ok;
    ok = std::fprintf(file, "!%s#%.4d#\n", kCleNumero, r.numero) >= 0 && ok;
    return ok;
}

int LectureParametresInformation(std::FILE* file, InfoPreset* r, const std::int64_t* tailleBanque) {
    char cle[kTailleJeton];
    if (LectureChaine(file, cle) != 0) return -1;
    if (tailleBanque && std::strcmp(cle, kCleTypeIntegrite) == 0) return TestIntegrite(file, *tailleBanque);
    char valeur[kTailleJeton];
    for (const ChampTexte& c : kChamps) {
        if (std::strcmp(cle, c.cle) != 0) continue;
        const int fin = LectureValeur(file, valeur, c.commentaire);
        if (!(fin && valeur[0] == 0)) {
            if (c.commentaire) {
                qsys::copyText(Champ(r, c), c.taille, valeur);
            } else {
                CopieTexteChamp(Champ(r, c), c.taille, valeur, sizeof valeur);
            }
        }
        return fin ? -1 : 0;
    }
    if (std::strcmp(cle, kCleNumero) == 0) {
        const int fin = LectureValeur(file, valeur);
        if (fin) return -1;
        return EntierDuJeton(valeur) != r->numero ? 1 : 0;
    }
    if (std::strcmp(cle, kCleUsine) == 0) {
        const int fin = LectureValeur(file, valeur);
        // A flag: any number but 0 is not a user preset (the delete and save tests read
        // it so), and is stored as 1, the only other value a state chunk carries back.
        if (!(fin && valeur[0] == 0)) r->usine = EntierDuJeton(valeur) != 0 ? 1 : 0;
        return fin ? -1 : 0;
    }
    if (std::strcmp(cle, kCleFin) == 0) return 3;
    if (std::strcmp(cle, kCleDebut) == 0) return 2;
    // Any other token is passed over, and so are the integrity keys outside a bank import.
    return 0;
}

int ExisteInformationPreset(int kind, int numero, const char* repertoire) {
    FichierLu inf;
    return OuvrePreset(kind, numero, repertoire, inf);
}

int LectureInformationPreset(int kind, int numero, InfoPreset* record, const char* repertoire) {
    FichierLu fichier;
    const int etat = OuvrePreset(kind, numero, repertoire, fichier);
    if (etat != kPresetPresent) return etat;
    std::FILE* inf = fichier.Fichier();
    InfoPreset lu;
    InformationParDefaut(&lu, numero);
    // Every call takes at least one byte, so the loop ends with the file.
    while (!std::feof(inf) && !std::ferror(inf)) LectureParametresInformation(inf, &lu);
    if (record) *record = lu;
    return kPresetPresent;
}

int EcritureInformationPreset(InfoPreset* record, const char* repertoire) {
    if (!record) return 1;
    char chemin[kTailleCheminFichier];
    if (!NomFichierPreset(chemin, sizeof chemin, repertoire, record->numero, "inf")) return 1;
    return EcritureInformationChemin(record, chemin);
}

int EcritureInformationChemin(InfoPreset* record, const char* chemin) {
    if (!record || !chemin || !chemin[0]) return 1;
    FichierTemporaire t;
    if (!t.Ouvre(chemin)) return 1;
    DateDuJour(record->dateModification);
    return t.Ferme(EcritureInformation(t.Fichier(), *record)) && t.Installe() ? 0 : 1;
}

}  // namespace qpresets
