// The command-line host's audio-file reader on arbitrary bytes, as a cut copy, a broken
// download or another program could leave an input. Every file is either refused with a
// file error, or read to its promised end block by block, in blocks of 1, 7 and 4096
// frames, and past it: the frames past the end are silence. The reader takes no more
// memory than the file's blocks need, whatever its header promises (a run stops at the
// first allocation above -malloc_limit_mb).
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/audio_file.h"
#include "host/errors.h"

using namespace fuzzsupport;

namespace {

std::string gChemin;
constexpr int kBlocs[] = {1, 7, 4096};
constexpr int kPlusGrand = 4096;
// Frames read past the promised end, where the reader must give silence.
constexpr int kApresLaFin = 50;

void Lit(qhost::InputFile& entree) {
    static float gauche[kPlusGrand], droite[kPlusGrand];
    float* const plans[2] = {gauche, droite};
    const std::int64_t fin = entree.frames() + kApresLaFin;
    std::int64_t lus = 0;
    for (int k = 0; lus < fin; ++k) {
        const int n = static_cast<int>(std::min<std::int64_t>(kBlocs[k % 3], fin - lus));
        entree.read(plans, n);
        for (int i = 0; i < n; ++i) {
            if (lus + i < entree.frames()) continue;
            for (int c = 0; c < entree.channels(); ++c) Exige(plans[c][i] == 0.0f);
        }
        lus += n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    gChemin = (CreeDossier("host-audio-file-fuzz") / "input").string();
    std::atexit(RetireDossier);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Ecrit(gChemin, data, size);
    try {
        qhost::InputFile entree(gChemin);
        Exige(entree.channels() == 1 || entree.channels() == 2);
        Exige(entree.sampleRate() >= 1.0);
        Exige(entree.frames() >= 0);
        Lit(entree);
    } catch (const qhost::HostError& e) {
        Exige(e.code() == qhost::kExitFile);
    }
    return 0;
}
