// Base classes of a VST 2.4 effect: the object behind an AEffect record, the default
// routing of the host's dispatcher opcodes to virtual calls, and the calls an effect
// makes back to its host. The names follow the classic plug-in API so that effect code
// reads as it does on every other platform.
//
// Threads: the host calls processReplacing and processEvents on its audio thread, the
// rest of the dispatcher on its UI thread. The dispatcher takes the effect's UI lock
// (uiLock) around every opcode except the audio-thread ones (effProcessEvents,
// effStartProcess, effStopProcess, effSetProcessPrecision), so that the effect's idle
// timer, which takes the same lock, never overlaps a UI call. setParameter and
// getParameter take no lock: hosts call them from either thread.
#pragma once

#include <atomic>

#include "platform/sys/idle_timer.h"
#include "platform/vst2/vst2_abi.h"

namespace vst2 {

class AudioEffect;

// The editor object an effect owns through its `editor` member; the effect's base
// deletes it. Windows and drawing come with the widget kit.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr) {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    // After an open: whether the editor shows itself where the host asked. An editor whose
    // parent names no window it can open in says no; effEditOpen then closes it again and
    // answers 0.
    virtual bool showsInParent() const { return true; }
    virtual void idle() {}
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }
    virtual bool onKeyDown(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifiers*/) { return false; }
    virtual bool onKeyUp(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifiers*/) { return false; }

    AudioEffect* getEffect() { return effect; }

    // The host's X11 connection (a Display*) when it gives one with effEditOpen (Ardour
    // does, in `value`), else null; set just before open.
    void setHostDisplay(void* display) { hostDisplay = display; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    void* hostDisplay = nullptr;
};

class AudioEffect {
public:
    AudioEffect(HostCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();  // deletes the editor

    // The record the host holds; its `object` points back here.
    AEffect* getAeffect() { return &cEffect; }

    // Dispatcher: routes the standard opcodes to the virtual calls below.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // Life and processing.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float sampleRate) { this->sampleRate = sampleRate; }
    virtual void setBlockSize(VstInt32 blockSize) { this->blockSize = blockSize; }
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, VstInt32 /*sampleFrames*/) {}
    virtual float getVu() { return 0; }

    // Parameters.
    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
    virtual float getParameter(VstInt32 /*index*/) { return 0; }
    virtual void setParameterAutomated(VstInt32 index, float value);
    virtual void getParameterLabel(VstInt32 /*index*/, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32 /*index*/, char* text) { *text = 0; }

    // Programs and chunks.
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual VstInt32 getChunk(void** data, bool /*isPreset*/ = false) {
        *data = nullptr;
        return 0;
    }
    virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/ = false) { return 0; }

    // Set-up calls an effect makes in its constructor.
    virtual void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    virtual void canProcessReplacing(bool state = true);
    virtual void canDoubleReplacing(bool state = true);
    virtual void programsAreChunks(bool state = true);
    virtual void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() { return editor; }

    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // Host calls.
    virtual VstInt32 getMasterVersion();
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();
    bool hasHost() const { return audioMaster != nullptr; }
    // A vendor-specific request to the host (0 without a host).
    VstIntPtr hostVendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // The effect's UI lock and idle timer (see the note at the top of this file).
    qsys::UiLock& uiLock() { return uiLock_; }
    const qsys::UiLock& uiLock() const { return uiLock_; }
    qsys::IdleTimer& idleTimer() { return idleTimer_; }

protected:
    HostCallback audioMaster;
    AEffEditor* editor = nullptr;
    // Set from the UI thread, read by the audio entry (the audio-time idle timer's clock).
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<VstInt32> blockSize{1024};
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect{};

private:
    qsys::UiLock uiLock_;
    qsys::IdleTimer idleTimer_;
};

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(HostCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Plug-in -> host.
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
    virtual bool updateDisplay();
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    virtual bool ioChanged();
    virtual bool getHostVendorString(char* text);   // at least kVstMaxVendorStrLen bytes
    virtual bool getHostProductString(char* text);  // at least kVstMaxProductStrLen bytes
    virtual VstInt32 getHostVendorVersion();
    virtual VstInt32 canHostDo(char* text);
    virtual bool wantEvents(VstInt32 filter = 1);  // asks for MIDI; resume() calls it
    void resume() override;

    // Host -> plug-in, beyond AudioEffect.
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
    virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }
    virtual bool setBypass(bool /*onOff*/) { return false; }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 /*lArg*/, VstIntPtr /*lArg2*/, void* /*ptrArg*/, float /*floatArg*/) {
        return 0;
    }
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    virtual VstInt32 getTailSize() { return 0; }
    virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* /*p*/) { return false; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }
};

}  // namespace vst2

// Each plug-in defines this; the entry point calls it to build the effect.
vst2::AudioEffect* createEffectInstance(vst2::HostCallback audioMaster);

// Defines the bundle's one exported symbol, `VSTPluginMain`, in the plug-in's module.
#define QUARVIN_VST2_ENTRY()                                                                                    \
    extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback master) { \
        return vst2::pluginMain(master);                                                                        \
    }

namespace vst2 {
// Hands a stereo block's input to its output unchanged, as a switched-off effect does:
// a missing right input takes the left one, a missing input is silence, a missing output
// is skipped; the buffers may be the same. No allocation, no system call.
void passInput(float* inL, float* inR, float* outL, float* outR, VstInt32 n);

// Builds the effect and hands back its record; nullptr when there is no host callback.
// Hosts that answer 0 to the version request are served all the same.
AEffect* pluginMain(HostCallback audioMaster);
}  // namespace vst2
