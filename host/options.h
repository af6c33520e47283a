// The command line: what to load, what to render and the timed script of the render.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qhost {

enum class SampleFormat { Float32, Pcm16, Pcm24 };
enum class TransportAction { Start, Stop, Locate };

struct TransportCommand {
    double time = 0.0;  // seconds of rendered audio
    TransportAction action = TransportAction::Start;
    double target = 0.0;  // Locate: the new transport position in seconds
};

// From song time `time` (seconds of the transport's position) on, the tempo is `bpm`.
struct TempoChange {
    double time = 0.0;
    double bpm = 120.0;
};

// From the first bar line at or after song time `time` on, bars of numerator/denominator.
struct MetreChange {
    double time = 0.0;
    int numerator = 4;
    int denominator = 4;
};

struct ParamCommand {
    double time = 0.0;
    int index = 0;
    float value = 0.0f;
};

struct ProgramCommand {
    double time = 0.0;
    int program = 0;
};

struct MidiCommand {
    double time = 0.0;
    unsigned char bytes[3] = {0, 0, 0};
};

// What a run does: render INPUT into OUTPUT, tell what the plug-in is (--info, --list-params),
// draw its editor into an image (--editor-png), or show it in a window while the input plays
// (--editor). Each option goes with the modes that use it; any other refuses it.
enum class Mode { Render, Query, EditorImage, EditorWindow };

struct Options {
    Mode mode = Mode::Render;
    std::string pluginPath;
    std::string inputPath;
    std::string outputPath;

    bool info = false;
    bool listParams = false;
    bool log = false;
    bool progress = false;

    std::optional<double> sampleRate;  // default: the input file's
    int blockSize = 512;
    std::optional<std::uint64_t> randomBlocksSeed;
    int inputs = -1;  // -1: as many as the input file has channels
    int outputs = 2;
    std::optional<SampleFormat> format;  // default: 32-bit float, in FLAC 24-bit

    double tempo = 120.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    std::vector<TransportCommand> transport;  // in command-line order
    std::vector<TempoChange> tempoChanges;    // in command-line order
    std::vector<MetreChange> metreChanges;    // in command-line order
    std::optional<double> rollingAt;          // the transport rolls from this song time at the first sample
    std::vector<ParamCommand> params;
    std::vector<ProgramCommand> programs;
    std::vector<MidiCommand> midi;
    std::string midiFile;

    std::string saveChunk;
    std::string loadChunk;
    std::optional<double> tail;
    std::optional<double> length;

    // The editor drawn into an image: the PNG to write and the script of events played in it.
    std::string editorPng;
    std::string editorScript;
    // The answer of the editor's file selector (empty: cancelled); none: it asks the user.
    std::optional<std::string> fileSelectorAnswer;
    int editorIdles = 10;
    // The page the editor shows once open (with --editor-png or --editor).
    std::optional<int> editorPage;

    // The editor in a window of the host's own while the input plays through the plug-in in
    // real time (INPUT and OUTPUT optional). For tests: the editor opened and closed this
    // many times first, the resident size said after each; every parameter's value printed
    // as the host ends.
    bool editorWindow = false;
    int editorCycles = 0;
    bool printParamValues = false;

    std::string timerMode = "audio";
    std::string preferencesDir;
    std::string supportDir;
};

// Parses argv; throws HostError(kExitUsage) with a message on any bad option or value.
// Returns nullopt after printing the help text when it was asked for.
std::optional<Options> parseOptions(int argc, char** argv);

// No file a run writes (the output, the editor's image, the state saved) may be one it reads
// (the input, the MIDI file, the plug-in, the editor script, the state loaded, which only the
// state saved may be), nor another it writes: the output and the image go into place over
// their names at the end, the state after them. Throws HostError(kExitUsage) naming both.
void keepFilesApart(const Options& options);

// Parses "B0,B1,B2" (one to three bytes, decimal or 0x-prefixed hex; the first a status
// byte, the others data bytes). Throws HostError(kExitUsage) naming `what` on failure.
void parseMidiBytes(const std::string& text, unsigned char (&bytes)[3], const std::string& what);

// Reads a MIDI script: one "TIME B0 B1 B2" per line, '#' starts a comment. Throws
// HostError(kExitFile) when the file cannot be read, kExitUsage on a bad line.
std::vector<MidiCommand> readMidiFile(const std::string& path);
// The same from a stream; `name` stands for it in the messages.
std::vector<MidiCommand> readMidiScript(std::istream& in, const std::string& name);

// Reads an editor script (platform/vst2/editor_script.h) whole, from standard input for "-". Throws
// HostError(kExitFile) when it cannot be read, kExitUsage naming the first line that does not parse, its number and
// what was expected.
std::vector<char> readEditorScript(const std::string& path);
// How the messages name the editor script given as `path` ("-": standard input).
std::string editorScriptName(const std::string& path);

void printUsage(std::FILE* to);

}  // namespace qhost
