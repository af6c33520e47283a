// Dovrena's editor side seen from a test: the layer between the preset side and the effect
// class, with what it asks of the effect given by the test (the engine's programming and
// times recorded or set, the host's tempo and metre, which side a call runs on) and an
// editor that records every call it gets as a short text.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Dovrena/DovrenaActions.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/MotsParametres.h"
#include "presets_fixture.h"

namespace dovrena_test {

inline std::string Texte(const char* format, double a, double b = 0.0, double c = 0.0, double d = 0.0) {
    char t[64];
    std::snprintf(t, sizeof t, format, a, b, c, d);
    return t;
}

// "M<tag>:<value>" a value, "T<tag>:<skin>" a skin, "S<page>" the settings page,
// "G<bars>,<subdivisions>,<beats>,<snap>" the grid, "Z<zoom>,<offset>" the zoom,
// "C" the bank menu's check mark.
class EditeurEnregistre : public dovrena::CDovrenaEditeur {
public:
    std::vector<std::string> appels;

    void MiseAjourComposantGraphique(int tag, float value) override { appels.push_back(Texte("M%g:%g", tag, value)); }
    void ChangementTypeComposant(int tag, int skin) override { appels.push_back(Texte("T%g:%g", tag, skin)); }
    void MiseAJourSettings(float page) override { appels.push_back(Texte("S%g", page)); }
    void MiseAJourGrid(int bars, int subdivisions, double beatsPerBar, int snap) override {
        appels.push_back(Texte("G%g,%g,%g,%g", bars, subdivisions, beatsPerBar, snap));
    }
    void ZoomGrid(float zoom, float offset) override { appels.push_back(Texte("Z%g,%g", zoom, offset)); }
    void CheckMenuGroupe2() override { appels.push_back("C"); }
};

class Actions : public dovrena::CDovrenaActions, private dovrena::ServicesParametres {
public:
    explicit Actions(int instance = 5) : CDovrenaActions(instance) { InitTotalePresetDefault(1); }

    using dovrena::CDovrenaActions::presets;
    using dovrena::CDovrenaActions::zoneChunk;

    // What the test sets.
    EditeurEnregistre editeur;
    bool avecEditeur = true;
    bool coteUI = true;
    float tempsGauche = 250.0f, tempsDroite = 500.0f;
    double tempo = 120.0;
    double temps = 4.0;

    // What the test reads.
    std::vector<std::pair<int, float>> programmes;  // ProgLibrairieParametre's calls
    std::vector<std::pair<int, float>> differes;    // refreshes handed to the editor's idle
    int reprogrammations = 0;
    int ecrituresOptions = 0;
    std::vector<std::string> midi;

    dovrena::CParametresDovrena parametres{dovrena::AccesDe(*Chunk()), *this};

    // Word w of the active zone.
    float& Mot(int w) { return dovrena::MotsZone(ZoneActive())[w]; }
    // A gesture's write: stored as the hand stores it, then its action.
    void Geste(int index, float value) {
        parametres.MemorisationParametre(index, value);
        ActionParticuliereGUIParametre(index, value);
    }

    dovrena::CDovrenaEditeur* Editeur() override { return avecEditeur ? &editeur : nullptr; }
    bool CoteUI() override { return coteUI; }
    void DiffereRafraichissement(int index, float value) override { differes.emplace_back(index, value); }
    dovrena::CParametresDovrena& Parametres() override { return parametres; }
    float getParameter(int index) override { return parametres.getParameter(index); }
    void ProgLibrairieParametre(int index, float value) override { programmes.emplace_back(index, value); }
    void TempsDelaiCourants(float /*synchro*/, float* left, float* right) override { *left = tempsGauche, *right = tempsDroite; }
    double TempoHote() override { return tempo; }
    double TempsParMesure() override { return temps; }
    void ReprogrammeZoneActive() override { ++reprogrammations; }
    void EcritureOptions() override { ++ecrituresOptions; }
    void SetControlMidi(int index, int controller) override { midi.push_back(Texte("set%g,%g", index, controller)); }
    void ApprentissageControlMIDI(int index) override { midi.push_back(Texte("learn%g", index)); }
    void ArretApprentissageControlMIDI() override { midi.push_back("stop"); }
};

}  // namespace dovrena_test
