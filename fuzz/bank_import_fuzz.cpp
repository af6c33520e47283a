// The bank import on arbitrary bytes, as another program, a broken download or a cut
// copy could leave a bank file. Each input is imported into a user folder that holds one
// real preset (1000, bank "Bank") and a tombstone (1001); then:
//  - the import ends;
//  - a refused file changes nothing (no file, no record, no announcement);
//  - an integrity failure leaves the image as it was, and no preset of the file behind;
//  - after an import the image is the old one plus exactly the numbers reported, each a
//    user preset above 1000 under one bank name that is not "Bank", whose texts the
//    state-chunk restore accepts and whose files are both on disk and read back as the
//    record entered;
//  - preset 1000 is never touched, and every other information file is either a tombstone
//    or one of the imported presets (nothing half-written stays).
// The information reader also reads each input key after key with the integrity test on:
// every call ends with a known result and the loop ends with the file.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "presets/BanqueFichier.h"
#include "presets/InformationPreset.h"

using namespace fuzzsupport;

namespace {

namespace fs = std::filesystem;

std::string gUtilisateur;
std::string gBanque;

const char* const kPreset1000 =
    "!NOM_PRESET#Kept#\n!NOM_BANQUE#Bank#\n!NOM_AUTEUR#Quarvin#\n!NOM_PROJET#-Init-#\n!NOM_GENRE#-Init-#\n"
    "!NOM_TYPE#Pad#\n!NOM_FEELING#-Init-#\n!DATE_CREATION#-#\n!COMMENTAIRES#-#\n!DATE_MODIFICATION#-#\n"
    "!USINE#00#\n!NUMERO_PRESET#1000#\n";
const char* const kParametres1000 = "!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#5.000000e-01#\n";

std::map<std::string, std::string> Contenu() {
    std::map<std::string, std::string> fichiers;
    for (const auto& e : fs::directory_iterator(gUtilisateur)) fichiers[e.path().filename().string()] = Lit(e.path());
    return fichiers;
}

void EnMemoire(std::vector<char>& octets) {
    if (octets.empty()) return;
    std::FILE* f = fmemopen(octets.data(), octets.size(), "rb");
    Exige(f != nullptr);
    InfoPreset r;
    qpresets::InformationExportParDefaut(&r, 1000);
    const std::int64_t taille = static_cast<std::int64_t>(octets.size());
    std::size_t appels = 0;
    while (!std::feof(f) && !std::ferror(f)) {
        const int resultat = qpresets::LectureParametresInformation(f, &r, &taille);
        Exige(resultat >= -2 && resultat <= 3);
        Exige(++appels <= octets.size() + 1);
        if (resultat == -1) break;
    }
    std::fclose(f);
    Exige(r.numero == 1000);
}

void Import(const std::uint8_t* data, std::size_t size) {
    VideDossier(gUtilisateur);
    Ecrit(gUtilisateur + "preset1000.inf", kPreset1000);
    Ecrit(gUtilisateur + "preset1000.prt", kParametres1000);
    Ecrit(gUtilisateur + "preset1001.inf", "!removed#");
    Ecrit(gBanque, data, size);
    std::map<int, InfoPreset> image;
    Exige(qpresets::LectureInformationPreset(1, 1000, &image[1000], gUtilisateur.c_str()) == qpresets::kPresetPresent);
    const std::map<std::string, std::string> avant = Contenu();
    int annonces = 0;
    const qpresets::BilanImport bilan =
        qpresets::ImportBanqueFichier(gBanque.c_str(), "Tembrix", gUtilisateur.c_str(), image, [&] { ++annonces; });

    const std::map<std::string, std::string> apres = Contenu();
    Exige(apres.at("preset1000.inf") == kPreset1000 && apres.at("preset1000.prt") == kParametres1000);
    if (bilan.resultat == qpresets::ResultatImport::Refuse) {
        Exige(apres == avant && annonces == 0 && image.size() == 1);
        return;
    }
    if (bilan.resultat == qpresets::ResultatImport::Integrite) Exige(bilan.numeros.empty());
    const std::set<int> importes(bilan.numeros.begin(), bilan.numeros.end());
    Exige(importes.size() == bilan.numeros.size());
    Exige(image.size() == importes.size() + 1 && image.count(1000) == 1);
    std::string banque;
    for (int n : bilan.numeros) {
        Exige(n > 1000 && image.count(n) == 1);
        const InfoPreset& r = image.at(n);
        Exige(r.numero == n && r.usine == 0 && TexteTermine(r.nomBanque, sizeof r.nomBanque) && TextesAcceptes(r));
        Exige(std::strcmp(r.nomBanque, "Bank") != 0);
        if (banque.empty()) banque = r.nomBanque;
        Exige(banque == r.nomBanque);
        InfoPreset lu;
        Exige(qpresets::LectureInformationPreset(1, n, &lu, gUtilisateur.c_str()) == qpresets::kPresetPresent);
        Exige(lu.numero == n && lu.usine == 0 && std::strcmp(lu.nomBanque, r.nomBanque) == 0);
    }
    // No information file is left half-made.
    for (const auto& [nom, contenu] : apres) {
        if (nom.size() != 14 || nom.compare(0, 6, "preset") != 0 || nom.compare(10, 4, ".inf") != 0) continue;
        const int n = std::atoi(nom.c_str() + 6);
        Exige(n == 1000 || contenu == qpresets::kTombe || importes.count(n) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto& dossier = CreeDossier("bank-import-fuzz");
    gUtilisateur = (dossier / "User").string() + "/";
    fs::create_directories(gUtilisateur);
    gBanque = (dossier / "bank.brnd").string();
    std::atexit(RetireDossier);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> octets(data, data + size);
    EnMemoire(octets);
    Import(data, size);
    return 0;
}
