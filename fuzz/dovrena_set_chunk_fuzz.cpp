// Dovrena's state-chunk restore on arbitrary bytes, as a host could hand them back. One
// state lives for the whole run; each input starts from the same state. After every
// input:
//  - a block shorter than the chunk is refused (answer 1) and changes nothing;
//  - otherwise the answer is 0, and either the block was taken (every checked word is in
//    its range, texts whole) or the state fell back to the defaults with preset 0 read
//    into zone A and then zone B, which stays active;
//  - the state's own record passes the checks with no correction, and restoring it gives
//    it back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Dovrena/DovrenaEtat.h"
#include "fuzz/fuzz_support.h"

using namespace fuzzsupport;

namespace {

using Octets = std::vector<unsigned char>;
constexpr std::size_t kTaille = sizeof(dovrena::ZoneChunk_1_0);

class Etat : public dovrena::CDovrenaEtat {
public:
    Etat() : CDovrenaEtat(4321) { InitTotalePresetDefault(1); }
    using CDovrenaEtat::swapBytes;
    int presetsZero = 0;

    Octets Bytes() {
        const auto* p = reinterpret_cast<const unsigned char*>(Chunk());
        return Octets(p, p + kTaille);
    }
    void Remet(const Octets& b) { std::memcpy(Chunk(), b.data(), kTaille); }

protected:
    void LecturePresetZero() override { ++presetsZero; }
};

Etat* gEtat = nullptr;
Octets gDepart;

// Every float word of both zones that the restore checks holds a value within its range.
bool DansLesBornes(Etat& e) {
    for (const dovrena::ParamProgramme_1_0* z : {&e.Chunk()->zoneA, &e.Chunk()->zoneB}) {
        for (int w = 0; w < 745; ++w) {
            const float v = dovrena::LitMot(*z, w);
            const float borne = dovrena::CDovrenaEtat::MotDansBornes(w, v);
            if (std::memcmp(&v, &borne, sizeof v) != 0) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    gEtat = new Etat;
    gDepart = gEtat->Bytes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Etat& e = *gEtat;
    e.Remet(gDepart);
    e.presetsZero = 0;
    const Octets bloc(data, data + size);  // the host's copy: the restore may not change it
    int status = 1;
    const int reponse = e.RestaurationChunk(bloc.empty() ? nullptr : bloc.data(), static_cast<long>(size), &status);
    Exige(Octets(data, data + size) == bloc);
    if (size < kTaille) {
        Exige(reponse == 1);
        Exige(e.Bytes() == gDepart);
        return 0;
    }
    Exige(reponse == 0);
    if (status >= 1) {
        Exige(e.presetsZero == 0);
        Exige(e.Chunk()->zoneSelector >= 0.0f && e.Chunk()->zoneSelector <= 1.0f);
    } else {
        Exige(e.presetsZero == 2);
        Exige(e.Chunk()->zoneSelector == 1.0f);
        Exige(std::strcmp(e.Chunk()->zoneA.programName, "Dovrena004321A") == 0);
    }
    Exige(e.Chunk()->version == 1.0f);
    Exige(DansLesBornes(e));

    // The state's own record passes every check and comes back as it is.
    dovrena::ZoneChunk_1_0 copie;
    std::memcpy(&copie, e.Chunk(), sizeof copie);
    e.swapBytes = 0;
    Exige(e.Copie1_1(&copie, e.Chunk()) == 1);
    const Octets apres = e.Bytes();
    Octets encore = apres;
    e.presetsZero = 0;
    Exige(e.RestaurationChunk(encore.data(), static_cast<long>(kTaille), &status) == 0 && status == 1);
    Exige(e.Bytes() == apres && e.presetsZero == 0);
    return 0;
}
