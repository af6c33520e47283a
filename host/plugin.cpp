/*
 * Loads a VST2 plug-in from a shared library, checks what its entry point returns, and answers
 * every callback the plug-in makes to the host. The constructor calls the entry with hostCallback
 * while gLoadingHost points at the host, then stores that host in the effect's `user` field so
 * later callbacks find it there. hostCallback passes each request to answer and logs it when
 * asked. The member functions send dispatcher opcodes in fixed orders: open sets rate and block
 * size after effOpen, and resume and suspend mirror each other. process and processEvents mark
 * their thread so the process level answered inside them differs from the UI thread's.
 */
#include "host/plugin.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "host/errors.h"
#include "host/timeline.h"

namespace qhost {

using namespace vst2;

namespace {

// The plug-in may call back from inside VSTPluginMain, before its record exists and
// before we could set its `user` field; those calls are answered from here.
HostState* gLoadingHost = nullptr;

// Text buffers handed to the plug-in: the interface promises at most 64 bytes, plug-ins
// in the wild write more.
constexpr std::size_t kTextBuffer = 512;
// Text read from a pointer the plug-in passes (canDo strings) stops here at the latest.
constexpr std::size_t kMaxCallbackText = 256;
// The largest state chunk getChunk accepts: 256 << 20 bytes, that is 256 MiB.
constexpr VstIntPtr kMaxChunkBytes = VstIntPtr{256} << 20;

// Answers to audioMasterGetCurrentProcessLevel: user outside the render's calls, realtime or
// offline inside them, by host.realtime.
constexpr VstIntPtr kProcessLevelUser = 1;
constexpr VstIntPtr kProcessLevelRealtime = 2;
constexpr VstIntPtr kProcessLevelOffline = 4;

// Whether this thread is inside the render's effProcessEvents / processReplacing calls: a
// real-time render runs them on a thread of its own while the UI thread calls the editor.
thread_local bool tProcessing = false;

// What this host really does: it sends events and time information and calls
// start/stop process. It has no window, receives no events, offers no offline interface.
constexpr const char* kHostCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "startStopProcess"};

// One entry of the table that names callback opcodes in the log lines.
struct OpcodeName {
    VstInt32 opcode;
    const char* name;
};

// Searched front to back by hostOpcodeName; an opcode missing here is logged as "unknown".
constexpr OpcodeName kHostOpcodeNames[] = {
    {audioMasterAutomate, "Automate"},
    {audioMasterVersion, "Version"},
    {audioMasterCurrentId, "CurrentId"},
    {audioMasterIdle, "Idle"},
    {audioMasterPinConnected, "PinConnected"},
    {audioMasterWantMidi, "WantMidi"},
    {audioMasterGetTime, "GetTime"},
    {audioMasterProcessEvents, "ProcessEvents"},
    {audioMasterSetTime, "SetTime"},
    {audioMasterTempoAt, "TempoAt"},
    {audioMasterGetNumAutomatableParameters, "GetNumAutomatableParameters"},
    {audioMasterGetParameterQuantization, "GetParameterQuantization"},
    {audioMasterIOChanged, "IOChanged"},
    {audioMasterNeedIdle, "NeedIdle"},
    {audioMasterSizeWindow, "SizeWindow"},
    {audioMasterGetSampleRate, "GetSampleRate"},
    {audioMasterGetBlockSize, "GetBlockSize"},
    {audioMasterGetInputLatency, "GetInputLatency"},
    {audioMasterGetOutputLatency, "GetOutputLatency"},
    {audioMasterGetPreviousPlug, "GetPreviousPlug"},
    {audioMasterGetNextPlug, "GetNextPlug"},
    {audioMasterWillReplaceOrAccumulate, "WillReplaceOrAccumulate"},
    {audioMasterGetCurrentProcessLevel, "GetCurrentProcessLevel"},
    {audioMasterGetAutomationState, "GetAutomationState"},
    {audioMasterOfflineStart, "OfflineStart"},
    {audioMasterOfflineRead, "OfflineRead"},
    {audioMasterOfflineWrite, "OfflineWrite"},
    {audioMasterOfflineGetCurrentPass, "OfflineGetCurrentPass"},
    {audioMasterOfflineGetCurrentMetaPass, "OfflineGetCurrentMetaPass"},
    {audioMasterSetOutputSampleRate, "SetOutputSampleRate"},
    {audioMasterGetOutputSpeakerArrangement, "GetOutputSpeakerArrangement"},
    {audioMasterGetVendorString, "GetVendorString"},
    {audioMasterGetProductString, "GetProductString"},
    {audioMasterGetVendorVersion, "GetVendorVersion"},
    {audioMasterVendorSpecific, "VendorSpecific"},
    {audioMasterSetIcon, "SetIcon"},
    {audioMasterCanDo, "CanDo"},
    {audioMasterGetLanguage, "GetLanguage"},
    {audioMasterOpenWindow, "OpenWindow"},
    {audioMasterCloseWindow, "CloseWindow"},
    {audioMasterGetDirectory, "GetDirectory"},
    {audioMasterUpdateDisplay, "UpdateDisplay"},
    {audioMasterBeginEdit, "BeginEdit"},
    {audioMasterEndEdit, "EndEdit"},
    {audioMasterOpenFileSelector, "OpenFileSelector"},
    {audioMasterCloseFileSelector, "CloseFileSelector"},
};

const char* hostOpcodeName(VstInt32 opcode) {
    for (const auto& entry : kHostOpcodeNames)
        if (entry.opcode == opcode) return entry.name;
    return "unknown";
}

// Text from a pointer the plug-in hands us, never read past kMaxCallbackText bytes.
std::string boundedText(const void* ptr) {
    if (!ptr) return {};
    const char* text = static_cast<const char*>(ptr);
    return std::string(text, strnlen(text, kMaxCallbackText));
}

// Copies `text` into a buffer of `size` bytes, cut to size - 1 bytes and always terminated: a
// 70-byte text into 64 bytes keeps 63 and the '\0'. `size` must be at least 1. Answers 0 for a
// null buffer, 1 otherwise.
VstIntPtr writeText(void* ptr, std::size_t size, const char* text) {
    if (!ptr) return 0;
    char* out = static_cast<char*>(ptr);
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    return 1;
}

// A test hook the plug-in asks for, written into its buffer of `size` bytes when it is set
// and fits (a path is never cut).
VstIntPtr answerTestHook(const HostState& host, VstIntPtr hook, void* ptr, float size) {
    // Stays null for a hook number outside the four cases, which then answers 0.
    const std::optional<std::string>* value = nullptr;
    switch (static_cast<TestHook>(hook)) {
        case TestHook::editorPng:
            value = &host.editorPng;
            break;
        case TestHook::editorScript:
            value = &host.editorScript;
            break;
        case TestHook::fileSelectorAnswer:
            value = &host.fileSelectorAnswer;
            break;
        case TestHook::editorPage:
            value = &host.editorPage;
            break;
    }
    // `size` comes in the callback's float argument. The value and its terminator must fit whole:
    // a 20-byte path needs a size of 21 or more. A NaN size fails `size >= 1.f` too.
    if (!value || !*value || !ptr || !(size >= 1.f) || (*value)->size() + 1 > static_cast<std::size_t>(size)) return 0;
    std::memcpy(ptr, (*value)->c_str(), (*value)->size() + 1);
    // kTestHookIndex tells the plug-in the hook was set and written; 0 means it was not.
    return kTestHookIndex;
}

// A report of the editor drawn for the test hooks: a text of at most kTestHookSize bytes.
VstIntPtr takeTestReport(HostState& host, VstIntPtr report, const void* ptr) {
    if (!ptr) return 0;
    const char* bytes = static_cast<const char*>(ptr);
    // At most kTestHookSize - 1 bytes are read, so an unterminated report never reads past that.
    const std::string text = printable(std::string(bytes, strnlen(bytes, kTestHookSize - 1)));
    switch (static_cast<TestReport>(report)) {
        case TestReport::pageRefused:
            // Only the first refused page and the first script failure are kept; later ones are
            // acknowledged and dropped.
            if (!host.pageRefused) host.pageRefused = text;
            return 1;
        case TestReport::scriptFailed:
            if (!host.scriptFailed) host.scriptFailed = text;
            return 1;
        case TestReport::menuOpened:
            if (host.log) std::fprintf(stderr, "editor menu %s\n", text.c_str());
            return 1;
    }
    // An unknown report number is answered 0.
    return 0;
}

// Computes the reply to one callback. Besides test reports and the per-thread time record it
// changes no state.
VstIntPtr answer(HostState& host, AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                 float opt) {
    switch (opcode) {
        case audioMasterVendorSpecific:
            // Only the two test indices are answered; any other vendor-specific call gets 0.
            if (index == kTestReportIndex) return takeTestReport(host, value, ptr);
            return index == kTestHookIndex ? answerTestHook(host, value, ptr, opt) : 0;
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetTime: {
            // The fields the plug-in asks for, in a record of the asking thread's own that
            // holds until its next request.
            thread_local VstTimeInfo asked{};
            asked = fieldsAsked(host.time, value);
            return reinterpret_cast<VstIntPtr>(&asked);
        }
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterUpdateDisplay:
        case audioMasterSizeWindow:  // nothing to resize: accepted
        case audioMasterWantMidi:
        case audioMasterIdle:
            // Accepted with 1; nothing is done for them.
            return 1;
        case audioMasterGetVendorString:
            return writeText(ptr, kVstMaxVendorStrLen, kHostVendor);
        case audioMasterGetProductString:
            return writeText(ptr, kVstMaxProductStrLen, kHostProduct);
        case audioMasterGetVendorVersion:
            return kHostVendorVersion;
        case audioMasterCanDo: {
            // An exact match against kHostCanDo answers 1; any other text, or a null pointer (read
            // as empty), answers 0.
            const std::string asked = boundedText(ptr);
            for (const char* can : kHostCanDo)
                if (asked == can) return 1;
            return 0;
        }
        case audioMasterGetSampleRate:
            // The rate is truncated to an integer: 44100.0 answers 44100, 22050.5 answers 22050.
            return static_cast<VstIntPtr>(host.sampleRate);
        case audioMasterGetBlockSize:
            return host.blockSize;
        case audioMasterCurrentId:
            // The unique ID of the asking effect, or 0 when the call comes without one.
            return effect ? effect->uniqueID : 0;
        case audioMasterGetCurrentProcessLevel:
            // The flag is per thread, so the editor's UI thread asking during a real-time render
            // still hears user level.
            if (!tProcessing) return kProcessLevelUser;
            return host.realtime ? kProcessLevelRealtime : kProcessLevelOffline;
        default:
            return 0;  // audioMasterAutomate included: only logged
    }
}

// Finds the host through the effect's `user` field, else through gLoadingHost for calls made while
// the entry point runs or without an effect. With neither, it answers 0 and logs nothing.
VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    HostState* host = effect && effect->user ? static_cast<HostState*>(effect->user) : gLoadingHost;
    if (!host) return 0;
    const VstIntPtr result = answer(*host, effect, opcode, index, value, ptr, opt);
    if (host->log) {
        // Logged after answering so the line shows the result; canDo text is printed, any other
        // pointer only as an address.
        std::fprintf(stderr, "callback %s(%d): index %d, value %" PRIdPTR ", ", hostOpcodeName(opcode), opcode, index,
                     value);
        if (opcode == audioMasterCanDo)
            std::fprintf(stderr, "\"%s\"", printable(boundedText(ptr)).c_str());
        else
            std::fprintf(stderr, "ptr %p", ptr);
        std::fprintf(stderr, ", opt %g -> %" PRIdPTR "\n", static_cast<double>(opt), result);
    }
    return result;
}

// Every structural failure of the library is a kExitPlugin error naming the path.
[[noreturn]] void notAPlugin(const std::string& path, const std::string& why) {
    throw HostError(kExitPlugin, "'" + path + "' is not a VST2 plug-in: " + why);
}

}  // namespace

// A missing file is a kExitFile error; anything wrong after that, down to the entry's result, is a
// kExitPlugin error.
Plugin::Plugin(const std::string& path, HostState& host) : host_(host) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw HostError(kExitFile, "plug-in file '" + path + "' not found");
    if (!S_ISREG(info.st_mode)) notAPlugin(path, "not a file");

    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's text
    // rather than during a render; RTLD_LOCAL keeps the plug-in's symbols out of later lookups.
    module_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        const char* why = ::dlerror();
        throw HostError(kExitPlugin, "cannot load '" + path + "': " + (why ? why : "unknown error"));
    }
    try {
        auto entry = reinterpret_cast<PluginMainProc>(::dlsym(module_, kPluginMainName));
        if (!entry) notAPlugin(path, std::string("no ") + kPluginMainName + " entry");
        // Set before the entry runs so callbacks made from inside it reach this host.
        gLoadingHost = &host_;
        effect_ = entry(hostCallback);
        if (!effect_) notAPlugin(path, std::string(kPluginMainName) + " returned no effect");
        if (effect_->magic != kEffectMagic) {
            char magic[16];
            std::snprintf(magic, sizeof magic, "0x%08" PRIx32, static_cast<std::uint32_t>(effect_->magic));
            effect_ = nullptr;
            notAPlugin(path, std::string("wrong magic ") + magic);
        }
        if (!effect_->dispatcher) {
            effect_ = nullptr;
            notAPlugin(path, "no dispatcher");
        }
        // From here on callbacks find this host through the effect, not through gLoadingHost.
        effect_->user = &host_;
    } catch (...) {
        ::dlclose(module_);
        throw;
    }
}

Plugin::~Plugin() {
    // effClose is also how the plug-in frees its effect: sent even when effOpen was not.
    if (effect_) dispatch(effClose);
    ::dlclose(module_);
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// effOpen comes first; the rate travels in the float argument and the block size in `value`.
void Plugin::open() {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(host_.sampleRate));
    dispatch(effSetBlockSize, 0, host_.blockSize);
}

// Mains are switched on before processing starts; suspend stops processing before switching them
// off.
void Plugin::resume() {
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
}

void Plugin::suspend() {
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
}

// The buffer starts zeroed and its last byte is forced to '\0', so a plug-in that writes past the
// promised 64 bytes, within 512, or leaves no terminator still yields a bounded string.
std::string Plugin::text(VstInt32 opcode, VstInt32 index) {
    char buffer[kTextBuffer] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[kTextBuffer - 1] = '\0';
    return printable(buffer);
}

// The plug-in keeps the memory it points `data` at; its bytes are copied out. A size of zero or
// less, a null pointer, or more than kMaxChunkBytes throws.
std::vector<char> Plugin::getChunk() {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) throw HostError(kExitPlugin, "the plug-in gave no state chunk");
    if (size > kMaxChunkBytes) throw HostError(kExitPlugin, "the plug-in's state chunk is implausibly large");
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

// Turns getChunk's HostError into nullopt, for plug-ins that give no chunk.
std::optional<std::vector<char>> Plugin::chunkIfAny() {
    try {
        return getChunk();
    } catch (const HostError&) {
        return std::nullopt;
    }
}

// `value` carries the byte count and `ptr` the bytes, which the plug-in receives writable.
VstIntPtr Plugin::setChunk(std::vector<char>& bytes) {
    return dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
}

// Refusal is judged by the state, not by the answer: it throws only when chunks exist both before
// and after, are equal, and the loaded bytes differ from the one before. Loading bytes equal to
// the current state, or a plug-in without chunks, never throws.
void Plugin::restoreState(std::vector<char>& bytes, const std::string& path) {
    const auto before = chunkIfAny();
    const VstIntPtr answer = setChunk(bytes);
    const auto after = chunkIfAny();
    if (before && after && *after == *before && bytes != *before) {
        throw HostError(kExitFile, "the plug-in refused the state in the chunk file '" + path + "' (" +
                                       std::to_string(bytes.size()) + " bytes): it answered " + std::to_string(answer) +
                                       " and its state did not change");
    }
}

// Both the flag and the function pointer must be present.
void Plugin::requireReplacing() const {
    if (!(effect_->flags & effFlagsCanReplacing) || !effect_->processReplacing)
        throw HostError(kExitPlugin, "the plug-in does not offer processReplacing");
}

bool Plugin::canDo(const std::string& what) {
    // Copied because effCanDo takes a writable pointer; only an answer of exactly 1 counts as yes.
    std::string text = what;
    return dispatch(effCanDo, 0, 0, text.data()) == 1;
}

void Plugin::setParameter(int index, float value) {
    // A plug-in without setParameter ignores the value.
    if (effect_->setParameter) effect_->setParameter(effect_, index, value);
}

void Plugin::processEvents(VstEvents* events) {
    // Marked around the call so process-level callbacks made from inside it answer realtime or
    // offline.
    tProcessing = true;
    dispatch(effProcessEvents, 0, 0, events);
    tProcessing = false;
}

void Plugin::process(float** inputs, float** outputs, int frames) {
    // The same mark as in processEvents, around the audio call.
    tProcessing = true;
    effect_->processReplacing(effect_, inputs, outputs, frames);
    tProcessing = false;
}

}  // namespace qhost
