/*
 * Hosts a plug-in bundle in the test process. The constructor loads it and opens the effect, open
 * puts the editor in a fresh parent window, and xdo drives xdotool at window coordinates. One
 * process-wide log, filled by the host callback under its mutex, keeps the automation and the
 * begin and end edits; every HostedEditor shares it, so tests read or clear it statically.
 */
#include "tests/platform/gui/window/hosted_editor.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace wintest {

namespace {

struct Log {
    std::mutex mutex;
    std::vector<std::pair<int, float>> automation;
    std::vector<std::pair<int, int>> edits;
};
// A function-local static, built at first use.
Log& log() {
    static Log l;
    return l;
}

// Answers the version query, logs automation as (index, value) and edits as (index, +1 for begin
// or -1 for end), and returns 0 for everything else.
vst2::VstIntPtr hostCallback(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr, void*,
                             float opt) {
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode == vst2::audioMasterAutomate) {
        std::lock_guard<std::mutex> lock(log().mutex);
        log().automation.emplace_back(index, opt);
    }
    if (opcode == vst2::audioMasterBeginEdit || opcode == vst2::audioMasterEndEdit) {
        std::lock_guard<std::mutex> lock(log().mutex);
        log().edits.emplace_back(index, opcode == vst2::audioMasterBeginEdit ? 1 : -1);
    }
    return 0;
}

}  // namespace

HostedEditor::HostedEditor(XvfbSession& x, const char* bundle) : x_(x) {
    // RTLD_LOCAL keeps the bundle's symbols out of the global namespace.
    module_ = dlopen(bundle, RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        error_ = dlerror();
        return;
    }
    auto entry = reinterpret_cast<vst2::PluginMainProc>(dlsym(module_, "VSTPluginMain"));
    // A missing entry point or a null effect leaves effect_ null, and the destructor then skips
    // the close calls.
    effect_ = entry ? entry(hostCallback) : nullptr;
    if (!effect_) {
        error_ = "no effect from VSTPluginMain";
        return;
    }
    call(vst2::effOpen);
    // Drops whatever the plug-in reported while opening.
    clearAutomation();
}

HostedEditor::~HostedEditor() {
    if (effect_) {
        // The editor closes before the effect, and the module is unloaded only after both.
        call(vst2::effEditClose);
        call(vst2::effClose);
    }
    if (module_) dlclose(module_);
}

vst2::VstIntPtr HostedEditor::call(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                   float opt) {
    // Needs a non-null effect_, so it is only for a bundle that loaded.
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

vst2::VstIntPtr HostedEditor::open(int width, int height) {
    parent_ = x_.makeParent(kParentX, kParentY, width, height, kParentColour);
    return call(vst2::effEditOpen, 0, reinterpret_cast<vst2::VstIntPtr>(x_.display()),
                reinterpret_cast<void*>(parent_));
}

int HostedEditor::xdo(const std::string& command) {
    std::vector<std::string> args;
    std::size_t start = 0;
    // Splits at single spaces and drops the empty words that runs of spaces leave. "@120,60"
    // becomes two arguments, 160 and 90, with the parent's place added.
    while (start < command.size()) {
        std::size_t end = command.find(' ', start);
        if (end == std::string::npos) end = command.size();
        std::string word = command.substr(start, end - start);
        if (word.size() > 1 && word[0] == '@') {
            const std::size_t comma = word.find(',');
            args.push_back(std::to_string(kParentX + std::stoi(word.substr(1, comma - 1))));
            args.push_back(std::to_string(kParentY + std::stoi(word.substr(comma + 1))));
        } else if (!word.empty()) {
            args.push_back(word);
        }
        start = end + 1;
    }
    return x_.xdotool(args);
}

std::string HostedEditor::programName() {
    // Zeroed and larger than the name limit, so a name written to the limit still ends in a
    // terminator.
    char name[vst2::kVstMaxProgNameLen + 8] = {};
    call(vst2::effGetProgramName, 0, 0, name);
    return name;
}

// A copy taken under the lock.
std::vector<std::pair<int, float>> HostedEditor::automation() {
    std::lock_guard<std::mutex> lock(log().mutex);
    return log().automation;
}

void HostedEditor::clearAutomation() {
    std::lock_guard<std::mutex> lock(log().mutex);
    log().automation.clear();
    // The edits are cleared too.
    log().edits.clear();
}

std::vector<std::pair<int, int>> HostedEditor::edits() {
    std::lock_guard<std::mutex> lock(log().mutex);
    return log().edits;
}

}  // namespace wintest
