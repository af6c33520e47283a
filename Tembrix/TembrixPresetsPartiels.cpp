// Sequencer presets (the 16 locators of one mask, loadable into any mask) and
// MIDI-modulation presets (routing and amounts of the MIDI sources). Both kinds live in
// a sub-folder of the preset folders: number 0 is the factory preset (factory
// sub-folder), numbers from 1 the user presets (user sub-folder). Each kind has a list
// from list position to record, and the active zone holds the current position (one per
// mask for sequencer presets). The operations are written once; a kind's descriptor says
// where the two kinds differ.
//
// Information file: "!NOM_PRESET#<name>#", "!USINE#%.2d#", "!NUMERO_PRESET#%.4d#".
// Parameter file: the version line (twice for MIDI-modulation presets), then the key
// lines of the kind's parameter indices.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/TokenReader.h"
#include "platform/sys/text.h"

namespace {

constexpr int kTailleNom = sizeof(InfoPreset::nomPreset);
// Three missing numbers in a row end a scan.
constexpr int kManquesMax = 3;
// Bounds the disk probes of one free-number search.
constexpr int kNumeroMax = 100000;
// Most key lines of one parameter file (a mask's 16 locators of five fields).
constexpr int kLignesMax = 80;
// The length of the key prefix a sequencer file's keys take from the target mask.
constexpr std::size_t kLongueurPrefixe = 8;
// The suffix that makes a renamed preset's name unique: "-" and a number ("Bass-1").
// The full stop would make a name that the name check refuses.
constexpr char kSeparateurSuffixe = '-';

int IndicesSequencer(int mask, int (&indices)[kLignesMax]) {
    // Per locator: ACTIF, ON, OFF, LEVEL1, LEVEL2.
    constexpr int kOrdreChamps[5] = {2, 0, 1, 3, 4};
    int n = 0;
    for (int j = 0; j < 16; ++j) {
        for (int k : kOrdreChamps) indices[n++] = tembrixidx::IndexLocator(mask, j, k);
    }
    return n;
}

int IndicesMidi(int, int (&indices)[kLignesMax]) {
    // The MIDI sources' destinations and the learned controller's source, then their amounts.
    int n = 0;
    for (int i = tembrixidx::DEST_MODWHEEL_MODUL1; i <= tembrixidx::SOURCE_CONTRMIDI_MODUL; ++i) indices[n++] = i;
    for (int i = tembrixidx::AMOUNT_MOD_WHEEL_DESTINATION1; i <= tembrixidx::AMOUNT_CONTR_DESTINATION2; ++i) {
        indices[n++] = i;
    }
    return n;
}

// What distinguishes one kind of partial preset from the other.
struct Genre {
    const char* (*utilisateur)(const qpresets::RepertoiresPresets&);
    const char* (*usine)(const qpresets::RepertoiresPresets&);
    bool parMasque;      // a current position per mask, a mask's keys in the files
    int lignesVersion;   // version lines at the head of the parameter file
    int (*indices)(int mask, int (&indices)[kLignesMax]);
    void (*reinitialiseMasque)(CTembrix&, int mask);  // before a load
    void (*reinitialiseNouveau)(CTembrix&);           // a new preset with its defaults
    int tag;             // refreshed after each change
    int tagLecture;      // refreshed (+ mask) after a load, -1 none
    int parametreInit;   // set to 0 after a save with defaults
    void (*menu)(CTembrixEditeur&);
    void (*coches)(CTembrixEditeur&);
};

const Genre kGenres[] = {
    {
        [](const qpresets::RepertoiresPresets& r) -> const char* { return r.utilisateurSequencer; },
        [](const qpresets::RepertoiresPresets& r) -> const char* { return r.usineSequencer; },
        true,
        1,
        IndicesSequencer,
        [](CTembrix& fx, int mask) { fx.DefaultSequencer(mask); },
        [](CTembrix& fx) {
            for (int m = 0; m < 3; ++m) fx.DefaultSequencer(m);
        },
        545,
        525,
        549,
        [](CTembrixEditeur& ed) { ed.MiseAjourMenuPresetSequencer(); },
        [](CTembrixEditeur& ed) { ed.CheckMenuSequencer(); },
    },
    {
        [](const qpresets::RepertoiresPresets& r) -> const char* { return r.utilisateurMidi; },
        [](const qpresets::RepertoiresPresets& r) -> const char* { return r.usineMidi; },
        false,
        2,
        IndicesMidi,
        [](CTembrix& fx, int) { fx.DefaultMidi(); },
        [](CTembrix& fx) { fx.DefaultMidi(); },
        547,
        -1,
        550,
        [](CTembrixEditeur& ed) { ed.MiseAjourMenuPresetMidi(); },
        [](CTembrixEditeur& ed) { ed.CheckMenuMidi(); },
    },
};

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
        if (suffixe >= 0) compteur = qpresets::EntierDuJeton(info.nomPreset + suffixe + 1);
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

// ---------------------------------------------------------------------------------
// The family of operations.

int CTembrix::MasqueSelectionne() { return std::max(0, MasqueDeLaPage(ZoneActive().selectChoixSettings)); }

int* CTembrix::PositionPartielle(int genre, int mask) {
    ParamProgramme_1_0& zone = ZoneActive();
    if (!kGenres[genre].parMasque) return &zone.midiPresetNumber;
    return mask >= 0 && mask < 3 ? &zone.sequencerPresetNumber[mask] : nullptr;
}

const InfoPreset* CTembrix::PresetPartiel(int genre, int position) const {
    const ListePartielle& liste = listesPartielles[genre];
    if (position < 0 || position >= liste.nombre) return nullptr;
    const auto it = liste.image.find(position);
    return it != liste.image.end() ? &it->second : nullptr;
}

void CTembrix::NomPartiel(int genre, char* name, int position) {
    if (!name) return;
    const InfoPreset* info = PresetPartiel(genre, position);
    qsys::copyText(name, kTailleNom, info ? info->nomPreset : "-");
}

int CTembrix::UsinePartielCourant(int genre, int mask) {
    const int* position = PositionPartielle(genre, mask);
    if (!position) return -1;
    return *position <= 0 ? 1 : 0;
}

void CTembrix::ScanPartiel(int genre) {
    const Genre& g = kGenres[genre];
    ListePartielle& liste = listesPartielles[genre];
    liste.image.clear();
    liste.nombre = 0;
    const char* utilisateur = g.utilisateur(repertoires);
    if (!utilisateur[0]) return;
    // The factory sub-folder is searched until a first preset is found (number 0,
    // normally), the user sub-folder from then on.
    int position = 0;
    int manques = 0;
    for (int numero = 0; numero < kNumeroMax && manques < kManquesMax; ++numero) {
        InfoPreset info;
        const char* repertoire = liste.image.empty() ? g.usine(repertoires) : utilisateur;
        const int etat = LectureInformationPreset(numero, &info, repertoire);
        if (etat == qpresets::kPresetPresent) {
            info.numero = numero;
            liste.image.emplace(position++, info);
        }
        manques = etat == qpresets::kPresetManquant ? manques + 1 : 0;
    }
    liste.nombre = static_cast<int>(liste.image.size());
}

int CTembrix::NumeroPartielLibre(int genre) {
    const char* utilisateur = kGenres[genre].utilisateur(repertoires);
    if (!utilisateur[0]) return -1;
    for (int numero = 1; numero < kNumeroMax; ++numero) {
        if (qpresets::NumeroLibreSurDisque(utilisateur, numero)) return numero;
    }
    return -1;
}

int CTembrix::LecturePartiel(int genre, int number) {
    const Genre& g = kGenres[genre];
    const int m = MasqueSelectionne();
    const char* utilisateur = g.utilisateur(repertoires);
    if (!utilisateur[0] || number < 0) return 1;
    reprogrammingActive = 1;
    char chemin[qpresets::kTailleCheminFichier];
    std::FILE* f = nullptr;
    if (qpresets::NomFichierPreset(chemin, sizeof chemin, number == 0 ? g.usine(repertoires) : utilisateur, number,
                                   "prt")) {
        f = std::fopen(chemin, "rb");
    }
    ParamProgramme_1_0& zone = ZoneActive();
    if (!f) {
        *PositionPartielle(genre, m) = 0;
        reprogrammingActive = 0;
        return 1;
    }
    g.reinitialiseMasque(*this, m);
    char prefixe[kLongueurPrefixe + 1];
    qsys::formatText(prefixe, "VELMAR%d_", m + 1);
    char cible[qpresets::kTailleJeton];
    // A key whose value is cut off by the end of the file is dropped.
    qpresets::LecturePaires(f, [&](const char* cle, const char* valeur) {
        const char* nom = cle;
        if (std::strcmp(cle, qpresets::kCleVersion) == 0) {
            nom = nullptr;
        } else if (g.parMasque) {
            // The keys name the saved mask; the target mask's prefix takes its place.
            nom = std::strlen(cle) >= kLongueurPrefixe &&
                          qsys::formatText(cible, "%s%s", prefixe, cle + kLongueurPrefixe)
                      ? cible
                      : nullptr;
        }
        if (nom) AffecteParametre(&zone, nom, qpresets::FloatDuJeton(valeur), 0);
        return true;
    });
    std::fclose(f);
    zone.spare3[0] = zone.spare3[1] = 0.0f;
    if (CTembrixEditeur* ed = Editeur()) g.menu(*ed);
    if (g.tagLecture >= 0) RafraichitComposant(g.tagLecture + m, 0.0f);
    curProgram = -1;
    programmeEnCours = 1;
    reprogramPending = 1;
    setProgram(0);
    reprogrammingActive = 0;
    return 0;
}

int CTembrix::EcritureInformationPartiel(int genre, const char* name, int number) {
    char chemin[qpresets::kTailleCheminFichier];
    if (!name || !qpresets::NomFichierPreset(chemin, sizeof chemin, kGenres[genre].utilisateur(repertoires), number,
                                             qpresets::ExtensionInformation(1))) {
        return 1;
    }
    // The name as the line format can carry it.
    char nom[kTailleNom];
    std::size_t n = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTailleNom) && name[i] && n + 1 < sizeof nom; ++i) {
        if (std::strchr("#!\r\n", name[i]) == nullptr) nom[n++] = name[i];
    }
    nom[n] = 0;
    const bool ecrit = qpresets::EcritureFichierSure(chemin, [&](std::FILE* f) {
        return std::fprintf(f, "!NOM_PRESET#%s#\n!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", nom, number == 0 ? 1 : 0,
                            number) >= 0;
    });
    if (!ecrit) return 1;
    IndiqueModificationDisque();
    return 0;
}

bool CTembrix::EcriturePartiel(int genre, int initDefaults, int asNew) {
    const Genre& g = kGenres[genre];
    const char* utilisateur = g.utilisateur(repertoires);
    if (!utilisateur[0]) return false;
    const int m = MasqueSelectionne();
    int* courant = PositionPartielle(genre, m);
    int numero = -1;
    char nom[kTailleNom];
    if (asNew) {
        numero = NumeroPartielLibre(genre);
        if (numero < 0) return false;
        if (initDefaults) g.reinitialiseNouveau(*this);
        qsys::formatText(nom, "Preset%.4d", numero);
    } else {
        // Over the current preset; the factory preset is never written over.
        const InfoPreset* info = *courant > 0 ? PresetPartiel(genre, *courant) : nullptr;
        if (!info) return false;
        numero = info->numero;
        qsys::copyText(nom, info->nomPreset);
    }

    // The parameter file is written aside first; the information file follows, then the
    // parameter file takes its place. A new preset whose parameter file cannot take its
    // place loses the information file it has just received.
    char prt[qpresets::kTailleCheminFichier];
    if (!qpresets::NomFichierPreset(prt, sizeof prt, utilisateur, numero, "prt")) return false;
    ParamProgramme_1_0& zone = ZoneActive();
    qpresets::FichierTemporaire parametres;
    if (!parametres.Ouvre(prt)) return false;
    std::FILE* f = parametres.Fichier();
    bool ok = true;
    for (int v = 0; v < g.lignesVersion; ++v) ok = qpresets::EcritureLigneVersion(f) && ok;
    int indices[kLignesMax];
    const int n = g.indices(m, indices);
    for (int i = 0; i < n; ++i) EcritureParametreFichier(&zone, indices[i], f);
    // A temporary file that is not installed goes with its object.
    if (!parametres.Ferme(ok) || EcritureInformationPartiel(genre, nom, numero) != 0) return false;
    if (!parametres.Installe()) {
        if (asNew) {
            qpresets::EffaceFichiersPreset(utilisateur, numero);
            char inf[qpresets::kTailleCheminFichier];
            if (qpresets::NomFichierPreset(inf, sizeof inf, utilisateur, numero, qpresets::ExtensionInformation(1))) {
                std::remove(inf);
            }
        }
        return false;
    }

    zone.spare3[0] = zone.spare3[1] = 0.0f;
    RafraichitComposant(g.tag, 0.0f);
    if (initDefaults) setParameter(g.parametreInit, 0.0f);
    if (asNew) {
        ScanPartiel(genre);
        // The new preset's position in the new list (0 when the list does not hold it).
        const auto& image = listesPartielles[genre].image;
        const auto it = std::find_if(image.begin(), image.end(), [&](const auto& e) { return e.second.numero == numero; });
        *courant = it != image.end() ? it->first : 0;
    }
    return true;
}

void CTembrix::NouveauPartiel(int genre, int initDefaults) {
    EcriturePartiel(genre, initDefaults, 1);
    if (CTembrixEditeur* ed = Editeur()) kGenres[genre].menu(*ed);
    RafraichitComposant(kGenres[genre].tag, 0.0f);
}

void CTembrix::ChangePartiel(int genre, int position) {
    const InfoPreset* info = PresetPartiel(genre, position);
    if (!info) return;
    *PositionPartielle(genre, MasqueSelectionne()) = position;
    LecturePartiel(genre, info->numero);
    if (CTembrixEditeur* ed = Editeur()) {
        RafraichitComposant(kGenres[genre].tag, 0.0f);
        kGenres[genre].coches(*ed);
    }
}

void CTembrix::ChangeNomPartiel(int genre, char* name) {
    if (!name) return;
    const int position = *PositionPartielle(genre, MasqueSelectionne());
    if (position <= 0) return;  // the factory preset keeps its name
    const InfoPreset* info = PresetPartiel(genre, position);
    if (!info) return;
    char nom[kTailleNom];
    if (strnlen(name, kTailleNom) >= static_cast<std::size_t>(kTailleNom)) return;
    qsys::copyText(nom, name);
    if (!qpresets::NomPresetValide(nom, kTailleNom)) return;
    if (!NomUnique(listesPartielles[genre].image, nom)) return;
    qsys::copyText(name, kTailleNom, nom);
    if (EcritureInformationPartiel(genre, nom, info->numero) != 0) return;
    const auto entree = listesPartielles[genre].image.find(position);
    if (entree != listesPartielles[genre].image.end()) qsys::copyText(entree->second.nomPreset, nom);
    if (CTembrixEditeur* ed = Editeur()) kGenres[genre].menu(*ed);
    RafraichitComposant(kGenres[genre].tag, 0.0f);
}

void CTembrix::EffacePartiel(int genre, int position) {
    const char* utilisateur = kGenres[genre].utilisateur(repertoires);
    const InfoPreset* info = position >= 1 ? PresetPartiel(genre, position) : nullptr;
    if (!info || !utilisateur[0]) return;
    qpresets::EffaceFichiersPreset(utilisateur, info->numero);
    *PositionPartielle(genre, MasqueSelectionne()) = 0;
    LecturePartiel(genre, 0);
    ScanPartiel(genre);
    IndiqueModificationDisque();
    if (CTembrixEditeur* ed = Editeur()) kGenres[genre].menu(*ed);
    RafraichitComposant(kGenres[genre].tag, 0.0f);
}

// ---------------------------------------------------------------------------------
// The editor-side interface: each operation of a kind is the family's operation.

void CTembrix::RetourneNomPresetSequencer(char* name, int position) { NomPartiel(kPartielSequencer, name, position); }
int CTembrix::RetourneNombrePresetSequencer() { return listesPartielles[kPartielSequencer].nombre; }
int CTembrix::RetourneUsineSequencerCourant(int mask) { return UsinePartielCourant(kPartielSequencer, mask); }
int CTembrix::RetournePresetSequencerCourant(int mask) {
    const int* position = PositionPartielle(kPartielSequencer, mask);
    return position ? *position : -1;
}
void CTembrix::ChangeNomPresetSequencer(char* name) { ChangeNomPartiel(kPartielSequencer, name); }
void CTembrix::NouveauPresetSequencer(int initDefaults) { NouveauPartiel(kPartielSequencer, initDefaults); }
void CTembrix::EcriturePresetSequencer(int initDefaults, int asNew) {
    EcriturePartiel(kPartielSequencer, initDefaults, asNew);
}
void CTembrix::ChangePresetSequencer(int position) { ChangePartiel(kPartielSequencer, position); }
void CTembrix::EffacePresetSequencer(int position) { EffacePartiel(kPartielSequencer, position); }
void CTembrix::InitImageDisquePresetsSequencer() { ScanPartiel(kPartielSequencer); }
int CTembrix::LecturePresetSequencer(int number) { return LecturePartiel(kPartielSequencer, number); }
int CTembrix::EcritureInformationPresetSequencer(char* name, int number) {
    return EcritureInformationPartiel(kPartielSequencer, name, number);
}
int CTembrix::RechercheNumeroSequencerLibre() { return NumeroPartielLibre(kPartielSequencer); }

void CTembrix::RetourneNomPresetMidi(char* name, int position) { NomPartiel(kPartielMidi, name, position); }
int CTembrix::RetourneNombrePresetMidi() { return listesPartielles[kPartielMidi].nombre; }
int CTembrix::RetourneUsineMidiCourant() { return UsinePartielCourant(kPartielMidi, 0); }
int CTembrix::RetournePresetMidiCourant() { return *PositionPartielle(kPartielMidi, 0); }
void CTembrix::ChangeNomPresetMidi(char* name) { ChangeNomPartiel(kPartielMidi, name); }
void CTembrix::NouveauPresetMidi(int initDefaults) { NouveauPartiel(kPartielMidi, initDefaults); }
void CTembrix::EcriturePresetMidi(int initDefaults, int asNew) { EcriturePartiel(kPartielMidi, initDefaults, asNew); }
void CTembrix::ChangePresetMidi(int position) { ChangePartiel(kPartielMidi, position); }
void CTembrix::EffacePresetMidi(int position) { EffacePartiel(kPartielMidi, position); }
void CTembrix::InitImageDisquePresetsMidi() { ScanPartiel(kPartielMidi); }
int CTembrix::LecturePresetMidi(int number) { return LecturePartiel(kPartielMidi, number); }
int CTembrix::EcritureInformationPresetMidi(char* name, int number) {
    return EcritureInformationPartiel(kPartielMidi, name, number);
}
int CTembrix::RechercheNumeroMidiLibre() { return NumeroPartielLibre(kPartielMidi); }
