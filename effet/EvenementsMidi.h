// The host's MIDI as both effects take it: the messages of a VstEvents list with their
// data bytes held to 0..127, and the fixed queue of note events a block hands on to the
// engine frame by frame. Audio thread: nothing here allocates.
#pragma once

#include "platform/vst2/vst2_abi.h"

namespace qeffet {

// One MIDI message of the host's list. genre: the status's top nibble, or 0xF8 for the
// clock; canal 0..15; d1, d2 0..127 whatever the host put in their top bit.
struct MessageMidi {
    int genre;
    int canal;
    int d1;
    int d2;
    int offset;  // sample offset in the block, as the host gave it
};

// f(message) for each MIDI event of the list (null entries and other types skipped).
template <class F>
void PourChaqueMessageMidi(const vst2::VstEvents* events, F&& f) {
    if (!events) return;
    // The host's list runs on past the record's two slots, as far as numEvents.
    vst2::VstEvent* const* liste = events->events;
    for (vst2::VstInt32 i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* e = liste[i];
        if (!e || e->type != vst2::kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(e);
        const int statut = static_cast<unsigned char>(midi->midiData[0]);
        f(MessageMidi{statut == 0xF8 ? statut : (statut & 0xF0), statut & 15,
                      static_cast<unsigned char>(midi->midiData[1]) & 127,
                      static_cast<unsigned char>(midi->midiData[2]) & 127, midi->deltaFrames});
    }
}

// One queued MIDI event of the current block.
struct EvenementMidi {
    int type;
    int note;  // -1 for an all-notes-off
    int velocity;
    int offset;  // sample offset in the block, as the host gave it
    int channel;
};

template <int T>
struct FileMidi {
    // A full queue keeps its first T - 1 events and the block's latest one in its last entry.
    void Enfile(int note, int velocity, int offset, int channel) {
        const int place = nombre < T ? nombre++ : T - 1;
        evenements[place] = {0, note, velocity, offset, channel};
    }
    EvenementMidi evenements[T] = {};
    int nombre = 0;
};

}  // namespace qeffet
