/*
 * Turns the command line into Options. Each option is a row of kOptions with its long and short
 * names, its value's name, the modes that take it, its help text and a function that parses the
 * value into its field. parseOptions applies the rows as the arguments come, then picks the mode
 * from what was set, refuses any given option that mode does not take, and checks the count of
 * paths against that mode's row of kModes. printUsage builds the help from the same two tables.
 * The MIDI and editor script readers and keepFilesApart serve the other modes, and every problem
 * leaves as a HostError with kExitUsage.
 */
#include "host/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <tuple>
#include <utility>

#include "host/errors.h"
#include "host/files.h"
#include "platform/vst2/editor_script.h"
#include "platform/vst2/test_hooks.h"

namespace qhost {
namespace {

// Every usage problem ends here as a HostError with kExitUsage; being noreturn, it can close a
// check with no value returned after it.
[[noreturn]] void usageError(const std::string& message) { throw HostError(kExitUsage, message); }

// Numbers are parsed with from_chars: the same in every locale, and the whole text must
// be the number.
template <typename T>
T parseNumber(const std::string& text, const std::string& what) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no leading '+', so one is skipped here: "+5" gives 5, while "+" alone
    // leaves nothing to parse and is refused below.
    if (!text.empty() && text[0] == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // end != last refuses trailing text ("12abc"), first == last refuses an empty value, and ec
    // refuses text that is no number and values out of T's range (a "-1" for an unsigned seed).
    if (ec != std::errc() || end != last || first == last) usageError("bad number '" + text + "' for " + what);
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars reads "inf" and "nan" as floating-point values, and neither is a usable
        // number here.
        if (!std::isfinite(value)) usageError("bad number '" + text + "' for " + what);
    }
    return value;
}

template <typename T>
T parseInRange(const std::string& text, T low, T high, const std::string& what) {
    const T value = parseNumber<T>(text, what);
    // Both ends count as in range. "--block 0" fails with "--block must be from 1 to 65536, not
    // '0'".
    if (value < low || value > high) {
        std::ostringstream range;
        range << what << " must be from " << low << " to " << high << ", not '" << text << "'";
        usageError(range.str());
    }
    return value;
}

double parseTime(const std::string& text, const std::string& what) {
    // Seconds from 0 to 1e7, both ends included; the messages add " (seconds)" to the label.
    return parseInRange<double>(text, 0.0, 1.0e7, what + " (seconds)");
}

int parseByte(const std::string& text, const std::string& what) {
    // Only text longer than "0x" counts as hex, so "0x" alone is read as decimal and fails at the
    // 'x'. "0x90" and "144" both give 144.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    int value = 0;
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // from_chars takes a '-' for int, so "-1" parses and is refused only by value < 0.
    if (ec != std::errc() || end != last || first == last || value < 0 || value > 255)
        usageError("bad MIDI byte '" + text + "' in " + what);
    return value;
}

std::vector<std::string> split(const std::string& text, char separator) {
    // Always gives at least one part, and each separator adds one: "" gives {""}, and "a,,b" gives
    // {"a", "", "b"}. Empty parts fail later as numbers.
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

void midiFromTokens(const std::vector<std::string>& tokens, unsigned char (&bytes)[3], const std::string& what) {
    // One to three tokens are taken, and missing ones are filled with 0.
    if (tokens.empty() || tokens.size() > 3) usageError("a MIDI event has one to three bytes: " + what);
    for (std::size_t i = 0; i < 3; ++i) {
        const int value = i < tokens.size() ? parseByte(tokens[i], what) : 0;
        // The first byte has to be a status byte (0x80 or more) and the others data bytes (under
        // 0x80), the filled-in zeros included. "0xC0,5" gives {192, 5, 0}, and "60,100" is refused
        // at its first byte.
        if ((i == 0) != (value >= 0x80)) {
            usageError(i == 0 ? "a MIDI event starts with a status byte (0x80 to 0xFF): " + what
                              : "MIDI data bytes are 0 to 127: " + what);
        }
        bytes[i] = static_cast<unsigned char>(value);
    }
}

// "N/D": a time signature's numerator (1 to 99) and denominator (a power of two, 1 to 64).
std::pair<int, int> parseTimeSignature(const std::string& text, const std::string& form) {
    const auto parts = split(text, '/');
    if (parts.size() != 2) usageError("expected " + form + ", not '" + text + "'");
    const int numerator = parseInRange<int>(parts[0], 1, 99, "time signature numerator");
    const int denominator = parseInRange<int>(parts[1], 1, 64, "time signature denominator");
    // A power of two has a single bit set, so d & (d - 1) is 0 only for powers: 8 & 7 is 0 and
    // kept, 6 & 5 is 4 and refused. With the range above, that leaves 1, 2, 4, 8, 16, 32 and 64.
    if ((denominator & (denominator - 1)) != 0)
        usageError("the time signature denominator is a power of two, not '" + parts[1] + "'");
    return {numerator, denominator};
}

// "A:B" or "A:B:C" with exactly `count` fields.
std::vector<std::string> fields(const std::string& text, std::size_t count, const char* form) {
    auto parts = split(text, ':');
    // The count has to match exactly, so "1:2:3" for a two-field option is refused rather than
    // cut.
    if (parts.size() != count) usageError(std::string("expected ") + form + ", not '" + text + "'");
    return parts;
}

// The modes of a run, as bits: the modes each option goes with.
constexpr unsigned kRender = 1u << static_cast<unsigned>(Mode::Render);
constexpr unsigned kQuery = 1u << static_cast<unsigned>(Mode::Query);
constexpr unsigned kImage = 1u << static_cast<unsigned>(Mode::EditorImage);
constexpr unsigned kWindow = 1u << static_cast<unsigned>(Mode::EditorWindow);
// printUsage leaves out the "with ..." prefix only for an option whose mask equals this union
// exactly.
constexpr unsigned kAnyMode = kRender | kQuery | kImage | kWindow;

// Each mode, in the order of the bits: how the messages and the help name it, and the paths it
// takes after the options (the plug-in first), with what its usage error says.
struct ModeUsage {
    const char* name;
    // Inclusive bounds on the count of positional arguments, the plug-in included.
    std::size_t leastPaths;
    std::size_t mostPaths;
    // The whole usage message for a count outside those bounds.
    const char* paths;
};
// Indexed by Mode's value, so the rows have to keep the enum's order.
constexpr ModeUsage kModes[] = {
    {"a render", 3, 3, "expected PLUGIN.so INPUT OUTPUT"},
    {"--info or --list-params", 1, 1, "--info and --list-params take only the plug-in"},
    {"--editor-png", 1, 1, "--editor-png takes only the plug-in"},
    {"--editor", 1, 3, "--editor takes the plug-in, and an input and an output if wanted"},
};
// This checks only that there is one row for each mode up to EditorWindow, not their order.
static_assert(std::size(kModes) == static_cast<std::size_t>(Mode::EditorWindow) + 1);

// "a render or --editor": the modes of `modes`.
std::string modeNames(unsigned modes) {
    std::string names;
    // Names are joined in kModes order: kRender | kWindow gives "a render or --editor". Bits past
    // the last row are ignored.
    for (unsigned m = 0; m < std::size(kModes); ++m) {
        if (!(modes & (1u << m))) continue;
        if (!names.empty()) names += " or ";
        names += kModes[m].name;
    }
    return names;
}

// An option: its names, its value, the modes that take it (any other refuses it; those that
// choose a mode are taken by any, and the modes they choose are checked apart), its help and
// what it sets.
struct OptionSpec {
    const char* name;
    // 0 for no short form; findOption never matches a 0 against an argument.
    char shortName;
    const char* valueName;  // null: a flag
    // A mask of the mode bits above; parseOptions checks it only once every argument has been read
    // and the mode is known.
    unsigned modes;
    const char* help;
    // Parses the value (empty for a flag) and sets its field. Null only for help, which
    // parseOptions takes as the request to print the usage.
    void (*apply)(Options&, const std::string&);
};

// The rows' order is the help's order. Each value is checked as its option is applied, before the
// mode is known. Repeatable options append to lists in the command line's order, and any other
// option given twice keeps its last value.
const OptionSpec kOptions[] = {
    {"help", 'h', nullptr, kAnyMode, "show this text", nullptr},
    {"info", 0, nullptr, kAnyMode, "print the plug-in's identity and exit",
     [](Options& o, const std::string&) { o.info = true; }},
    {"list-params", 0, nullptr, kAnyMode, "print the plug-in's parameters and exit",
     [](Options& o, const std::string&) { o.listParams = true; }},
    {"log", 'v', nullptr, kAnyMode,
     "print every host callback the plug-in makes (stderr); with --editor-png, each pop-up "
     "menu's entries too",
     [](Options& o, const std::string&) { o.log = true; }},
    {"progress", 0, nullptr, kRender, "show a progress bar even when stderr is no terminal",
     [](Options& o, const std::string&) { o.progress = true; }},
    {"rate", 'r', "HZ", kAnyMode, "sample rate (default and only choice: the input's; no resampling)",
     [](Options& o, const std::string& v) { o.sampleRate = parseInRange<double>(v, 1.0, 1.0e6, "--rate"); }},
    {"block", 'b', "N", kAnyMode, "block size, 1 to 65536 (default 512)",
     [](Options& o, const std::string& v) { o.blockSize = parseInRange<int>(v, 1, 65536, "--block"); }},
    {"random-blocks", 0, "SEED", kRender, "random block sizes from 1 to 4096, repeatable from SEED",
     [](Options& o, const std::string& v) { o.randomBlocksSeed = parseNumber<std::uint64_t>(v, "--random-blocks"); }},
    {"inputs", 0, "0|1|2", kRender, "input channels given to the plug-in (default: the input file's)",
     [](Options& o, const std::string& v) { o.inputs = parseInRange<int>(v, 0, 2, "--inputs"); }},
    {"outputs", 0, "1|2", kRender, "output channels written (default 2; 1: the first, or the plug-in's one if it can)",
     [](Options& o, const std::string& v) { o.outputs = parseInRange<int>(v, 1, 2, "--outputs"); }},
    {"bits", 0, "16|24|32", kRender | kWindow, "output samples: 16- or 24-bit PCM, 32-bit float (default; FLAC: 24)",
     [](Options& o, const std::string& v) {
         // The whole text is compared, so "016" or "24 " is refused.
         if (v == "16")
             o.format = SampleFormat::Pcm16;
         else if (v == "24")
             o.format = SampleFormat::Pcm24;
         else if (v == "32")
             o.format = SampleFormat::Float32;
         else
             usageError("--bits takes 16, 24 or 32, not '" + v + "'");
     }},
    {"tempo", 't', "BPM", kRender | kWindow, "tempo (default 120)",
     [](Options& o, const std::string& v) { o.tempo = parseInRange<double>(v, 1.0, 999.0, "--tempo"); }},
    {"tempo-at", 0, "SEC:BPM", kRender | kWindow,
     "from song time SEC on, the tempo is BPM; the position in beats runs on (repeatable)",
     [](Options& o, const std::string& v) {
         const auto f = fields(v, 2, "--tempo-at SEC:BPM");
         // Appended in the order given; nothing here sorts the changes by time.
         o.tempoChanges.push_back(
             {parseTime(f[0], "--tempo-at"), parseInRange<double>(f[1], 1.0, 999.0, "--tempo-at tempo")});
     }},
    {"rolling", 0, "SEC", kRender | kWindow,
     "the transport already rolls at song time SEC when the render starts, as when the plug-in is "
     "put in while a host plays (its first block tells of no transport change)",
     [](Options& o, const std::string& v) { o.rollingAt = parseTime(v, "--rolling"); }},
    {"timesig", 0, "N/D", kRender | kWindow, "time signature (default 4/4)",
     [](Options& o, const std::string& v) {
         // std::tie assigns the returned pair's two values to the two fields.
         std::tie(o.timeSigNumerator, o.timeSigDenominator) = parseTimeSignature(v, "--timesig N/D");
     }},
    {"timesig-at", 0, "SEC:N/D", kRender | kWindow,
     "from the first bar line at or after song time SEC on, the time signature is N/D; the bars "
     "before keep theirs (repeatable)",
     [](Options& o, const std::string& v) {
         const auto f = fields(v, 2, "--timesig-at SEC:N/D");
         // The metre field is parsed before the time, so a bad N/D is reported first when both are
         // bad.
         const auto [numerator, denominator] = parseTimeSignature(f[1], "--timesig-at SEC:N/D");
         o.metreChanges.push_back({parseTime(f[0], "--timesig-at"), numerator, denominator});
     }},
    {"start", 0, "SEC", kRender | kWindow, "start the transport at SEC (repeatable)",
     [](Options& o, const std::string& v) {
         // The third field is the locate target; start and stop leave it 0.
         o.transport.push_back({parseTime(v, "--start"), TransportAction::Start, 0.0});
     }},
    {"stop", 0, "SEC", kRender | kWindow, "stop the transport at SEC (repeatable)",
     [](Options& o, const std::string& v) {
         o.transport.push_back({parseTime(v, "--stop"), TransportAction::Stop, 0.0});
     }},
    {"locate", 0, "SEC:TARGET", kRender | kWindow, "at SEC move the transport to TARGET seconds (repeatable)",
     [](Options& o, const std::string& v) {
         const auto f = fields(v, 2, "--locate SEC:TARGET");
         o.transport.push_back(
             {parseTime(f[0], "--locate"), TransportAction::Locate, parseTime(f[1], "--locate target")});
     }},
    {"param", 'p', "SEC:INDEX:VALUE", kRender, "set parameter INDEX to VALUE (0 to 1) at SEC (repeatable)",
     [](Options& o, const std::string& v) {
         const auto f = fields(v, 3, "--param SEC:INDEX:VALUE");
         // The index is checked only against 2^30 here, not against the plug-in's parameter count.
         // The value is parsed as a double, range-checked and then narrowed to float.
         o.params.push_back({parseTime(f[0], "--param"), parseInRange<int>(f[1], 0, 1 << 30, "parameter index"),
                             static_cast<float>(parseInRange<double>(f[2], 0.0, 1.0, "parameter value"))});
     }},
    {"program", 0, "SEC:N", kRender, "switch to program N at SEC (repeatable; presets: see below)",
     [](Options& o, const std::string& v) {
         const auto f = fields(v, 2, "--program SEC:N");
         o.programs.push_back({parseTime(f[0], "--program"), parseInRange<int>(f[1], 0, 1 << 30, "program number")});
     }},
    {"midi", 'm', "SEC:B0,B1,B2", kRender, "send a MIDI event at SEC; bytes decimal or 0x-hex (repeatable)",
     [](Options& o, const std::string& v) {
         const auto f = fields(v, 2, "--midi SEC:B0,B1,B2");
         MidiCommand m;
         m.time = parseTime(f[0], "--midi");
         // The message names the whole option text, so an error points at the event as it was
         // typed.
         parseMidiBytes(f[1], m.bytes, "--midi " + v);
         o.midi.push_back(m);
     }},
    {"midi-file", 0, "FILE", kRender, "MIDI events, one \"SEC B0 B1 B2\" a line, '#' comments",
     [](Options& o, const std::string& v) { o.midiFile = v; }},
    {"load-chunk", 0, "FILE", kAnyMode,
     "restore the plug-in's state from FILE before the render (or before the editor opens)",
     [](Options& o, const std::string& v) { o.loadChunk = v; }},
    {"save-chunk", 0, "FILE", kAnyMode,
     "save the plug-in's state to FILE after the render (after --editor-png's script, as --editor ends)",
     [](Options& o, const std::string& v) { o.saveChunk = v; }},
    {"tail", 0, "SEC", kRender,
     "after the input, render the effect's tail (silence in), keeping 1 s after the last sound, at most SEC "
     "(default 30; 0: just the input's length); a plug-in that says how long its tail is ends it once the output "
     "has stayed under -90 dBFS as long as the longest echo can take (two of the song's longest bars at its "
     "slowest tempo, or that tail). A tail cut at SEC is said on stderr when a longer one would or may give "
     "another file",
     [](Options& o, const std::string& v) { o.tail = parseTime(v, "--tail"); }},
    {"length", 'l', "SEC", kRender, "render exactly SEC (the input is cut or padded with silence)",
     [](Options& o, const std::string& v) { o.length = parseTime(v, "--length"); }},
    {"timer", 0, "thread|audio|manual", kAnyMode,
     "the plug-ins' idle timer (default audio: repeatable renders, with --editor thread; manual never ticks "
     "but where an editor's image asks: once before its script, and a script's tick lines)",
     [](Options& o, const std::string& v) {
         // Stored as text; main's setEnvironment hands it to the plug-ins in QUARVIN_TIMER before
         // they load.
         if (v != "thread" && v != "audio" && v != "manual") usageError("--timer takes thread, audio or manual");
         o.timerMode = v;
     }},
    {"editor-png", 0, "FILE", kAnyMode, "open the plug-in's editor in an image, play --editor-script in it, write FILE",
     [](Options& o, const std::string& v) { o.editorPng = v; }},
    {"editor-script", 0, "FILE", kImage,
     "mouse, wheel and key events for the editor (see below); - reads standard input",
     [](Options& o, const std::string& v) { o.editorScript = v; }},
    {"file-selector-answer", 0, "PATH", kImage | kWindow,
     "the editor's file selector answers PATH, handed on whole (empty: cancelled)",
     [](Options& o, const std::string& v) {
         // What the plug-in's hook takes: a path far longer than the system's longest, which
         // its editor then refuses and says so.
         if (v.size() >= static_cast<std::size_t>(vst2::kTestHookAnswerSize))
             usageError("--file-selector-answer takes at most " + std::to_string(vst2::kTestHookAnswerSize - 1) +
                        " bytes");
         // Values of kTestHookAnswerSize bytes or more were refused above, so at most
         // kTestHookAnswerSize - 1 bytes are kept. An empty value is kept too, and it stands for a
         // cancelled selector.
         o.fileSelectorAnswer = v;
     }},
    {"editor-idles", 0, "N", kImage, "idle calls of the editor from the script on (default 10), after its first one",
     [](Options& o, const std::string& v) {
         char* end = nullptr;
         const long n = std::strtol(v.c_str(), &end, 10);
         // Unlike the other numbers, this one goes through strtol, which takes leading white space
         // and a '+'. v.empty() is needed because "" leaves *end at the terminator, and a value
         // past LONG_MAX is clamped and then fails n > 100000.
         if (v.empty() || *end || n < 1 || n > 100000) usageError("--editor-idles takes a count from 1 to 100000");
         o.editorIdles = static_cast<int>(n);
     }},
    {"editor-page", 0, "N", kImage | kWindow,
     "the editor shows its page N (0 the first) once open; a page it does not "
     "have is refused, naming those it has",
     [](Options& o, const std::string& v) { o.editorPage = parseInRange<int>(v, 0, 1000, "--editor-page"); }},
    {"editor", 0, nullptr, kAnyMode,
     "open the plug-in's editor in a window while INPUT (default: our demo loop) plays through it in real time, "
     "looped, to the sound card and to OUTPUT if given; close the window or press Ctrl-C to end",
     [](Options& o, const std::string&) { o.editorWindow = true; }},
    {"editor-cycles", 0, "N", kWindow,
     "open and close the editor N times first, each time saying the "
     "resident size (tests)",
     [](Options& o, const std::string& v) { o.editorCycles = parseInRange<int>(v, 0, 100000, "--editor-cycles"); }},
    {"print-params", 0, nullptr, kWindow, "print every parameter's value as the host ends (tests)",
     [](Options& o, const std::string&) { o.printParamValues = true; }},
    {"preferences", 0, "DIR", kAnyMode, "the plug-ins' user folder root (sets QUARVIN_PREFERENCES_DIR)",
     [](Options& o, const std::string& v) { o.preferencesDir = v; }},
    {"support", 0, "DIR", kAnyMode, "the plug-ins' factory folder root (sets QUARVIN_SUPPORT_DIR)",
     [](Options& o, const std::string& v) { o.supportDir = v; }},
};

const OptionSpec* findOption(const std::string& arg, std::string& inlineValue, bool& hasInline) {
    // Short forms never carry an inline value, so hasInline is reset for them.
    hasInline = false;
    // "--name" or "--name=value". A bare "--" never gets here, since parseOptions has taken it as
    // the end of the options.
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
        std::string name = arg.substr(2);
        // "--tail=" gives an empty inline value, which then fails as a number. A flag given with
        // '=' is refused by parseOptions.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            hasInline = true;
            name.resize(eq);
        }
        for (const auto& entry : kOptions)
            if (name == entry.name) return &entry;
    } else if (arg.size() == 2 && arg[0] == '-') {
        for (const auto& entry : kOptions)
            if (entry.shortName != 0 && arg[1] == entry.shortName) return &entry;
    }
    return nullptr;
}

}  // namespace

void keepFilesApart(const Options& options) {
    // "-" reads standard input, not a file of that name, so it is left out of the comparisons.
    const std::string script = options.editorScript == "-" ? std::string() : options.editorScript;
    const std::pair<const std::string*, const char*> written[] = {{&options.outputPath, "the output"},
                                                                  {&options.editorPng, "the image"},
                                                                  {&options.saveChunk, "the chunk file to save"}};
    const std::pair<const std::string*, const char*> read[] = {{&options.inputPath, "the input"},
                                                               {&options.midiFile, "the MIDI file"},
                                                               {&options.loadChunk, "the chunk file to load"},
                                                               {&options.pluginPath, "the plug-in"},
                                                               {&script, "the editor script"}};
    // Every file written is checked against every file read.
    for (const auto& [w, wWhat] : written) {
        for (const auto& [r, rWhat] : read) {
            // Loading a state and saving it back to the same file is a way of working.
            if (w == &options.saveChunk && r == &options.loadChunk) continue;
            refuseOverwrite(*w, wWhat, *r, rWhat);
        }
    }
    // The chunk file to save is also checked against the output and the image, so no two of the
    // files written share a path.
    for (const auto& [w, wWhat] : written)
        if (w != &options.saveChunk) refuseOverwrite(options.saveChunk, "the chunk file to save", *w, wWhat);
}

void parseMidiBytes(const std::string& text, unsigned char (&bytes)[3], const std::string& what) {
    // The bytes are separated by commas with no spaces, for example "0x90,60,100".
    midiFromTokens(split(text, ','), bytes, what);
}

std::vector<MidiCommand> readMidiFile(const std::string& path) {
    // The whole file is read under kMaxScriptBytes and then parsed from memory.
    const std::vector<char> bytes = readWholeFile(path, "the MIDI file", kMaxScriptBytes);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return readMidiScript(in, path);
}

std::vector<MidiCommand> readMidiScript(std::istream& in, const std::string& name) {
    std::vector<MidiCommand> events;
    std::string line;
    // Every line counts, blank and comment lines included, so each message names the line as it
    // stands in the file.
    for (long number = 1; std::getline(in, line); ++number) {
        // Everything from the first '#' on is dropped.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) tokens.push_back(word);
        if (tokens.empty()) continue;
        const std::string where = name + ":" + std::to_string(number);
        MidiCommand m;
        // The first word is the time, and the rest are the bytes: "0.5 0x90 60 100" gives time 0.5
        // and {144, 60, 100}. A line with a time alone fails in midiFromTokens, since it has no
        // bytes.
        m.time = parseTime(tokens[0], where);
        midiFromTokens(std::vector<std::string>(tokens.begin() + 1, tokens.end()), m.bytes, where);
        events.push_back(m);
    }
    return events;
}

std::string editorScriptName(const std::string& path) {
    return path == "-" ? "editor script from standard input" : "editor script '" + path + "'";
}

std::vector<char> readEditorScript(const std::string& path) {
    // The lines parsed here are thrown away: the parse only refuses a bad script before anything
    // loads. The bytes are returned so main can copy them to a file, since standard input can be
    // read only once.
    std::vector<char> bytes = readWholeFile(path == "-" ? "/dev/stdin" : path, "the editor script", kMaxScriptBytes);
    std::vector<vst2::script::Line> lines;
    std::string error;
    if (!vst2::script::parse(std::string(bytes.begin(), bytes.end()), lines, error))
        usageError(editorScriptName(path) + ", " + error);
    return bytes;
}

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: quarvin-host [options] PLUGIN.so INPUT OUTPUT\n"
                 "       quarvin-host --info|--list-params PLUGIN.so\n"
                 "       quarvin-host --editor-png IMAGE.png [--editor-script FILE] PLUGIN.so\n"
                 "       quarvin-host --editor PLUGIN.so [INPUT [OUTPUT]]\n"
                 "Renders INPUT (WAV, AIFF or FLAC; mono or stereo) through a VST2 plug-in into OUTPUT,\n"
                 "whose name's ending gives its format: .wav, .aif or .aiff, .flac. OUTPUT appears when\n"
                 "the render has succeeded (a file of that name stays as it was until then); it may not\n"
                 "be a file the render reads.\n\n");
    for (const auto& entry : kOptions) {
        // Four spaces stand in for "-x, " so every long name lines up in the same column.
        std::string left = entry.shortName ? std::string("-") + entry.shortName + ", " : std::string("    ");
        left += std::string("--") + entry.name;
        if (entry.valueName) left += std::string(" ") + entry.valueName;
        const std::string with = entry.modes == kAnyMode ? std::string() : "with " + modeNames(entry.modes) + ": ";
        // The left column is padded to 34 characters, and a longer one pushes its help text to the
        // right.
        std::fprintf(to, "  %-34s %s%s\n", left.c_str(), with.c_str(), entry.help);
    }
    std::fprintf(to,
                 "\nPresets: a plug-in whose programs are chunks takes a preset as a saved state, with\n"
                 "--load-chunk FILE; --program only switches among the programs it reports (ours have one).\n"
                 "tools/render.sh [--plugin Dovrena] --preset N renders through our factory preset N that way.\n"
                 "Our plug-ins take their factory presets from --support DIR when it names a folder (the\n"
                 "build's is build/support), else from the data folder, else from their bundle.\n"
                 "\nEditor scripts (--editor-script): one event a line, frame pixels, '#' comments:\n"
                 "move|down|up|click X Y [BUTTONS], drag X1 Y1 X2 Y2 [BUTTONS], wheel X Y DIST [BUTTONS],\n"
                 "key NAME, type TEXT, menu I[/J..]|cancel (the answer to the next pop-up menu), idle [N]\n"
                 "(the host's idle call: the editor's idle work and its effect's), tick [N] (the effect's\n"
                 "idle timer, as a host's ticks every 0.2 s), page N, snapshot FILE, leave. BUTTONS: a\n"
                 "number or left, middle, right, shift, command, alt, control, double, joined by '+'.\n"
                 "NAME: a single character, or one of\n%s.\n"
                 "A script that does not parse is refused before the editor opens. The editor idles once\n"
                 "(its effect's timer ticks once first), then the script plays; the image is written as\n"
                 "the editor closes (platform/vst2/editor_script.h, platform/gui/offscreen_presenter.h).\n"
                 "A line that cannot be played (a menu answer that names no entry a user could click in\n"
                 "the pop-up that takes it, a snapshot that cannot be written) stops the script and fails\n"
                 "the run (exit 2), naming the line; no image is written. So does a menu answer that no\n"
                 "pop-up took by the script's end (a menu line answers the pop-up a later line opens).\n"
                 "\nModes: a render, --info or --list-params, --editor-png, --editor. An option goes with the\n"
                 "modes its line names (\"with ...\"; none named: every mode), and any other refuses it (exit 2).\n"
                 "--editor-png and --editor restore --load-chunk before the editor opens; --save-chunk saves\n"
                 "the state once --editor-png's script has played, or as --editor's session ends. A signal\n"
                 "that finds --editor's editor in a loop of its own (a menu) for 3 s ends the session\n"
                 "without it: OUTPUT is written, the state is not saved (exit 3 when asked for).\n"
                 "Files read whole: a state of at most 64 MiB, an editor or MIDI script of at most 16 MiB.\n"
                 "\nExit codes: 0 done, 2 bad usage, 3 file error, 4 plug-in error. A render whose output is\n"
                 "silent while its input is not ends with a warning on stderr and its likely causes; one\n"
                 "whose 16- or 24-bit output (FLAC is always one) clipped samples over full scale says how\n"
                 "many, their peak and how to keep them (32-bit float: leave out --bits, or --bits 32, in a\n"
                 ".wav or .aiff output); one of an empty input says so, and so does one whose tail was cut at its\n"
                 "longest where a longer tail would or may give another file (see --tail).\n",
                 vst2::script::keyNames().c_str());
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    std::vector<const OptionSpec*> given;
    bool onlyPositional = false;
    // Options and paths may be mixed in any order; only "--" ends the options.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "-", an empty argument and anything without a leading '-' are taken as paths.
        if (onlyPositional || arg == "-" || arg.empty() || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        std::string value;
        bool hasInline = false;
        const OptionSpec* entry = findOption(arg, value, hasInline);
        if (!entry) usageError("unknown option '" + arg + "' (see --help)");
        // Only help has no apply. Options before it have been applied and checked already, and the
        // rest are never read; run turns the nullopt into exit 0.
        if (!entry->apply) {
            printUsage(stdout);
            return std::nullopt;
        }
        // Without an inline value, the next argument is taken whole even when it starts with '-':
        // "--rate -5" gives -5, which fails the range check.
        if (entry->valueName && !hasInline) {
            if (i + 1 >= argc)
                usageError("option --" + std::string(entry->name) + " needs a value " + entry->valueName);
            value = argv[++i];
        } else if (!entry->valueName && hasInline) {
            usageError("option --" + std::string(entry->name) + " takes no value");
        }
        entry->apply(options, value);
        // Each application is recorded, repeats included, for the mode check below.
        given.push_back(entry);
    }

    const bool image = !options.editorPng.empty();
    const bool query = options.info || options.listParams;
    // --editor cannot be given with the other mode-choosing options. --editor-png with --info or
    // --list-params is allowed and runs as EditorImage.
    if (options.editorWindow && (image || query))
        usageError("--editor goes with none of --editor-png, --info and --list-params");
    // The modes are tried in order: --editor first, then an image, then a query, else a render.
    options.mode = options.editorWindow ? Mode::EditorWindow
                   : image              ? Mode::EditorImage
                   : query              ? Mode::Query
                                        : Mode::Render;
    const unsigned mode = 1u << static_cast<unsigned>(options.mode);
    // The mode is checked once all options are read, so an option's place on the line makes no
    // difference to whether it is refused.
    for (const OptionSpec* entry : given) {
        if (!(entry->modes & mode))
            usageError("--" + std::string(entry->name) + " goes with " + modeNames(entry->modes) + ", not with " +
                       modeNames(mode) + " (see --help)");
    }
    // This is tested before the mode's bounds, so a missing plug-in gets its own message in every
    // mode.
    if (positional.empty()) usageError("no plug-in given (see --help)");
    const ModeUsage& usage = kModes[static_cast<unsigned>(options.mode)];
    // --editor takes one to three paths, and every other mode a fixed count: a render three, and
    // the other two modes one.
    if (positional.size() < usage.leastPaths || positional.size() > usage.mostPaths) usageError(usage.paths);
    options.pluginPath = positional[0];
    if (positional.size() > 1) options.inputPath = positional[1];
    if (positional.size() > 2) options.outputPath = positional[2];
    // The two options compete, so a run that sets both is refused.
    if (options.tail && options.length) usageError("give --tail or --length, not both");
    // In real time the idle timer runs on the clock, on a thread of its own, as in any host.
    const bool timerGiven = std::any_of(given.begin(), given.end(),
                                        [](const OptionSpec* entry) { return std::strcmp(entry->name, "timer") == 0; });
    // --editor's default timer is the thread timer unless --timer was given at all; an explicit
    // "--timer audio" stays audio.
    if (options.mode == Mode::EditorWindow && !timerGiven) options.timerMode = "thread";
    return options;
}

}  // namespace qhost
