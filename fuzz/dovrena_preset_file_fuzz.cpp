// Dovrena's parameter-file reader on arbitrary bytes, as another program or a broken disk
// could leave them. Each input is read into a zone at the defaults, with the options that
// let every key through, and:
//  - the metadata, the program name and the marks stay as they were: a file reaches the
//    settings words only;
//  - the zone passes the state-chunk restore without a correction: no file makes a state
//    that a host could not hand back;
//  - written again, the zone gives 165 lines, and reading those lines into the defaults
//    and writing once more gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Dovrena/DovrenaPresets.h"
#include "fuzz/fuzz_support.h"
#include "presets/TokenReader.h"

using namespace fuzzsupport;

namespace {

class Effet : public dovrena::CDovrenaPresets {
public:
    Effet() : CDovrenaPresets(5) {
        InitTotalePresetDefault(1);
        Chunk()->guiFollowPreset = 1.0f;
        Chunk()->outputFollowPreset = 1.0f;
    }
};

std::string Ecrit(Effet& effet, dovrena::ParamProgramme_1_0& zone) {
    char* texte = nullptr;
    std::size_t taille = 0;
    std::FILE* f = open_memstream(&texte, &taille);
    Exige(f != nullptr);
    qpresets::EcritureLigneVersion(f);
    effet.EcritureParametres(&zone, f);
    std::fclose(f);
    std::string s(texte, taille);
    std::free(texte);
    return s;
}

void Lit(Effet& effet, dovrena::ParamProgramme_1_0& zone, const void* data, std::size_t taille) {
    // fmemopen refuses an empty buffer: an empty file is one byte that is no token.
    static const char kVide = '\n';
    std::FILE* f =
        taille ? fmemopen(const_cast<void*>(data), taille, "rb") : fmemopen(const_cast<char*>(&kVide), 1, "rb");
    Exige(f != nullptr);
    effet.LectureParametresFichier(&zone, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Effet effet;
    // The active zone's metadata (a valid record), its settings at the defaults.
    dovrena::ParamProgramme_1_0 zone = effet.ZoneActive();
    effet.PresetDefaultZone(&zone);
    const dovrena::ParamProgramme_1_0 avant = zone;
    Lit(effet, zone, data, size);

    const std::size_t metadonnees = offsetof(dovrena::ParamProgramme_1_0, info);
    Exige(std::memcmp(reinterpret_cast<const char*>(&zone) + metadonnees,
                      reinterpret_cast<const char*>(&avant) + metadonnees, sizeof zone - metadonnees) == 0);

    dovrena::ZoneChunk_1_0 etat;
    std::memcpy(&etat, effet.Chunk(), sizeof etat);
    etat.zoneA = zone;
    etat.zoneB = zone;
    // (Words the copy does not check it leaves as they are: the copy starts as the state.)
    dovrena::ZoneChunk_1_0 copie = etat;
    Exige(effet.Copie1_1(&copie, &etat) == 1);
    // (The copy takes the texts up to their ends only: the settings words are compared.)
    Exige(std::memcmp(&copie.zoneA, &zone, metadonnees) == 0);

    const std::string premier = Ecrit(effet, zone);
    int lignes = 0;
    for (char c : premier) lignes += c == '\n';
    Exige(lignes == 165);
    dovrena::ParamProgramme_1_0 relue = avant;
    Lit(effet, relue, premier.data(), premier.size());
    Exige(Ecrit(effet, relue) == premier);
    return 0;
}
