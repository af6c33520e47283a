// Dovrena on the shared preset manager: its key lines in parameter and default-settings
// files, its folders (an older install's user folder moved into place), the existence
// test and the browser's sorts. What loading a preset sets going and what the editor
// shows are the effect's: it overrides the hooks below.
#pragma once

#include <cstdio>

#include "Dovrena/DovrenaEtat.h"
#include "Dovrena/DovrenaIndices.h"
#include "effet/AdaptateurPresetsEffet.h"
#include "presets/GestionnairePresets.h"

namespace dovrena {

class CDovrenaPresets : public CDovrenaEtat {
public:
    static constexpr const char* kNomFabricant = "Quarvin";
    static const qpresets::DescriptionPresets kDescriptionPresets;

    explicit CDovrenaPresets(int numInstance);

    // -----------------------------------------------------------------------------
    // Key table.

    // For an index with a key: its key into key (kTailleCle bytes), zone's word into
    // *value, 1. Otherwise 0 and nothing written. The trailing integers are not used.
    int GetNomParametre(ParamProgramme_1_0* zone, char* key, float* value, int index, int, int);
    // One key read from a file into zone: 1 when taken, 0 when not (no key of the table,
    // the version line, or a key its option refuses). Values are held to the bounds a
    // state restore checks.
    int AffecteParametre(ParamProgramme_1_0* zone, const char* key, float value, int);
    // The key lines of zone in file order (without the version line).
    void EcritureParametres(ParamProgramme_1_0* zone, std::FILE* file);
    // Every key and value of a parameter file into zone, the version line left out.
    void LectureParametresFichier(ParamProgramme_1_0* zone, std::FILE* file);

    // -----------------------------------------------------------------------------
    // Files and folders.

    // "InitSettings": 1 when it was read over the built-in defaults.
    int LectureFichierDefaut();
    void EcritureFichierDefaut() override;
    // The user and factory folders; without a preferences folder, the defaults and no
    // folder at all.
    void LectureRepertoireInstall();
    int ExisteInformationPreset(int kind, int number, const char* folder);
    // The controller-assignment file "ControlMIDI": a line "PARAM<parameter>#<controller>#"
    // for each host parameter, -1 for none (no names). Reading fills every place, -1 where
    // the file has nothing valid; false without a file.
    using ControleursMidi = int[dovrenaidx::kNombreParametresHote];
    void EcritureFichierMIDI(const ControleursMidi& controleurs);
    bool LectureFichierMIDI(ControleursMidi& controleurs);

    // -----------------------------------------------------------------------------
    // The browser's sorts (a menu position: 0 bank, 1 author, 2 project, 3 type, 4 genre,
    // 5 feeling, 6 none; level 7 the subgroups, any other the groups).
    void TriListePresets();
    void ChangementTriGroupe(int level, int menuPosition);

    qpresets::GestionnairePresets& Presets() { return presets; }
    const qpresets::RepertoiresPresets& Repertoires() const { return presets.repertoires; }

protected:
    // What a preset's reading sets going, and the editor: the effect's.
    virtual void LectureEnCours(bool) {}
    virtual void ProgrammeCharge() {}
    virtual void AffichageHote() {}
    virtual void SelectionMidi(int, int) {}
    virtual bool EditeurPresent() { return false; }
    virtual void RafraichitComposant(int, float) {}
    virtual void ChangementTypeComposant(int, int) {}
    virtual void MiseAjourComposantGraphique(int, float) {}
    virtual void MiseAjourMenuPreset() {}
    virtual void MiseAJourInfoPresets() {}
    virtual void DemandeRedessin() {}

private:
    // The shell's adaptor, on the hooks above.
    friend class qeffet::AdaptateurPresetsEffet<CDovrenaPresets>;
    using Adaptateur = qeffet::AdaptateurPresetsEffet<CDovrenaPresets>;

    bool OptionActive(float ZoneChunk_1_0::*option) const;

    Adaptateur adaptateur{*this};

protected:
    qpresets::GestionnairePresets presets{adaptateur, kDescriptionPresets};
};

}  // namespace dovrena
