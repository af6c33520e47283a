/*
 * Every override reports itself to the host through trace. trace packs the call name, index, value
 * and opt into a Trace and sends it as an audioMasterVendorSpecific request tagged kTraceTag;
 * sendTrace drops the report when there is no host. The constructor declares two inputs and two
 * outputs, replacing processing, chunk programs and the test id, and installs a TestEditor whose
 * callbacks report the same way. vendorSpecific passes a kCommandTag request carrying a
 * CommandArgs pointer to runCommand. runCommand calls one of the base's host requests and returns
 * its result, so a test can drive effect-to-host traffic through the dispatcher alone.
 */
#include "tests/platform/vst2/test_effect.h"

#include <cstring>

#include "platform/sys/text.h"

namespace vst2test {

namespace {

using namespace vst2;

// Editor that reports each callback through its owner's trace and then, for open and close, lets
// the base do its own part.
class TestEditor : public AEffEditor {
public:
    // The host callback is copied here so that the destructor can report without going through
    // owner.
    explicit TestEditor(TestEffect* owner) : AEffEditor(owner), owner(owner), host(owner->host()) {}
    // The base deletes the editor after the test effect's own part is gone: report
    // through the record, which lives until the base is gone.
    ~TestEditor() override { sendTrace(host, effect->getAeffect(), {"~editor", 0, 0, 0}); }

    // Hands out the address of the rect member, so the pointer the host gets stays valid for as
    // long as the editor lives.
    bool getRect(ERect** r) override {
        owner->trace("editor.getRect");
        *r = &rect;
        return true;
    }
    bool open(void* window) override {
        owner->trace("editor.open");
        AEffEditor::open(window);
        return true;
    }
    void close() override {
        owner->trace("editor.close");
        AEffEditor::close();
    }
    void idle() override { owner->trace("editor.idle"); }
    bool setKnobMode(VstInt32 mode) override {
        owner->trace("editor.setKnobMode", 0, mode);
        return true;
    }
    bool onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override {
        // The modifiers travel in the float opt slot of the trace, because index and value already
        // carry the character and the virtual key.
        owner->trace("editor.keyDown", character, virtualKey, static_cast<float>(modifiers));
        // Only the 'a' key is reported as handled, so a test sees both a true and a false answer
        // from keyDown, while keyUp always answers false.
        return character == 'a';
    }
    bool onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override {
        owner->trace("editor.keyUp", character, virtualKey, static_cast<float>(modifiers));
        return false;
    }

private:
    TestEffect* owner;
    HostCallback host;
    ERect rect{0, 0, 100, 200};
};

}  // namespace

// The base is built with one program and kNumParams parameters. Each setter below sets its flag in
// the AEffect record before the host reads it.
TestEffect::TestEffect(HostCallback master) : AudioEffectX(master, 1, kNumParams) {
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing();
    programsAreChunks();
    setUniqueID(kTestEffectId);
    setEditor(new TestEditor(this));
}

// Runs while the derived part is still alive, so audioMaster and cEffect are still valid for the
// report.
TestEffect::~TestEffect() { trace("~effect"); }

void sendTrace(HostCallback host, AEffect* effect, const Trace& trace) {
    // The callback takes void*, hence the const_cast. The Trace lives only for this call, so a
    // host has to copy whatever it keeps.
    if (host) host(effect, audioMasterVendorSpecific, kTraceTag, 0, const_cast<Trace*>(&trace), 0);
}

void TestEffect::trace(const char* call, VstInt32 index, VstIntPtr value, float opt) {
    // cEffect is the record the host knows the effect by, so the host can match each report to its
    // effect.
    sendTrace(audioMaster, &cEffect, {call, index, value, opt});
}

void TestEffect::open() { trace("open"); }
void TestEffect::close() { trace("close"); }
void TestEffect::suspend() { trace("suspend"); }
void TestEffect::resume() {
    trace("resume");
    // Forwarding lets the base keep its own handling of resume and of the two setters below. The
    // audio-time timer test relies on the base knowing the rate.
    AudioEffectX::resume();
}
void TestEffect::setSampleRate(float rate) {
    trace("setSampleRate", 0, 0, rate);
    AudioEffectX::setSampleRate(rate);
}
void TestEffect::setBlockSize(VstInt32 size) {
    trace("setBlockSize", 0, size);
    AudioEffectX::setBlockSize(size);
}

// With the default parameter of 0.5 the gain is 1.0, and a parameter of 0.3 gives 0.6. Nothing is
// traced here, so the audio path makes no host call.
void TestEffect::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    for (VstInt32 channel = 0; channel < 2; ++channel) {
        const float gain = 2.0f * params[channel];
        for (VstInt32 i = 0; i < frames; ++i) outputs[channel][i] = inputs[channel][i] * gain;
    }
}

float TestEffect::getVu() {
    trace("getVu");
    return 0.5f;
}

void TestEffect::setParameter(VstInt32 index, float value) {
    // An index out of range is ignored here, and getParameter answers -1 for it.
    if (index >= 0 && index < kNumParams) params[index] = value;
}

float TestEffect::getParameter(VstInt32 index) { return index >= 0 && index < kNumParams ? params[index] : -1.0f; }

void TestEffect::getParameterLabel(VstInt32 index, char* label) {
    trace("getParameterLabel", index);
    std::strcpy(label, kParamLabel);
}
void TestEffect::getParameterDisplay(VstInt32 index, char* text) {
    trace("getParameterDisplay", index);
    std::strcpy(text, kParamDisplay);
}
void TestEffect::getParameterName(VstInt32 index, char* text) {
    trace("getParameterName", index);
    std::strcpy(text, kParamNames[index]);
}

VstInt32 TestEffect::getProgram() {
    trace("getProgram");
    return AudioEffectX::getProgram();
}
void TestEffect::setProgram(VstInt32 program) {
    trace("setProgram", 0, program);
    AudioEffectX::setProgram(program);
}
// Only the name's length is reported, and nothing is stored.
void TestEffect::setProgramName(char* name) { trace("setProgramName", 0, static_cast<VstIntPtr>(std::strlen(name))); }
void TestEffect::getProgramName(char* name) {
    trace("getProgramName");
    std::strcpy(name, kProgramName);
}

VstInt32 TestEffect::getChunk(void** data, bool isPreset) {
    trace("getChunk", isPreset ? 1 : 0);
    *data = chunk;
    return kChunkSize;
}
VstInt32 TestEffect::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    trace("setChunk", isPreset ? 1 : 0, byteSize);
    // At most kChunkSize bytes are copied, but the size the host gave is returned as it was: 10
    // bytes copies 4 and returns 10.
    std::memcpy(chunk, data, byteSize < kChunkSize ? byteSize : kChunkSize);
    return byteSize;
}

VstInt32 TestEffect::processEvents(VstEvents* events) {
    trace("processEvents", events->numEvents);
    // The count is atomic because processEvents runs on the audio thread while a test reads it
    // from another.
    eventsSeen += events->numEvents;
    return 1;
}
bool TestEffect::canParameterBeAutomated(VstInt32 index) {
    trace("canParameterBeAutomated", index);
    return true;
}
bool TestEffect::string2parameter(VstInt32 index, char* text) {
    trace("string2parameter", index, static_cast<VstIntPtr>(std::strlen(text)));
    return true;
}
bool TestEffect::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    // index goes in the index slot and category in the value slot. Only index 0 or below gets a
    // name; any higher index answers false.
    trace("getProgramNameIndexed", index, category);
    if (index > 0) return false;
    std::strcpy(text, kProgramName);
    return true;
}
bool TestEffect::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    trace("getInputProperties", index);
    if (index < 0 || index >= 2) return false;
    // The array overload of formatText cuts the text to the label's size, so index 0 gives "In 1"
    // and index 1 gives "In 2".
    qsys::formatText(properties->label, "In %d", index + 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}
bool TestEffect::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    trace("getOutputProperties", index);
    if (index < 0 || index >= 2) return false;
    qsys::formatText(properties->label, "Out %d", index + 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}
VstInt32 TestEffect::getPlugCategory() {
    trace("getPlugCategory");
    return kPlugCategEffect;
}
bool TestEffect::setBypass(bool onOff) {
    trace("setBypass", 0, onOff ? 1 : 0);
    return true;
}
bool TestEffect::getEffectName(char* name) {
    trace("getEffectName");
    std::strcpy(name, kEffectName);
    return true;
}
bool TestEffect::getVendorString(char* text) {
    trace("getVendorString");
    std::strcpy(text, kVendor);
    return true;
}
bool TestEffect::getProductString(char* text) {
    trace("getProductString");
    std::strcpy(text, kProduct);
    return true;
}
VstInt32 TestEffect::getVendorVersion() {
    trace("getVendorVersion");
    return kVendorVersion;
}

VstIntPtr TestEffect::vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) {
    // A command needs both the tag and a non-null argument block; any other vendor-specific call
    // is traced and answers 0. Commands themselves are not traced, so the host only sees the
    // requests they cause.
    if (lArg == kCommandTag && ptrArg) {
        return runCommand(static_cast<Command>(lArg2), static_cast<CommandArgs*>(ptrArg), floatArg);
    }
    trace("vendorSpecific", lArg, lArg2, floatArg);
    return 0;
}

// Each case calls one base request with fields from args and returns that request's answer.
// TimeInfo returns its pointer as an integer, and Automate and MasterIdle return 0.
VstIntPtr TestEffect::runCommand(Command command, CommandArgs* args, float opt) {
    switch (command) {
        case Command::Automate:
            setParameterAutomated(args->a, opt);
            return 0;
        case Command::TimeInfo:
            return reinterpret_cast<VstIntPtr>(getTimeInfo(args->a));
        case Command::UpdateDisplay:
            return updateDisplay();
        case Command::SizeWindow:
            return sizeWindow(args->a, args->b);
        case Command::BeginEdit:
            return beginEdit(args->a);
        case Command::EndEdit:
            return endEdit(args->a);
        case Command::IoChanged:
            return ioChanged();
        case Command::VendorString:
            return getHostVendorString(args->text);
        case Command::ProductString:
            return getHostProductString(args->text);
        case Command::VendorVersion:
            return getHostVendorVersion();
        case Command::CanHostDo:
            return canHostDo(args->text);
        case Command::WantEvents:
            return wantEvents(args->a);
        case Command::MasterVersion:
            return getMasterVersion();
        case Command::CurrentUniqueId:
            return getCurrentUniqueId();
        case Command::MasterIdle:
            masterIdle();
            return 0;
    }
    // A value outside the enum also answers 0.
    return 0;
}

VstInt32 TestEffect::canDo(char* text) {
    trace("canDo");
    // Answers 1 only for "receiveVstMidiEvent" and -1 for any other text.
    return std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1;
}
VstInt32 TestEffect::getTailSize() {
    trace("getTailSize");
    return kTailSize;
}
bool TestEffect::getParameterProperties(VstInt32 index, VstParameterProperties* p) {
    trace("getParameterProperties", index);
    // The array overload of copyText cuts the name to the size of the label field.
    qsys::copyText(p->label, kParamNames[index]);
    return true;
}
VstInt32 TestEffect::startProcess() {
    trace("startProcess");
    return 1;
}
VstInt32 TestEffect::stopProcess() {
    trace("stopProcess");
    return 1;
}
VstInt32 TestEffect::getNumMidiInputChannels() {
    trace("getNumMidiInputChannels");
    return kMidiInputChannels;
}

}  // namespace vst2test

// Entry point the base calls to build the effect for a host. The object is released later through
// effClose, which is why the tests see "~effect" after closing.
vst2::AudioEffect* createEffectInstance(vst2::HostCallback audioMaster) {
    return new vst2test::TestEffect(audioMaster);
}
