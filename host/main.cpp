// quarvin-host: loads a VST2 plug-in and renders a file through it, reports what the
// plug-in is, or shows its editor (in an image, or in a window while audio plays). See --help.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/errors.h"
#include "host/files.h"
#include "host/live.h"
#include "host/options.h"
#include "host/plugin.h"
#include "host/render.h"

namespace qhost {
namespace {

using namespace vst2;

// The plug-ins take only absolute folder roots (a relative one would depend on the host's
// working folder), so a folder given on the command line is made absolute here.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

void setFolder(const char* variable, const std::string& folder) {
    if (folder.empty()) return;
    ::setenv(variable, absolutePath(folder).c_str(), 1);
}

// The plug-ins read these while they load: they must be in place before dlopen.
void setEnvironment(const Options& options) {
    ::setenv("QUARVIN_TIMER", options.timerMode.c_str(), 1);
    setFolder("QUARVIN_PREFERENCES_DIR", options.preferencesDir);
    setFolder("QUARVIN_SUPPORT_DIR", options.supportDir);
}

// The image the editor is drawn into: beside its final name, which it takes once the editor
// has closed.
std::string editorImagePart(const Options& options) { return absolutePath(options.editorPng) + ".part"; }

// The GUI kit inside the plug-in shows its editor in an image, plays a script in it and
// answers its file selector when the host hands it these (test hooks, asked through the host
// interface; the plug-ins read nothing of this from the environment).
void setTestHooks(HostState& host, const Options& options) {
    if (!options.editorPng.empty()) host.editorPng = editorImagePart(options);
    if (options.fileSelectorAnswer) host.fileSelectorAnswer = *options.fileSelectorAnswer;
    if (options.editorPage) host.editorPage = std::to_string(*options.editorPage);
}

std::string fourCCText(VstInt32 id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xff);
        text += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return text;
}

std::string flagNames(VstInt32 flags) {
    static constexpr struct {
        VstInt32 bit;
        const char* name;
    } kFlags[] = {{effFlagsHasEditor, "editor"},
                  {effFlagsCanReplacing, "replacing"},
                  {effFlagsProgramChunks, "chunks"},
                  {effFlagsIsSynth, "synth"},
                  {effFlagsNoSoundInStop, "noSoundInStop"},
                  {effFlagsCanDoubleReplacing, "doubleReplacing"}};
    std::string names;
    for (const auto& flag : kFlags)
        if (flags & flag.bit) names += (names.empty() ? "" : " ") + std::string(flag.name);
    return names;
}

void printInfo(Plugin& plugin) {
    const AEffect& e = plugin.effect();
    std::printf("name: %s\n", plugin.text(effGetEffectName).c_str());
    std::printf("vendor: %s\n", plugin.text(effGetVendorString).c_str());
    std::printf("product: %s\n", plugin.text(effGetProductString).c_str());
    std::printf("vendor version: %" PRIdPTR "\n", plugin.dispatch(effGetVendorVersion));
    std::printf("unique id: %s (0x%08" PRIx32 ")\n", fourCCText(e.uniqueID).c_str(),
                static_cast<std::uint32_t>(e.uniqueID));
    std::printf("version: %d\n", e.version);
    std::printf("VST version: %" PRIdPTR "\n", plugin.dispatch(effGetVstVersion));
    std::printf("category: %" PRIdPTR "\n", plugin.dispatch(effGetPlugCategory));
    std::printf("inputs: %d\noutputs: %d\n", e.numInputs, e.numOutputs);
    std::printf("parameters: %d\nprograms: %d\n", e.numParams, e.numPrograms);
    std::printf("initial delay: %d\n", e.initialDelay);
    std::printf("flags: 0x%x (%s)\n", static_cast<unsigned>(e.flags), flagNames(e.flags).c_str());
}

void printParams(Plugin& plugin) {
    std::printf("index\tname\tlabel\tdisplay\n");
    for (int i = 0; i < plugin.effect().numParams; ++i) {
        std::printf("%d\t%s\t%s\t%s\n", i, plugin.text(effGetParamName, i).c_str(),
                    plugin.text(effGetParamLabel, i).c_str(), plugin.text(effGetParamDisplay, i).c_str());
    }
}

// The script the editor plays, as the host read and checked it, in a file of its own beside
// the image's part (a script given as a pipe can be read only once), there while it lives.
class ScriptCopy {
public:
    ScriptCopy(HostState& host, const Options& options, const std::vector<char>& script) {
        if (options.editorScript.empty()) return;
        path_ = editorImagePart(options) + ".script";
        writeWholeFile(path_, "a copy of the editor script", script);
        host.editorScript = path_;
    }
    ~ScriptCopy() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove(path_, error);
    }
    ScriptCopy(const ScriptCopy&) = delete;
    ScriptCopy& operator=(const ScriptCopy&) = delete;

private:
    std::string path_;
};

// Opens the editor (its kit draws it into the image the test hooks name), lets it idle once
// (its first idle: the page asked, every value shown, the menus built), then as many times as
// asked (the script plays in the first of these), closes it, and checks that the image was
// written. A page the editor refused leaves no image.
void drawEditor(Plugin& plugin, HostState& host, const Options& options, const std::vector<char>& script) {
    if (!(plugin.effect().flags & effFlagsHasEditor)) throw HostError(kExitPlugin, "the plug-in has no editor");
    const ScriptCopy copy(host, options, script);
    const std::string part = editorImagePart(options);
    std::error_code error;
    std::filesystem::remove(part, error);
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    if (plugin.dispatch(effEditOpen, 0, 0, nullptr) == 0) throw HostError(kExitPlugin, "the editor did not open");
    plugin.dispatch(effEditIdle);
    const bool pageAskedRefused = host.pageRefused.has_value();
    for (int i = 0; i < options.editorIdles && !host.pageRefused && !host.scriptFailed; ++i)
        plugin.dispatch(effEditIdle);
    plugin.dispatch(effEditClose);
    if (host.pageRefused || host.scriptFailed) {
        std::filesystem::remove(part, error);
        throw HostError(kExitUsage, pageAskedRefused ? "--editor-page " + std::to_string(*options.editorPage) + ": " +
                                                           *host.pageRefused
                                                     : editorScriptName(options.editorScript) + ", " +
                                                           (host.pageRefused ? *host.pageRefused : *host.scriptFailed));
    }
    if (!std::filesystem::is_regular_file(part, error))
        throw HostError(kExitFile, "the editor wrote no image '" + options.editorPng + "'");
    std::filesystem::rename(part, options.editorPng, error);
    if (error) throw HostError(kExitFile, "cannot write '" + options.editorPng + "'");
    if (rect) std::printf("editor: %d x %d\n", rect->right - rect->left, rect->bottom - rect->top);
}

// The plug-in asked about, or its editor drawn: from the state loaded, if one is given, and its
// state saved at the end (once the editor's script has played), if asked.
void query(const Options& options, const std::vector<char>& script) {
    keepFilesApart(options);
    std::vector<char> state = options.loadChunk.empty() ? std::vector<char>() : readStateFile(options.loadChunk);
    prepareForWriting();
    HostState host;
    host.sampleRate = options.sampleRate.value_or(44100.0);
    host.blockSize = options.blockSize;
    host.log = options.log;
    setTestHooks(host, options);
    Plugin plugin(options.pluginPath, host);
    plugin.open();
    if (!state.empty()) plugin.restoreState(state, options.loadChunk);
    if (options.info) printInfo(plugin);
    if (options.listParams) printParams(plugin);
    if (!options.editorPng.empty()) drawEditor(plugin, host, options, script);
    if (!options.saveChunk.empty()) writeWholeFile(options.saveChunk, "the chunk file", plugin.getChunk());
}

int run(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) return kExitOk;
    // A script that does not parse is refused before anything is loaded.
    const std::vector<char> script =
        options->editorScript.empty() ? std::vector<char>() : readEditorScript(options->editorScript);
    setEnvironment(*options);
    switch (options->mode) {
        case Mode::EditorWindow: {
            HostState host;
            setTestHooks(host, *options);
            return runEditorWindow(*options, host);
        }
        case Mode::Query:
        case Mode::EditorImage:
            query(*options, script);
            break;
        case Mode::Render:
            render(*options);
            break;
    }
    return kExitOk;
}

}  // namespace
}  // namespace qhost

int main(int argc, char** argv) {
    try {
        return qhost::run(argc, argv);
    } catch (const qhost::HostError& e) {
        std::fprintf(stderr, "quarvin-host: error: %s\n", e.what());
        return e.code();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarvin-host: error: %s\n", e.what());
        return 1;
    }
}
