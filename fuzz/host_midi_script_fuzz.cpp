// The command-line host's MIDI-script reader on arbitrary text. A script is either
// refused as bad usage, naming its line, or read into events that each hold a time from
// 0 to 10^7 seconds, a status byte and data bytes; written back one "TIME B0 B1 B2" a
// line, the events read again are the same, to the bit of their time.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/errors.h"
#include "host/options.h"

using namespace fuzzsupport;

namespace {

void VerifieEvenements(const std::vector<qhost::MidiCommand>& evenements) {
    for (const qhost::MidiCommand& e : evenements) {
        Exige(e.time >= 0.0 && e.time <= 1.0e7);
        Exige(e.bytes[0] >= 0x80 && e.bytes[1] < 0x80 && e.bytes[2] < 0x80);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream texte(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<qhost::MidiCommand> evenements;
    try {
        evenements = qhost::readMidiScript(texte, "script");
    } catch (const qhost::HostError& e) {
        Exige(e.code() == qhost::kExitUsage);
        Exige(std::strstr(e.what(), "script:") != nullptr);
        return 0;
    }
    VerifieEvenements(evenements);
    std::string ecrit;
    for (const qhost::MidiCommand& e : evenements) {
        char ligne[96];
        std::snprintf(ligne, sizeof ligne, "%.17g %d %d %d\n", e.time, e.bytes[0], e.bytes[1], e.bytes[2]);
        ecrit += ligne;
    }
    std::istringstream encore(ecrit);
    const std::vector<qhost::MidiCommand> relus = qhost::readMidiScript(encore, "written");
    Exige(relus.size() == evenements.size());
    for (std::size_t i = 0; i < relus.size(); ++i) {
        Exige(std::memcmp(&relus[i].time, &evenements[i].time, sizeof(double)) == 0);
        Exige(std::memcmp(relus[i].bytes, evenements[i].bytes, 3) == 0);
    }
    return 0;
}
