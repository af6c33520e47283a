// The reading of editor scripts (platform/vst2/editor_script.h), which the command-line host
// does before it opens an editor, on arbitrary text. A script is either refused, naming its
// line ("line N "...": ...", without a control byte), or read into lines whose numbers rise;
// written back one command a line, the lines read again are the same, field by field.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/vst2/editor_script.h"

using namespace fuzzsupport;
using vst2::script::Command;
using vst2::script::Line;

namespace {

std::string Nom(Command c) {
    for (const auto& f : vst2::script::detail::kCommands)
        if (f.command == c) return f.name;
    Exige(false);
    return {};
}

std::string Touche(const vst2::VstKeyCode& k) {
    if (k.virt == 0) return std::string(1, static_cast<char>(k.character));
    for (const auto& t : vst2::script::detail::kKeys)
        if (t.virt == k.virt) return t.name;
    Exige(false);
    return {};
}

// One line as a script writes it.
std::string Ecrit(const Line& l) {
    std::string s = Nom(l.command);
    auto n = [&s](long v) { s += " " + std::to_string(v); };
    switch (l.command) {
        case Command::move:
        case Command::down:
        case Command::up:
        case Command::click:
            n(l.x), n(l.y), n(l.buttons);
            break;
        case Command::drag:
            n(l.x), n(l.y), n(l.x2), n(l.y2), n(l.buttons);
            break;
        case Command::wheel: {
            char d[32];
            std::snprintf(d, sizeof d, " %.9g", static_cast<double>(l.distance));
            n(l.x), n(l.y);
            s += d;
            n(l.buttons);
            break;
        }
        case Command::key:
            s += " " + Touche(l.key);
            break;
        case Command::type:
            s += " " + l.text;
            break;
        case Command::menu:
            if (l.path.empty()) s += " cancel";
            for (std::size_t i = 0; i < l.path.size(); ++i) s += (i ? "/" : " ") + std::to_string(l.path[i]);
            break;
        case Command::idle:
        case Command::tick:
        case Command::page:
            n(l.count);
            break;
        case Command::snapshot:
            s += " " + l.text;
            break;
        case Command::leave:
            break;
    }
    // CRLF: a line whose text ends in a CR keeps it (one CR at a line's end is its ending).
    return s + "\r\n";
}

bool Memes(const Line& a, const Line& b) {
    return a.command == b.command && a.x == b.x && a.y == b.y && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.buttons == b.buttons && std::memcmp(&a.distance, &b.distance, sizeof a.distance) == 0 &&
           a.key.character == b.key.character && a.key.virt == b.key.virt && a.text == b.text && a.path == b.path &&
           a.count == b.count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::vector<Line> lignes;
    std::string erreur;
    if (!vst2::script::parse(script, lignes, erreur)) {
        Exige(erreur.rfind("line ", 0) == 0 && erreur.find(" \"") != std::string::npos);
        for (const char c : erreur) Exige(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
        return 0;
    }
    long avant = 0;
    std::string ecrit;
    for (const Line& l : lignes) {
        Exige(l.number > avant);
        avant = l.number;
        ecrit += Ecrit(l);
    }
    std::vector<Line> relues;
    Exige(vst2::script::parse(ecrit, relues, erreur));
    Exige(relues.size() == lignes.size());
    for (std::size_t i = 0; i < lignes.size(); ++i) Exige(Memes(relues[i], lignes[i]));
    return 0;
}
