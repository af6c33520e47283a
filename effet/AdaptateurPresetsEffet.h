// What the preset manager works on, for an effect on the shell: the zones (AdaptateurZones)
// and every other operation handed to the effect's member of the same name. Effet gives
// NumeroInstance(), PresetDefault(), LectureParametresFichier(zone*, file) and
// EcritureParametres(zone*, file) on its active zone, and the hooks LectureEnCours,
// ProgrammeCharge, AffichageHote, SelectionMidi, EditeurPresent, RafraichitComposant,
// ChangementTypeComposant, MiseAjourComposantGraphique, MiseAjourMenuPreset,
// MiseAJourInfoPresets and DemandeRedessin (the shell answers all but ProgrammeCharge);
// it may make this class its friend. An effect with partial presets derives from it.
#pragma once

#include <cstdio>

#include "presets/AdaptateurZones.h"

namespace qeffet {

template <class Effet>
class AdaptateurPresetsEffet : public qpresets::AdaptateurZones<Effet> {
public:
    explicit AdaptateurPresetsEffet(Effet& effet) : qpresets::AdaptateurZones<Effet>(effet) {}

    int NumeroInstance() const override { return this->effet_.NumeroInstance(); }
    void LectureEnCours(bool enCours) override { this->effet_.LectureEnCours(enCours); }
    void ValeursParDefaut() override { this->effet_.PresetDefault(); }
    void LitParametres(std::FILE* file) override {
        this->effet_.LectureParametresFichier(&this->effet_.ZoneActive(), file);
    }
    void EcritParametres(std::FILE* file) override {
        this->effet_.EcritureParametres(&this->effet_.ZoneActive(), file);
    }
    void ProgrammeCharge() override { this->effet_.ProgrammeCharge(); }
    void AffichageHote() override { this->effet_.AffichageHote(); }
    void SelectionMidi(int subgroup, int group) override { this->effet_.SelectionMidi(subgroup, group); }
    bool EditeurPresent() override { return this->effet_.EditeurPresent(); }
    // A display the description gives as -1 is one the effect does not have.
    void RafraichitComposant(int tag, float value) override {
        if (tag >= 0) this->effet_.RafraichitComposant(tag, value);
    }
    void ChangementTypeComposant(int tag, int kind) override { this->effet_.ChangementTypeComposant(tag, kind); }
    void MiseAjourComposantGraphique(int tag, float value) override {
        this->effet_.MiseAjourComposantGraphique(tag, value);
    }
    void MiseAjourMenuPreset() override { this->effet_.MiseAjourMenuPreset(); }
    void MiseAJourInfoPresets() override { this->effet_.MiseAJourInfoPresets(); }
    void DemandeRedessin() override { this->effet_.DemandeRedessin(); }
};

}  // namespace qeffet
