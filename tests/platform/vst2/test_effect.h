// A tiny stereo gain effect on the vst2 base, built both as a loadable bundle and into
// the test programs. It tells its host about every virtual call the base routes to it
// (audioMasterVendorSpecific with kTraceTag and a Trace record), so a test host sees
// the routing through the binary interface alone, and it answers a few test commands
// (effVendorSpecific with kCommandTag) that make it call its host.
#pragma once

#include <atomic>

#include "platform/vst2/audioeffectx.h"

namespace vst2test {

using vst2::VstInt32;
using vst2::VstIntPtr;

constexpr VstInt32 kTraceTag = vst2::fourCC('T', 'r', 'c', 'e');
constexpr VstInt32 kCommandTag = vst2::fourCC('T', 'e', 's', 't');
constexpr VstInt32 kTestEffectId = vst2::fourCC('T', 's', 'F', 'x');
constexpr VstInt32 kNumParams = 2;
constexpr VstInt32 kChunkSize = 4;
constexpr VstInt32 kVendorVersion = 1234;
constexpr VstInt32 kTailSize = 100;
constexpr VstInt32 kMidiInputChannels = 16;

// What the effect writes for its texts; some are longer than any host buffer on purpose.
constexpr const char* kProgramName = "A program name of forty characters long!";
constexpr const char* kParamDisplay = "display text far longer than a host buffer";
constexpr const char* kParamLabel = "dB";
constexpr const char* kParamNames[kNumParams] = {"Gain L", "Gain R"};
constexpr const char* kEffectName = "Test Effect";
constexpr const char* kVendor = "Quarvin";
constexpr const char* kProduct =
    "Quarvin Test Effect, a product name that runs on well past the sixty-four bytes a host gives it";

struct Trace {
    const char* call;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// Reports a call to the host, if there is one.
void sendTrace(vst2::HostCallback host, vst2::AEffect* effect, const Trace& trace);

// Calls the effect makes to its host on a test command.
enum class Command : VstIntPtr {
    Automate = 1,  // setParameterAutomated(a, opt)
    TimeInfo,      // getTimeInfo(a)
    UpdateDisplay,
    SizeWindow,  // sizeWindow(a, b)
    BeginEdit,   // beginEdit(a)
    EndEdit,     // endEdit(a)
    IoChanged,
    VendorString,   // getHostVendorString(text)
    ProductString,  // getHostProductString(text)
    VendorVersion,
    CanHostDo,  // canHostDo(text)
    WantEvents,
    MasterVersion,
    CurrentUniqueId,
    MasterIdle,
};

struct CommandArgs {
    VstInt32 a = 0;
    VstInt32 b = 0;
    char* text = nullptr;
};

class TestEffect : public vst2::AudioEffectX {
public:
    explicit TestEffect(vst2::HostCallback master);
    ~TestEffect() override;

    void trace(const char* call, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0);
    vst2::HostCallback host() const { return audioMaster; }

    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    float getVu() override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    VstInt32 getProgram() override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    VstInt32 processEvents(vst2::VstEvents* events) override;
    bool canParameterBeAutomated(VstInt32 index) override;
    bool string2parameter(VstInt32 index, char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getInputProperties(VstInt32 index, vst2::VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, vst2::VstPinProperties* properties) override;
    VstInt32 getPlugCategory() override;
    bool setBypass(bool onOff) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) override;
    VstInt32 canDo(char* text) override;
    VstInt32 getTailSize() override;
    bool getParameterProperties(VstInt32 index, vst2::VstParameterProperties* p) override;
    VstInt32 startProcess() override;
    VstInt32 stopProcess() override;
    VstInt32 getNumMidiInputChannels() override;

    // Events seen by processEvents, counted on the audio thread.
    std::atomic<int> eventsSeen{0};
    unsigned char chunk[kChunkSize] = {1, 2, 3, 4};

private:
    VstIntPtr runCommand(Command command, CommandArgs* args, float opt);

    float params[kNumParams] = {0.5f, 0.5f};
};

}  // namespace vst2test
