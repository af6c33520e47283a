// A VST2 plug-in loaded from its module, and this host's answers to its callbacks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"

namespace qhost {

// What the host callback answers from: the settings of the render and the time
// information of the current block.
struct HostState {
    double sampleRate = 44100.0;
    int blockSize = 512;
    vst2::VstTimeInfo time{};
    bool log = false;
    // The render plays in real time (--editor): its calls are of the real-time level.
    bool realtime = false;
    // The test hooks handed to a plug-in that asks (platform/vst2/test_hooks.h); a hook
    // that is not set is not answered.
    std::optional<std::string> editorPng;
    std::optional<std::string> editorScript;
    std::optional<std::string> fileSelectorAnswer;
    std::optional<std::string> editorPage;
    // What the editor drawn for these hooks reported: the first page it refused, the first
    // line of its script it could not play (with `log`, each pop-up menu's entries are
    // printed on stderr as it opens).
    std::optional<std::string> pageRefused;
    std::optional<std::string> scriptFailed;
};

inline constexpr const char* kHostVendor = "Quarvin Tools";
inline constexpr const char* kHostProduct = "quarvin-host";
inline constexpr vst2::VstIntPtr kHostVendorVersion = 100;  // 0.1.0

class Plugin {
public:
    // Loads the module and builds the effect; throws HostError (kExitFile for a missing
    // file, kExitPlugin for anything that is not a VST2 plug-in). One plug-in per process:
    // callbacks made before the effect exists are answered from this `host`.
    Plugin(const std::string& path, HostState& host);
    ~Plugin();  // effClose, then unloads the module
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const vst2::AEffect& effect() const { return *effect_; }
    vst2::VstIntPtr dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f);

    // The host's calls in the order real hosts make them.
    void open();     // effOpen, effSetSampleRate, effSetBlockSize
    void resume();   // effMainsChanged 1, effStartProcess
    void suspend();  // effStopProcess, effMainsChanged 0

    // A text answer (names, labels, value texts), read from a zeroed buffer far larger
    // than the interface's limits and always terminated; unprintable bytes become '?'.
    std::string text(vst2::VstInt32 opcode, vst2::VstInt32 index = 0);

    std::vector<char> getChunk();                        // throws HostError(kExitPlugin) when the plug-in gives none
    std::optional<std::vector<char>> chunkIfAny();       // the same, nothing when it gives none
    vst2::VstIntPtr setChunk(std::vector<char>& bytes);  // the plug-in's answer
    // A saved state restored (read from the chunk file `path`). A plug-in that refuses it tells
    // so with its answer (which hosts cannot read the same way for every plug-in) and by keeping
    // the state it had: a state that did not change, when the bytes were not that state, is a
    // refusal, and throws HostError(kExitFile).
    void restoreState(std::vector<char>& bytes, const std::string& path);

    void requireReplacing() const;        // throws HostError(kExitPlugin) when it cannot render
    bool canDo(const std::string& what);  // the plug-in answers 1 to effCanDo
    void setParameter(int index, float value);
    void processEvents(vst2::VstEvents* events);
    void process(float** inputs, float** outputs, int frames);

private:
    void* module_ = nullptr;
    vst2::AEffect* effect_ = nullptr;
    HostState& host_;
};

}  // namespace qhost
