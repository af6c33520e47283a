// The bank export on presets whose files hold arbitrary bytes, as a cut copy or another
// program could leave them in the user folder. One to three presets (an information file
// and a parameter file each, from the input) are exported under a bank name from the
// input, and the bank is imported into an empty folder. The export succeeds; the import
// brings back every preset, each of which loads as the preset it came from did (the same
// zone, word for word) and keeps the texts of its information file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "fuzz/instance_support.h"
#include "presets/BanqueFichier.h"
#include "presets/InformationPreset.h"

using namespace tembrix;
using namespace fuzzsupport;

namespace {

namespace fs = std::filesystem;

class Effet : public CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::defaultZone;
};

Effet* gEffet = nullptr;
std::string gUtilisateur;
std::string gImport;
std::string gBanque;

std::string Chemin(const std::string& dossier, int numero, const char* extension) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%.4d.%s", numero, extension);
    return dossier + nom;
}

// The zone a preset's parameter file makes of the defaults, as a load reads it.
ParamProgramme_1_0 Charge(const std::string& chemin) {
    ParamProgramme_1_0 zone = gEffet->defaultZone;
    std::FILE* f = std::fopen(chemin.c_str(), "rb");
    Exige(f != nullptr);
    gEffet->LectureParametresFichier(&zone, f);
    std::fclose(f);
    return zone;
}

// The record the export reads from an information file.
InfoPreset Information(const std::string& chemin, int numero) {
    InfoPreset r;
    qpresets::InformationExportParDefaut(&r, numero);
    std::FILE* f = std::fopen(chemin.c_str(), "rb");
    Exige(f != nullptr);
    while (!std::feof(f) && !std::ferror(f)) qpresets::LectureParametresInformation(f, &r);
    std::fclose(f);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto& dossier = CreeDossier("bank-export-fuzz");
    EnvironnementEffet(dossier / "preferences", dossier / "support");
    gEffet = new Effet(nullptr);
    gUtilisateur = gEffet->Repertoires().utilisateur;
    Exige(!gUtilisateur.empty());
    gImport = (dossier / "import").string() + "/";
    fs::create_directories(gImport);
    gBanque = (dossier / "bank.brnd").string();
    std::atexit([] {
        delete gEffet;
        RetireDossier();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Octets o(data, size);
    const int nombre = 1 + o.octet() % 3;
    VideDossier(gUtilisateur);
    VideDossier(gImport);
    std::vector<int> numeros;
    for (int i = 0; i < nombre; ++i) {
        const int numero = 1000 + i;
        Ecrit(Chemin(gUtilisateur, numero, "inf"), o.piece(2047));
        Ecrit(Chemin(gUtilisateur, numero, "prt"), o.piece(2047));
        numeros.push_back(numero);
    }
    char banque[64];
    o.texte(banque, sizeof banque);
    Exige(qpresets::ExportBanqueFichier(gBanque.c_str(), "Tembrix", banque, numeros, gEffet->Repertoires()));

    std::map<int, InfoPreset> image;
    const qpresets::BilanImport bilan =
        qpresets::ImportBanqueFichier(gBanque.c_str(), "Tembrix", gImport.c_str(), image, [] {});
    Exige(bilan.resultat == qpresets::ResultatImport::Importe);
    Exige(bilan.numeros.size() == numeros.size());
    for (std::size_t i = 0; i < numeros.size(); ++i) {
        const ParamProgramme_1_0 avant = Charge(Chemin(gUtilisateur, numeros[i], "prt"));
        const ParamProgramme_1_0 apres = Charge(Chemin(gImport, bilan.numeros[i], "prt"));
        Exige(std::memcmp(&avant, &apres, sizeof avant) == 0);
        const InfoPreset exporte = Information(Chemin(gUtilisateur, numeros[i], "inf"), numeros[i]);
        const InfoPreset& importe = image.at(bilan.numeros[i]);
        for (auto champ : {&InfoPreset::nomPreset, &InfoPreset::nomAuteur, &InfoPreset::nomProjet,
                           &InfoPreset::nomGenre, &InfoPreset::nomType, &InfoPreset::nomFeeling}) {
            Exige(std::strcmp(exporte.*champ, importe.*champ) == 0);
        }
        Exige(std::strcmp(exporte.commentaires, importe.commentaires) == 0);
        Exige(std::strcmp(exporte.dateCreation, importe.dateCreation) == 0);
    }
    return 0;
}
