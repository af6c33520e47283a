// Tembrix's editor object. The effect creates it once and keeps it for its whole life;
// the window itself arrives with the widget kit. Until then the window never opens, and
// every operation that acts on an open window does nothing.
#pragma once

#include "platform/vst2/audioeffectx.h"

class TembrixEdit : public vst2::AEffEditor {
public:
    TembrixEdit(vst2::AudioEffect* effect, int);
    ~TembrixEdit() override = default;

    // Host side.
    bool open(void* ptr) override;
    bool isOpen() const override { return false; }
    void idle() override;  // the effect's editor-idle work
    bool setKnobMode(vst2::VstInt32 mode) override;
    bool onWheel(float distance) override;

    // Old editor entries reached through the effect's dispatcher.
    void SetCocoaMode(int mode);
    void draw(vst2::ERect* rect);
    int mouse(int x, int y);

    // The widget (parameter index) under a window point; -1 for none or no window.
    int GetIndexVST(int x, int y);
    // The pending full-refresh flag, cleared by the call; opening the window sets it.
    int MustUpdateComposants();
    void setDurty();

    // Refreshes of an open window.
    virtual void MiseAjourComposantGraphique(int tag, float value);
    virtual void ChangementTypeComposant(int tag, int kind);
    virtual void MiseAJourSettings(float page);
    // beatsPerBar counts quarter notes and may be a fraction (3.5 in 7/8).
    virtual void MiseAJourGrid(int grid, int bars, int division, double beatsPerBar, int snap);
    virtual void ZoomGrid(int grid, float zoom, float offset);
    virtual void MiseAJourTempsGrid(int mask, float position, float level);
    virtual void CheckMenuGroupe2();
    // The preset menus rebuilt at the next idle; the information dialog's list menus set
    // from parameters 467..472.
    virtual void MiseAjourMenuPreset();
    virtual void MiseAJourInfoPresets();
    // The sequencer- and MIDI-preset menus: a rebuild at the next idle call, and the
    // check marks of the current presets.
    virtual void MiseAjourMenuPresetSequencer();
    virtual void MiseAjourMenuPresetMidi();
    virtual void CheckMenuSequencer();
    virtual void CheckMenuMidi();
    virtual void OpenCloseFenetreMIDI(int open, int index);

    int knobMode() const { return knobMode_; }

private:
    int mustUpdate_ = 0;
    int knobMode_ = 0;
};
