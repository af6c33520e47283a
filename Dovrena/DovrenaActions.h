// Dovrena's editor side: what a gesture means beyond storing its value (zone switches and
// copies, preset saves and steps, option files, locator resets, the locators kept in place
// when the mask's length in bars changes, the delay times converted when the sync mode
// changes), and the refresh that brings the editor's widgets in line after a write. It
// sits between the preset side and the effect class, which gives what it needs of the
// rest of the effect through the operations below.
#pragma once

#include "Dovrena/DovrenaEditeur.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/DovrenaPresets.h"

namespace dovrena {

class CDovrenaActions : public CDovrenaPresets {
public:
    explicit CDovrenaActions(int numInstance) : CDovrenaPresets(numInstance) {}

    // What a gesture does beyond storing its value. The parameter road calls it only for
    // writes of the editor's road or of a learned controller (the effect's no-user-edit
    // flag at 0). Off the UI side (CoteUI false: the audio thread) it does only what
    // touches the zone and the engine: the actions that write files, load presets, copy
    // zones or start a program change are refused there.
    void ActionParticuliereGUIParametre(int index, float value);

    // Part of the engine programming of every write (the effect's ProgLibrairieParametre
    // calls it with each index): the sort choices of the browser's subgroups (271) and
    // groups (272) applied, so that a restored state sorts the browser as it was; any
    // other index does nothing. Off the UI side nothing is sorted.
    void ProgTriGroupe(int index);

    // The editor refresh of a write. On the UI side it goes to the editor (which does
    // nothing without a window); elsewhere it is handed to DiffereRafraichissement.
    void MajGUIParametre(int index, float value);
    // The refresh table itself, on the editor given.
    void RafraichissementEditeur(CDovrenaEditeur& ed, int index, float value);

    // The latch shared by the zone-copy, save and save-as buttons: 1 once a press has
    // acted, 0 again when the button is released.
    int VerrouBouton() const { return verrouBouton; }

    // -----------------------------------------------------------------------------
    // What the effect gives.

    // The editor object the effect holds, null when none.
    virtual CDovrenaEditeur* Editeur() = 0;
    // True when the call runs on the UI side (the editor's road, the idle timer, any
    // call holding the effect's UI lock); false on the audio thread.
    virtual bool CoteUI() = 0;
    // A refresh asked for off the UI side, to be made by the editor's idle.
    virtual void DiffereRafraichissement(int index, float value) = 0;
    // The effect's parameters: the stored values and what the store step keeps (the
    // previous measure and sync choices, the learning index).
    virtual CParametresDovrena& Parametres() = 0;
    // The value of an index as the effect reads it back.
    virtual float getParameter(int index) = 0;
    // The engine programmed for an index.
    virtual void ProgLibrairieParametre(int index, float value) = 0;
    // The engine's current delay times in ms, left and right; held back, the times it will
    // start with, those of the active zone with the sync word `synchro`.
    virtual void TempsDelaiCourants(float synchro, float* left, float* right) = 0;
    // The host's tempo in BPM (0 or less when unknown) and its bar in quarter notes.
    virtual double TempoHote() = 0;
    virtual double TempsParMesure() = 0;
    // The active zone has changed: the current program 1, the program-in-progress flag
    // and the pending reprogramming raised, then setProgram(0) starts the program change
    // that reprograms the engine from it.
    virtual void ReprogrammeZoneActive() = 0;
    // The options file written.
    virtual void EcritureOptions() = 0;
    // Controller learning.
    virtual void SetControlMidi(int index, int controller) = 0;
    virtual void ApprentissageControlMIDI(int index) = 0;
    virtual void ArretApprentissageControlMIDI() = 0;

protected:
    int verrouBouton = 0;

private:
    void ReinitialiseLocator(int j);
    void BasculeSynchro();
    void EtireLocators();
    void RafraichitGrille(CDovrenaEditeur& ed);
};

}  // namespace dovrena
