/*
 * Handles the 2.4 opcodes in AudioEffectX's dispatcher and hands every other opcode to
 * AudioEffect::dispatcher. Indices, pointers and flags are checked before any virtual call sees
 * them. Calls back to the host go through askHost for yes-or-no requests and askHostText for text.
 * resume asks the host for MIDI only when the effect takes it, and passInput copies a stereo block
 * through unchanged.
 */
#include "platform/vst2/audioeffectx.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/sys/float_int.h"
#include "platform/vst2/host_text.h"

namespace vst2 {

namespace {

// The modifier keys of a key event come as a float: one that no int holds (a NaN, or
// beyond the range) counts as none.
VstInt32 modifiersOf(float opt) { return qsys::truncatedInt(opt, 0); }

}  // namespace

AudioEffectX::AudioEffectX(HostCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    using namespace detail;
    // Opcodes that name a parameter answer 0 for any index outside 0..numParams - 1 without
    // calling the effect.
    const bool hostParameter = index >= 0 && index < numParams;
    switch (opcode) {
        case effEditKeyDown:
        case effEditKeyUp: {
            if (!editor) return 0;
            // The host sends the character in index, the virtual key in value and the modifiers in
            // opt.
            const auto virtualKey = static_cast<VstInt32>(value);
            const VstInt32 modifiers = modifiersOf(opt);
            const bool used = opcode == effEditKeyDown ? editor->onKeyDown(index, virtualKey, modifiers)
                                                       : editor->onKeyUp(index, virtualKey, modifiers);
            return used ? 1 : 0;
        }
        case effSetEditKnobMode:
            return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
        case effProcessEvents:
            // A null event list answers 0 and never reaches processEvents.
            return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return hostParameter && canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter: {
            if (!hostParameter || !ptr) return 0;
            HostText text(ptr);
            return string2parameter(index, text.get()) ? 1 : 0;
        }
        case effGetProgramNameIndexed:
            // value carries the category and index the program, in the order getProgramNameIndexed
            // takes them.
            return answerText(ptr, kProgNameSize,
                              [this, index, value](char* text) {
                                  return getProgramNameIndexed(static_cast<VstInt32>(value), index, text);
                              })
                       ? 1
                       : 0;
        case effGetInputProperties:
            return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetBypass:
            // Any nonzero value switches bypass on.
            return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName:
            return answerText(ptr, kEffectNameSize, [this](char* text) { return getEffectName(text); }) ? 1 : 0;
        case effGetVendorString:
            return answerText(ptr, kVendorSize, [this](char* text) { return getVendorString(text); }) ? 1 : 0;
        case effGetProductString:
            return answerText(ptr, kProductSize, [this](char* text) { return getProductString(text); }) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo: {
            if (!ptr) return 0;
            HostText text(ptr);
            // canDo's own answer goes back to the host unchanged, whether 1, 0 or -1.
            return canDo(text.get());
        }
        case effGetTailSize:
            return getTailSize();
        case effGetParameterProperties:
            return hostParameter && ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1
                                                                                                                    : 0;
        case effGetVstVersion:
            return getVstVersion();
        case effStartProcess:
            return startProcess();
        case effStopProcess:
            return stopProcess();
        case effGetNumMidiInputChannels:
            return getNumMidiInputChannels();
        case effGetNumMidiOutputChannels:
            return getNumMidiOutputChannels();
        case effSetProcessPrecision:
            // Single precision always; double only where the effect offered it.
            if (value == kVstProcessPrecision32) return 1;
            // A 64-bit request from an effect without effFlagsCanDoubleReplacing answers 0, so the
            // host stays with single precision. Any other value also answers 0.
            return value == kVstProcessPrecision64 && (cEffect.flags & effFlagsCanDoubleReplacing) ? 1 : 0;
        default:
            // The base dispatcher answers 0 for opcodes it does not know either.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    if (!audioMaster) return nullptr;
    // The host answers with the pointer in its integer result. Without a host the result is null.
    return reinterpret_cast<VstTimeInfo*>(audioMaster(&cEffect, audioMasterGetTime, 0, filter, nullptr, 0));
}

namespace {

// One request to the host with a yes-or-no answer; no host means no.
bool askHost(HostCallback audioMaster, AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
             void* ptr = nullptr) {
    // Any nonzero answer from the host counts as yes.
    return audioMaster && audioMaster(e, opcode, index, value, ptr, 0) != 0;
}

// The host fills a buffer of the promised size; some write one byte past it, so it
// writes into a roomy local buffer and the caller's buffer gets what fits.
bool askHostText(HostCallback audioMaster, AEffect* e, VstInt32 opcode, char* text, std::size_t size) {
    if (!text) return false;
    // Cleared first, so a non-null buffer holds "" on every way out, even when there is no host.
    // size must be the caller's real buffer size.
    std::memset(text, 0, size);
    if (!audioMaster) return false;
    detail::LocalText local;
    // The host writes into the local buffer, never into the caller's. A reply longer than size - 1
    // bytes is cut by copyText.
    const bool answered = audioMaster(e, opcode, 0, 0, local.get(), 0) != 0;
    qsys::copyText(text, size, local.terminated());
    return answered;
}

}  // namespace

bool AudioEffectX::updateDisplay() { return askHost(audioMaster, &cEffect, audioMasterUpdateDisplay); }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    // The width goes in index and the height in value.
    return askHost(audioMaster, &cEffect, audioMasterSizeWindow, width, height);
}

bool AudioEffectX::beginEdit(VstInt32 index) { return askHost(audioMaster, &cEffect, audioMasterBeginEdit, index); }

bool AudioEffectX::endEdit(VstInt32 index) { return askHost(audioMaster, &cEffect, audioMasterEndEdit, index); }

bool AudioEffectX::ioChanged() { return askHost(audioMaster, &cEffect, audioMasterIOChanged); }

bool AudioEffectX::getHostVendorString(char* text) {
    // The caller's buffer must hold detail::kVendorSize bytes, the size askHostText clears and
    // copies into.
    return askHostText(audioMaster, &cEffect, audioMasterGetVendorString, text, detail::kVendorSize);
}

bool AudioEffectX::getHostProductString(char* text) {
    return askHostText(audioMaster, &cEffect, audioMasterGetProductString, text, detail::kProductSize);
}

VstInt32 AudioEffectX::getHostVendorVersion() {
    return audioMaster ? static_cast<VstInt32>(audioMaster(&cEffect, audioMasterGetVendorVersion, 0, 0, nullptr, 0))
                       : 0;
}

VstInt32 AudioEffectX::canHostDo(char* text) {
    // Hosts answer 1 for yes and 0 or -1 for no.
    return text && audioMaster && audioMaster(&cEffect, audioMasterCanDo, 0, 0, text, 0) > 0 ? 1 : 0;
}

bool AudioEffectX::wantEvents(VstInt32 filter) {
    // The filter goes in value.
    return askHost(audioMaster, &cEffect, audioMasterWantMidi, 0, filter);
}

void AudioEffectX::resume() {
    // Ask for MIDI only when the effect takes it: an instrument, or an effect that says
    // it receives MIDI events.
    char receiveMidi[] = "receiveVstMidiEvent";
    // The text is a writable array because canDo takes a char*. Only an answer of exactly 1
    // counts; 0 or -1 asks for nothing.
    if ((cEffect.flags & effFlagsIsSynth) || canDo(receiveMidi) == 1) wantEvents();
}

void passInput(float* inL, float* inR, float* outL, float* outR, VstInt32 n) {
    if (n <= 0) return;
    // A mono input then feeds both outputs.
    if (!inR) inR = inL;
    // n was checked to be positive above, so this conversion cannot wrap.
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(n);
    for (auto [in, out] : {std::pair{inL, outL}, std::pair{inR, outR}}) {
        if (!out) continue;
        if (in) {
            // memmove, not memcpy, because a host may hand the same buffer as input and output.
            std::memmove(out, in, bytes);
        } else {
            std::memset(out, 0, bytes);
        }
    }
}

}  // namespace vst2
