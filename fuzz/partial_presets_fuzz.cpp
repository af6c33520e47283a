// The partial presets, a mask's sequence (Sequencer/) and the MIDI modulation (Vosk/),
// with files of arbitrary bytes in the user's sub-folder, as a cut copy or another
// program could leave them. One effect lives for the whole run; each input restores its
// state, writes user preset 1 of one kind from the input (information and parameter
// file), and:
//  - the kind's scan lists positions 0 to n-1, each name terminated within its field;
//  - the load answers 0; a sequence changes no word outside the selected mask's sequence
//    block; every word stays where the state-chunk restore accepts it;
//  - saved as a new preset (past number 1, or on it when its information file is a
//    tombstone) and loaded again, the kind's words come back (to the precision of the
//    files' numbers).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "Tembrix/Tembrix.h"
#include "fuzz/instance_support.h"

using namespace tembrix;
using namespace fuzzsupport;

namespace {

class Effet : public CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::kPartielMidi;
    using CTembrix::kPartielSequencer;
    using CTembrix::MasqueSelectionne;
    using CTembrix::presets;
};

Effet* gEffet = nullptr;
ZoneChunk_1_0 gEtat;
std::string gDossiers[2];

// The words of a kind: a mask's sequence block, or the MIDI sources' destinations and
// amounts.
bool MotDuGenre(int genre, int masque, int mot) {
    if (genre == Effet::kPartielSequencer)
        return mot >= motzone::Masque(masque, 0) && mot <= motzone::Masque(masque, 80);
    return (mot >= 63 && mot <= 74) || (mot >= 93 && mot <= 105);
}

// Words a load derives from the zone's others, as a restore does: the pads' words, the page
// tabs from the page shown, the bar and snap rows from the shown mask (the fuzzer's page word
// was set without them).
bool MotDerive(int mot) {
    return (mot >= motzone::stereoWidthLeft && mot <= motzone::balancePadY) ||
           (mot >= motzone::pageTabFilter && mot < motzone::snapValueButton + 4);
}

bool Proches(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::fmax(std::fabs(a), std::fabs(b)) + 1e-30f; }

void Vide(int genre) {
    VideDossier(gDossiers[genre]);
    gEffet->presets.ScanPartiel(genre);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto& dossier = CreeDossier("partial-presets-fuzz");
    EnvironnementEffet(dossier / "preferences", QUARVIN_FACTORY_SUPPORT_DIR);
    gEffet = new Effet(nullptr);
    gDossiers[Effet::kPartielSequencer] = gEffet->Repertoires().utilisateurGenre[Effet::kPartielSequencer];
    gDossiers[Effet::kPartielMidi] = gEffet->Repertoires().utilisateurGenre[Effet::kPartielMidi];
    Exige(!gDossiers[0].empty() && !gDossiers[1].empty());
    std::memcpy(&gEtat, gEffet->Chunk(), sizeof gEtat);
    std::atexit([] {
        delete gEffet;
        RetireDossier();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Octets o(data, size);
    const int genre = o.octet() % 2;
    std::memcpy(gEffet->Chunk(), &gEtat, sizeof gEtat);
    ParamProgramme_1_0& zone = gEffet->ZoneActive();
    zone.selectChoixSettings = static_cast<float>(o.octet() % 31);
    const int masque = gEffet->MasqueSelectionne();
    Vide(genre);
    const std::string inf = o.piece(4095);
    Ecrit(gDossiers[genre] + "preset0001.inf", inf);
    // A tombstone leaves number 1 free: the new preset may take it.
    const bool unLibre = inf == "!removed#";
    Ecrit(gDossiers[genre] + "preset0001.prt", o.piece(4095));

    gEffet->presets.ScanPartiel(genre);
    const auto& liste = gEffet->presets.listesPartielles[genre];
    Exige(liste.nombre == static_cast<int>(liste.image.size()));
    int attendue = 0;
    for (const auto& [position, info] : liste.image) {
        Exige(position == attendue++);
        Exige(TexteTermine(info.nomPreset, sizeof info.nomPreset));
    }

    const ParamProgramme_1_0 avant = zone;
    Exige(gEffet->presets.LecturePartiel(genre, 1) == 0);
    if (genre == Effet::kPartielSequencer) {
        for (int mot = 0; mot < motzone::kNombreMots; ++mot) {
            if (MotDuGenre(genre, masque, mot) || MotDerive(mot) || mot == motzone::spare3 ||
                mot == motzone::spare3 + 1)
                continue;
            Exige(std::memcmp(reinterpret_cast<const unsigned char*>(&zone) + 4 * mot,
                              reinterpret_cast<const unsigned char*>(&avant) + 4 * mot, 4) == 0);
        }
    }
    ZoneChunk_1_0 copie;
    std::memcpy(&copie, gEffet->Chunk(), sizeof copie);
    Exige(gEffet->Copie1_1(&copie, gEffet->Chunk()) == 1);

    const ParamProgramme_1_0 charge = zone;
    Exige(gEffet->presets.EcriturePartiel(genre, 0, 1));
    gEffet->presets.ScanPartiel(genre);
    const InfoPreset* nouveau = nullptr;
    for (const auto& [position, info] : liste.image) nouveau = &info;  // the new one comes last
    Exige(nouveau != nullptr && (nouveau->numero > 1 || (unLibre && nouveau->numero == 1)));
    Exige(gEffet->presets.LecturePartiel(genre, nouveau->numero) == 0);
    for (int mot = 0; mot < motzone::kNombreMots; ++mot) {
        if (MotDuGenre(genre, masque, mot)) Exige(Proches(LitMot(zone, mot), LitMot(charge, mot)));
    }
    Vide(genre);
    return 0;
}
