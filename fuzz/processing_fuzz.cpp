// Tembrix processing what a host hands it with each block: MIDI events (any bytes, at
// any offset within the block, a SysEx event among them now and then), the host's time
// information (any tempo, position, bar start, time signature and flags, NaN and
// endless values included) and host parameter values (any float, for indices in and
// beyond the 95 host parameters), over a few blocks of 1 to 256 frames. Each input
// starts from the running instance's state. Nothing may crash or leak, and every output
// sample is a number.
#include <cstdint>
#include <cstring>

#include "fuzz/instance_support.h"

using namespace fuzzsupport;

namespace {

Instance* gInstance = nullptr;

constexpr int kBlocsParEntree = 6;
constexpr int kBlocLong = 256;

// The time information of the next block: the playing transport where it would be, or
// each field as the input says.
void Temps(Octets& o) {
    TempsOrdinaire(gInstance->position());
    const std::uint8_t champs = o.octet();
    vst2::VstTimeInfo& t = TempsHote();
    if (champs & 1) t.tempo = o.valeur<float>();
    if (champs & 2) t.ppqPos = o.valeur<float>();
    if (champs & 4) t.barStartPos = o.valeur<float>();
    if (champs & 8) t.samplePos = o.valeur<float>();
    if (champs & 16) {
        t.timeSigNumerator = static_cast<std::int8_t>(o.octet());
        t.timeSigDenominator = static_cast<std::int8_t>(o.octet());
    }
    if (champs & 32) t.flags = o.valeur<std::int32_t>();
    if (champs & 64) t.sampleRate = o.valeur<float>();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    gInstance = new Instance("processing-fuzz");
    std::atexit([] { delete gInstance; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gInstance->remet();
    Octets o(data, size);
    vst2::AEffect* e = gInstance->effet();
    static ListeEvenements evenements;
    for (int bloc = 0; bloc < kBlocsParEntree && !o.fini(); ++bloc) {
        const int n = 1 + o.valeur<std::uint16_t>() % kBlocLong;
        for (int p = o.octet() % 4; p > 0; --p) {
            const vst2::VstInt32 index = o.octet();
            e->setParameter(e, index, o.valeur<float>());
        }
        evenements.vide();
        for (int k = o.octet() % (ListeEvenements::kMax + 1); k > 0; --k) {
            if (o.octet() == 0xF0) {
                evenements.ajouteSysEx(o, n);
            } else {
                evenements.ajouteMidi(o, n);
            }
        }
        if (evenements.liste()->numEvents > 0) gInstance->appel(vst2::effProcessEvents, 0, 0, evenements.liste());
        Temps(o);
        gInstance->traite(n, false);
    }
    return 0;
}
