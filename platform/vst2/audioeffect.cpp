#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "platform/vst2/audioeffectx.h"
#include "platform/vst2/host_text.h"

namespace vst2 {

namespace {

AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// The opcodes a host sends from its audio thread: they must never wait for the UI lock.
bool isAudioThreadOpcode(VstInt32 opcode) {
    switch (opcode) {
        case effProcessEvents:
        case effStartProcess:
        case effStopProcess:
        case effSetProcessPrecision:
            return true;
        default:
            return false;
    }
}

VstIntPtr dispatcherProc(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    AudioEffect* effect = effectOf(e);
    if (!effect) return 0;
    if (isAudioThreadOpcode(opcode)) return effect->dispatcher(opcode, index, value, ptr, opt);

    std::unique_lock<qsys::UiLock> guard(effect->uiLock());
    const VstIntPtr result = effect->dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effClose) {
        // The lock lives in the object: let go of it before the object goes. The
        // destructor stops the idle timer, which waits for a tick in progress; that tick
        // may be waiting for this very lock.
        guard.unlock();
        delete effect;
    }
    return result;
}

// Hosts of the 2.4 interface use processReplacing; a host still calling the old
// accumulating entry gets the effect's part of the mix as silence: its buffers stay as
// they are, since rendering in place would overwrite what the host has summed so far.
void processProc(AEffect* /*e*/, float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}

void processReplacingProc(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    AudioEffect* effect = effectOf(e);
    if (!effect) return;
    effect->idleTimer().advanceAudio(sampleFrames, effect->getSampleRate());
    effect->processReplacing(inputs, outputs, sampleFrames);
}

void processDoubleReplacingProc(AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames) {
    AudioEffect* effect = effectOf(e);
    if (!effect) return;
    if (!(e->flags & effFlagsCanDoubleReplacing)) {
        // The effect never offered double precision: answer silence, not stale memory.
        if (!outputs || sampleFrames <= 0) return;
        for (VstInt32 channel = 0; channel < e->numOutputs; ++channel) {
            if (!outputs[channel]) continue;
            for (VstInt32 frame = 0; frame < sampleFrames; ++frame) outputs[channel][frame] = 0.0;
        }
        return;
    }
    effect->idleTimer().advanceAudio(sampleFrames, effect->getSampleRate());
    effect->processDoubleReplacing(inputs, outputs, sampleFrames);
}

bool isHostParameter(const AEffect* e, VstInt32 index) { return index >= 0 && index < e->numParams; }

// A host parameter's value lies within 0..1. What a host sends beyond is held at the
// nearer end, and a value that is not a number (or endless) is no value: it is ignored
// before anything stores or converts it.
void setParameterProc(AEffect* e, VstInt32 index, float value) {
    AudioEffect* effect = effectOf(e);
    if (!effect || !isHostParameter(e, index) || !std::isfinite(value)) return;
    effect->setParameter(index, std::clamp(value, 0.0f, 1.0f));
}

float getParameterProc(AEffect* e, VstInt32 index) {
    AudioEffect* effect = effectOf(e);
    return effect && isHostParameter(e, index) ? effect->getParameter(index) : 0.0f;
}

void setFlag(AEffect& e, VstInt32 flag, bool state) {
    if (state) {
        e.flags |= flag;
    } else {
        e.flags &= ~flag;
    }
}

}  // namespace

AudioEffect::AudioEffect(HostCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatcherProc;
    cEffect.process = processProc;
    cEffect.setParameter = setParameterProc;
    cEffect.getParameter = getParameterProc;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingProc;
    cEffect.processDoubleReplacing = processDoubleReplacingProc;
}

AudioEffect::~AudioEffect() {
    // No tick may reach the editor or this object while they are taken apart.
    idleTimer_.remove();
    delete editor;
    editor = nullptr;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(cEffect, effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::canProcessReplacing(bool state) { setFlag(cEffect, effFlagsCanReplacing, state); }
void AudioEffect::canDoubleReplacing(bool state) { setFlag(cEffect, effFlagsCanDoubleReplacing, state); }
void AudioEffect::programsAreChunks(bool state) { setFlag(cEffect, effFlagsProgramChunks, state); }

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    if (audioMaster) audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::hostVendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, audioMasterVendorSpecific, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() {
    if (!audioMaster) return 1;
    const auto version = static_cast<VstInt32>(audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0));
    // Hosts of the first interface generation answer nothing.
    return version != 0 ? version : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    return audioMaster ? static_cast<VstInt32>(audioMaster(&cEffect, audioMasterCurrentId, 0, 0, nullptr, 0)) : 0;
}

void AudioEffect::masterIdle() {
    if (audioMaster) audioMaster(&cEffect, audioMasterIdle, 0, 0, nullptr, 0);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    using namespace detail;
    const bool hostParameter = index >= 0 && index < numParams;
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            // The record's dispatcher deletes the object once this returns.
            close();
            return 1;
        case effSetProgram:
            if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (ptr) {
                HostText name(ptr);
                setProgramName(name.get());
            }
            return 0;
        case effGetProgramName:
            answerText(ptr, kProgNameSize, [this](char* text) {
                getProgramName(text);
                return true;
            });
            return 0;
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
            if (!hostParameter) return 0;
            answerText(ptr, kParamTextSize, [this, opcode, index](char* text) {
                if (opcode == effGetParamLabel) {
                    getParameterLabel(index, text);
                } else if (opcode == effGetParamDisplay) {
                    getParameterDisplay(index, text);
                } else {
                    getParameterName(index, text);
                }
                return true;
            });
            return 0;
        case effGetVu:
            return static_cast<VstIntPtr>(getVu() * 32767.0);
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            if (value == 0) {
                suspend();
            } else {
                resume();
            }
            return 0;
        case effEditGetRect:
            return editor && ptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        case effEditOpen:
            if (!editor) return 0;
            editor->setHostDisplay(reinterpret_cast<void*>(value));
            if (!editor->open(ptr)) return 0;
            if (editor->showsInParent()) return 1;
            editor->close();
            return 0;
        case effEditClose:
            if (!editor) return 0;
            editor->close();
            return 1;
        case effEditIdle:
            if (!editor) return 0;
            editor->idle();
            return 1;
        case effIdentify:
            return fourCC('N', 'v', 'E', 'f');
        case effGetChunk:
            if (!ptr) return 0;
            *static_cast<void**>(ptr) = nullptr;  // a host never reads a stale pointer
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            if (!ptr || value <= 0 || value > INT32_MAX) return 0;
            return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        default:
            return 0;
    }
}

}  // namespace vst2
