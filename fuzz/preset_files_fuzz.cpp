// The preset files' readers on arbitrary bytes, as another program or a broken disk could
// leave them. One effect lives for the whole run in its own temporary folders (no
// factory presets).
// Each input is read as:
//  - an information file, key after key in memory: every call ends, the loop ends with
//    the file, the record's texts stay terminated in their fields (and acceptable to the
//    state-chunk restore) and its number stays;
//  - the information file of user preset 1000 beside a valid parameter file: the
//    existence test and the reader agree, the reader keeps the number asked for and a
//    record that is not present is left alone; the scan lists the preset exactly when
//    it is present; every text the reader keeps is one the state-chunk restore accepts,
//    and the state with the preset loaded restores as it was saved;
//  - the parameter file of user preset 1001 beside a valid information file: the load
//    answers 0 and leaves the zone's metadata that of the information file, and the
//    state with the preset loaded restores as it was saved (whatever numbers it held);
//  - the "Modif" notification file: the answer is 0 or 1, an answer of 1 leaves the
//    file with this instance's line appended, and nothing is appended otherwise unless
//    the change was this instance's own.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "fuzz/fuzz_support.h"
#include "presets/InformationPreset.h"
#include "presets/NotificationModif.h"

using namespace tembrix;
using namespace fuzzsupport;

namespace {

class Effet : public CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::imageDisquePresets;
};

Effet* gEffet = nullptr;
std::string gUtilisateur;

void Termine() {
    delete gEffet;
    RetireDossier();
}

void VerifieTextes(const InfoPreset& r) {
    for (const char* champ :
         {r.nomPreset, r.nomBanque, r.nomAuteur, r.nomProjet, r.nomGenre, r.nomType, r.nomFeeling}) {
        Exige(TexteTermine(champ, 64));
    }
    Exige(TexteTermine(r.dateCreation, sizeof r.dateCreation));
    Exige(TexteTermine(r.dateModification, sizeof r.dateModification));
    Exige(TexteTermine(r.commentaires, sizeof r.commentaires));
    Exige(TextesAcceptes(r));
}

// The state of the effect, as a host saves it.
std::vector<unsigned char> Etat() {
    void* data = nullptr;
    const int n = gEffet->getChunk(&data);
    const auto* p = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(p, p + n);
}

// The state with a preset loaded passes the restore without a correction, and restores
// as it was saved. The tick after a load derives the UI side's words from the zone, as the
// restore does at once: that tick comes first here, as in a host.
void RestaureCommeSauve() {
    gEffet->ReprogrammationSynchrone();
    const std::vector<unsigned char> sauve = Etat();
    ZoneChunk_1_0 copie;
    std::memcpy(&copie, gEffet->Chunk(), sizeof copie);
    Exige(gEffet->Copie1_1(&copie, gEffet->Chunk()) == 1);
    std::vector<unsigned char> bloc = sauve;
    Exige(gEffet->setChunk(bloc.data(), static_cast<vst2::VstInt32>(bloc.size())) == 0);
    Exige(Etat() == sauve);
}

void EnMemoire(std::vector<char>& octets) {
    if (octets.empty()) return;
    std::FILE* f = fmemopen(octets.data(), octets.size(), "rb");
    Exige(f != nullptr);
    InfoPreset r;
    qpresets::InformationParDefaut(&r, 1000);
    std::size_t appels = 0;
    while (!std::feof(f) && !std::ferror(f)) {
        const int resultat = gEffet->LectureParametresInformation(f, &r);
        Exige(resultat >= -1 && resultat <= 3);
        Exige(++appels <= octets.size() + 1);
    }
    std::fclose(f);
    Exige(r.numero == 1000);
    VerifieTextes(r);
}

const char* const kInformation = "!NOM_PRESET#Fuzz#\n!NOM_BANQUE#Bank#\n";

void Information(const std::uint8_t* data, std::size_t size) {
    Ecrit(gUtilisateur + "preset1000.inf", data, size);
    Ecrit(gUtilisateur + "preset1000.prt", "!VERSION_PRESET#1.000000e+00#\n");
    const int etat = gEffet->ExisteInformationPreset(1, 1000, gUtilisateur.c_str());
    Exige(etat == qpresets::kPresetPresent || etat == qpresets::kPresetSupprime);
    InfoPreset r;
    std::memset(&r, 0x5A, sizeof r);
    const InfoPreset avant = r;
    Exige(gEffet->LectureInformationPreset(1000, &r, gUtilisateur.c_str()) == etat);
    if (etat == qpresets::kPresetPresent) {
        Exige(r.numero == 1000);
        VerifieTextes(r);
    } else {
        Exige(std::memcmp(&r, &avant, sizeof r) == 0);
    }
    gEffet->InitImageDisquePresets();
    Exige((gEffet->imageDisquePresets.count(1000) == 1) == (etat == qpresets::kPresetPresent));
    if (etat == qpresets::kPresetPresent) {
        // Loaded, the preset's texts pass the state-chunk restore without a correction, and
        // the saved state restores as it was.
        Exige(gEffet->LecturePreset(1000) == 0);
        RestaureCommeSauve();
    }
    std::remove((gUtilisateur + "preset1000.inf").c_str());
    std::remove((gUtilisateur + "preset1000.prt").c_str());
}

void Parametres(const std::uint8_t* data, std::size_t size) {
    Ecrit(gUtilisateur + "preset1001.inf", kInformation);
    Ecrit(gUtilisateur + "preset1001.prt", data, size);
    // Listed, as a preset the user picks is: the restore finds it again by name and bank.
    gEffet->InitImageDisquePresets();
    Exige(gEffet->LecturePreset(1001) == 0);
    const InfoPreset& r = gEffet->ZoneActive().info;
    Exige(r.numero == 1001 && std::strcmp(r.nomPreset, "Fuzz") == 0 && std::strcmp(r.nomBanque, "Bank") == 0);
    RestaureCommeSauve();
    std::remove((gUtilisateur + "preset1001.inf").c_str());
    std::remove((gUtilisateur + "preset1001.prt").c_str());
}

void Modif(const std::uint8_t* data, std::size_t size) {
    const std::string chemin = gUtilisateur + "Modif";
    Ecrit(chemin, data, size);
    const std::string avant(reinterpret_cast<const char*>(data), size);
    const int resultat = gEffet->GetFichierModif();
    Exige(resultat == 0 || resultat == 1);
    char ligne[32];
    std::snprintf(ligne, sizeof ligne, "!NUM_INSTANCE#%.6d#\n", gEffet->NumeroInstance());
    if (resultat == 1) Exige(Lit(chemin) == avant + ligne);
    std::remove(chemin.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto& dossier = CreeDossier("preset-files-fuzz");
    // No factory presets: each input's scan then looks at the user folder only.
    EnvironnementEffet(dossier / "preferences", dossier / "support");
    gEffet = new Effet(nullptr);
    gUtilisateur = gEffet->Repertoires().utilisateur;
    Exige(!gUtilisateur.empty());
    std::atexit(Termine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> octets(data, data + size);
    EnMemoire(octets);
    Information(data, size);
    Parametres(data, size);
    Modif(data, size);
    return 0;
}
