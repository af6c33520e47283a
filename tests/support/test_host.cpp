/*
 * The test host's workings: one process-wide HostLog that the callback fills under its mutex and
 * that tests read or reset, helpers for folders and files, a MIDI block laid out as a VstEvents
 * list, and the loading and driving of an effect through its dispatcher. HostedInstance keeps a
 * fixed order, with open, sample rate, block size and switch-on when built, and switch-off then
 * close when it goes. runProgram and inChild wait for a child process and turn how it ended into
 * one int.
 */
#include "tests/support/test_host.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace quarvin_test {

// Zeroes the time record first, so the song position is 0, and then marks only tempo, song
// position and time signature as valid.
void HostLog::reset() {
    std::lock_guard<std::mutex> guard(mutex);
    updateDisplay = 0;
    getTime = 0;
    automate.clear();
    time = {};
    time.sampleRate = 44100.0;
    time.tempo = 120.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid;
    answerTime = true;
}

// A function-local static: one log for the whole process, built on first use.
HostLog& hostLog() {
    static HostLog log;
    return log;
}

// The lock is held for the whole switch, so a test reading the counters under the same mutex never
// sees a half-made entry. The time answer is the address of the static log's own record, and 0
// while answerTime is false.
vst2::VstIntPtr hostCallback(vst2::AEffect* /*effect*/, vst2::VstInt32 opcode, vst2::VstInt32 index,
                             vst2::VstIntPtr /*value*/, void* /*ptr*/, float opt) {
    HostLog& log = hostLog();
    std::lock_guard<std::mutex> guard(log.mutex);
    switch (opcode) {
        case vst2::audioMasterVersion:
            return 2400;
        case vst2::audioMasterGetTime:
            ++log.getTime;
            return log.answerTime ? reinterpret_cast<vst2::VstIntPtr>(&log.time) : 0;
        case vst2::audioMasterUpdateDisplay:
            ++log.updateDisplay;
            return 1;
        case vst2::audioMasterAutomate:
            log.automate.emplace_back(index, opt);
            return 0;
        default:
            return 0;
    }
}

TempFolder::TempFolder() {
    // mkdtemp fills in the XXXXXX in place; when it fails path_ stays empty and the destructor
    // removes nothing.
    char pattern[] = "/tmp/quarvin-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "";
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void setEnvironment(const char* timerMode, const std::string& preferences, const std::string& support) {
    setenv("QUARVIN_TIMER", timerMode, 1);
    setenv("QUARVIN_PREFERENCES_DIR", preferences.c_str(), 1);
    setenv("QUARVIN_SUPPORT_DIR", support.c_str(), 1);
}

MidiBlock::MidiBlock(const std::vector<std::vector<int>>& messages, int offset)
    : midi_(messages.size()), storage_(sizeof(vst2::VstEvents) + messages.size() * sizeof(vst2::VstEvent*)) {
    vst2::VstEvents* list = events();
    list->numEvents = static_cast<int>(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        midi_[i] = {};
        midi_[i].type = vst2::kVstMidiType;
        midi_[i].byteSize = sizeof(vst2::VstMidiEvent);
        midi_[i].deltaFrames = offset;
        // Only the first three bytes are copied; missing ones stay 0 from the value-initialisation
        // above.
        for (std::size_t b = 0; b < 3 && b < messages[i].size(); ++b)
            midi_[i].midiData[b] = static_cast<char>(messages[i][b]);
        list->events[i] = reinterpret_cast<vst2::VstEvent*>(&midi_[i]);
    }
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
}

// With base "/tmp/x" (6 bytes) and length 10, the rest is 4, giving "/tmp/x/ddd". With length 8
// the rest is 2, below 3, so "dd" is appended to the last component ("/tmp/xdd") and the path
// never ends in '/'.
std::string folderOfLength(const std::string& base, std::size_t length) {
    std::string folder = base;
    while (folder.size() < length) {
        const std::size_t rest = length - folder.size();
        folder += rest < 3 ? std::string(rest, 'd') : "/" + std::string(std::min<std::size_t>(200, rest - 1), 'd');
    }
    std::filesystem::create_directories(folder);
    return folder;
}

std::string builtSupportFolder() {
    // QUARVIN_BUILD_DIR, when set, wins over the folder compiled in.
    const char* build = std::getenv("QUARVIN_BUILD_DIR");
    return std::string(build ? build : QUARVIN_TEST_BUILD_DIR) + "/support";
}

vst2::PluginMainProc bundleMain(const char* path) {
    // The handle is never closed, so the returned entry stays callable for the rest of the
    // process.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<vst2::PluginMainProc>(dlsym(handle, vst2::kPluginMainName)) : nullptr;
}

HostedInstance::HostedInstance(vst2::PluginMainProc main, int blockSize, vst2::HostCallback host) {
    if (main) effect_ = main(host);
    if (!effect_) return;
    call(vst2::effOpen);
    call(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    call(vst2::effSetBlockSize, 0, blockSize);
    call(vst2::effMainsChanged, 0, 1);
}

HostedInstance::~HostedInstance() {
    if (!effect_) return;
    call(vst2::effMainsChanged, 0, 0);
    call(vst2::effClose);
}

// effect_ is dereferenced unchecked, so callers test get() first.
vst2::VstIntPtr HostedInstance::call(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                     float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

int runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // An empty args leaves only the null terminator. The path is used as given, with no PATH
    // search, and the current environ passes setEnvironment's variables on.
    if (argv.size() < 2 || posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int inChild(const std::function<int()>& body) {
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) std::exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quarvin_test
