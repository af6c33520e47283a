// A small host of the tests' own: a callback that answers as a 2.4 host, hands out a
// fixed time record and logs what the effect asks of it, and fresh folders per test
// for the effect's preferences and support files.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"

namespace quarvin_test {

struct HostLog {
    std::mutex mutex;
    int updateDisplay = 0;
    int getTime = 0;
    std::vector<std::pair<int, float>> automate;
    vst2::VstTimeInfo time{};
    bool answerTime = true;

    void reset();
};

HostLog& hostLog();

// The callback a host gives VSTPluginMain.
vst2::VstIntPtr hostCallback(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                             void* ptr, float opt);

// A fresh folder under the system's temporary folder, removed with its content when
// the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Sets the environment an instance reads at construction: timer mode, preferences and
// support folders (an empty support path means a fresh empty folder of the caller's).
void setEnvironment(const char* timerMode, const std::string& preferences, const std::string& support);

// One block's MIDI messages (status, data 1, data 2; missing bytes are 0), each at the
// same sample offset, as a host hands them to processEvents.
class MidiBlock {
public:
    explicit MidiBlock(const std::vector<std::vector<int>>& messages, int offset = 0);
    vst2::VstEvents* events() { return reinterpret_cast<vst2::VstEvents*>(storage_.data()); }

private:
    std::vector<vst2::VstMidiEvent> midi_;
    std::vector<char> storage_;
};

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// A folder below `base` whose path has `length` bytes (no '/' at its end), made on disk in
// components of at most 200 bytes; `base` itself when it is not shorter.
std::string folderOfLength(const std::string& base, std::size_t length);

// The factory folder the build lays out (<build>/support).
std::string builtSupportFolder();

// The VST entry of a bundle, loaded as a host loads it (null when it cannot be).
vst2::PluginMainProc bundleMain(const char* path);

// An instance as a host runs one: built through the entry with host (hostCallback, or a
// test's own that answers some requests itself), opened, given 44.1 kHz and a block size
// and switched on; switched off and closed when it goes. get() is null when the entry is
// or gave none.
class HostedInstance {
public:
    HostedInstance(vst2::PluginMainProc main, int blockSize, vst2::HostCallback host = hostCallback);
    ~HostedInstance();
    HostedInstance(const HostedInstance&) = delete;
    HostedInstance& operator=(const HostedInstance&) = delete;
    vst2::AEffect* get() const { return effect_; }
    vst2::VstIntPtr call(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                         void* ptr = nullptr, float opt = 0);

private:
    vst2::AEffect* effect_ = nullptr;
};

// Runs a program (args[0] is its path) with the test's environment and waits for it: its
// exit code, or 128 + the signal that ended it, or -1 when it could not start.
int runProgram(std::vector<std::string> args);

// Runs body in a child process (a host of its own), which exits with body's answer: that
// answer, or 128 + the signal that ended the child, or -1 when it could not start.
int inChild(const std::function<int()>& body);

}  // namespace quarvin_test
