// The effect-side interface through which an editor and its widgets reach their effect:
// they never call the effect class itself. The order of the operations is part of the
// interface (editors are built against it), so new operations go at the end only.
// Neither class holds data. Texts handed out stay valid until the effect's next text
// answer; texts handed in are the caller's and are copied with a bound.
#pragma once

class CControl;

class CFonctionsVST {
public:
    virtual ~CFonctionsVST() {}

    virtual const char* ParamToUnit(int index) = 0;
    virtual const char* ParamName(int index, int kind) = 0;
    virtual const char* ParamToValue(int index) = 0;
    virtual float GetValeurDefaut(int index) = 0;
    virtual void SetValeurDefaut(int index, float value) = 0;
    virtual float RetourneIncrementMolette() = 0;
    virtual void IndiqueBoutons(int buttons, int index) = 0;
    virtual float getParameter(int index) = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual void setParameterAutomated(int index, float value) = 0;
    virtual void SetProgramEnCours(int value) = 0;
    virtual int RetourneModeDualKnob() = 0;
    virtual int RetourneIndexEnCours() = 0;
    virtual float GetEtatLed(int index) = 0;
    virtual void SetEtatLed(int index, float value) = 0;
    virtual int GetNbrVoiesEntreeSortie(int which) = 0;
    virtual int TraitEvenement(int note, int velocity, int channel, int type) = 0;
    virtual void MiseAJourTableValeurDefaut(int writeFile) = 0;
    virtual int GetTypeComposantGraphique(int index) = 0;
    virtual void SetMatriceFloat(int index, float* values, int size) = 0;
    virtual void GetMatriceFloat(int index, float* values, int size) = 0;
    virtual int RetourneUseFactory() = 0;
    virtual int RetourneTriCourant(int level) = 0;
    virtual int RetourneGroupeCourant(int level) = 0;
    virtual int RetourneUsineCourant() = 0;
    virtual int RetournePresetCourant() = 0;
    virtual int RetourneNombreGroupe(int level, int group) = 0;
    virtual int RetourneNombreSousGroupe(int level, int group) = 0;
    virtual int RetourneNombrePreset(int level, int subgroup, int group) = 0;
    // Writes three texts of 64 bytes: subgroup, group and preset name.
    virtual void RetourneNomPreset(char* subgroupText, char* groupText, char* presetText, int subgroup, int group,
                                   int position) = 0;
    // Writes two texts of 64 bytes: subgroup and group name.
    virtual void RetourneNomGroupe(char* subgroupText, char* groupText, int subgroup, int group) = 0;
    virtual int RetourneNbrListeChamp(int field) = 0;
    // Writes a text of 64 bytes.
    virtual void RetourneNomListeChamp(int field, char* text, int position) = 0;
    // A save as a new preset: 0 saved, otherwise why not (the preset library's
    // ResultatSauvegarde).
    virtual int NouveauPreset(int reset) = 0;
    // A delete: 0 done, otherwise why nothing was (the preset library's ResultatEffacement).
    virtual int EffacePreset(int subgroup, int group, int position) = 0;
    virtual int EffaceBanque(int subgroup, int group) = 0;
    virtual void ChangementUsine() = 0;
    // A group's rename: 0 done, otherwise why not (the preset library's ResultatRenommage).
    virtual int ChangeAllNomGroupe(int field, char* text) = 0;
    virtual void ChangeNomPreset(char* name) = 0;
    virtual void ChangePreset(int position) = 0;
    virtual void ChangeGroupePreset(int subgroup, int group, int position) = 0;
    // 0 imported; otherwise why nothing was (the preset library's ResultatImportBanque).
    virtual int ImportBanque(char* path) = 0;
    // 0 written; otherwise why not, nothing written (the preset library's
    // ResultatExportBanque).
    virtual int ExportBanque(char* path, char* name) = 0;
    virtual int ExportPreset(char* path, char* name) = 0;
    virtual void InitImageDisqueRecherchePreset() = 0;
    virtual void ChangeNomBanque(char* text) = 0;
    virtual void ChangeNomAuteur(char* text) = 0;
    virtual void ChangeNomProjet(char* text) = 0;
    virtual void ChangeNomGenre(char* text) = 0;
    virtual void ChangeNomType(char* text) = 0;
    virtual void ChangeNomFeeling(char* text) = 0;
    virtual int TestParametreMidifiable(int index) = 0;
    virtual int GetControlMidi(int index) = 0;
    virtual void SetControlMidi(int index, int controller) = 0;
    virtual void ApprentissageControlMIDI(int index) = 0;
    virtual void setMIDI_Index(int index) = 0;
    virtual void ArretApprentissageControlMIDI() = 0;
    virtual void controlBeginEdit(CControl* control) = 0;
    virtual void controlEndEdit(CControl* control) = 0;
    // The editor's window opened (1) or closed (0): while it is open the preset browser
    // shows every preset in one outer group ("All Presets"); the stored sort choice stays.
    virtual void FenetreEditeur(int ouverte) = 0;
    // The presets the last ImportBanque brought in.
    virtual int RetourneNombreImportes() = 0;
    // The presets begun in the last ImportBanque's file that it left out, cut or damaged.
    virtual int RetourneNombreLaisses() = 0;
    // Why the last save of a preset (the save button's, a new preset, a new partial preset)
    // saved nothing: 0 saved (the preset library's ResultatSauvegarde).
    virtual int RetourneResultatSauvegarde() = 0;
};

// What both plug-ins' extensions begin with, in this order: options and defaults files,
// text parameters, comments.
class CFonctionsFichiers : public CFonctionsVST {
public:
    ~CFonctionsFichiers() override {}

    virtual void EcritureOptions() = 0;
    virtual void LectureOptions() = 0;
    virtual void setParameterAutomatedTexte(int index, char* text) = 0;
    virtual int LectureFichierDefaut() = 0;
    virtual void EcritureFichierDefaut() = 0;
    virtual void ChangeCommentaires(char* text) = 0;
};

// The first plug-in's extension: options and defaults files, text parameters, comments,
// the sequencer-preset and MIDI-preset families, and the effect's editor-idle work.
class CTembrixFonctions : public CFonctionsFichiers {
public:
    ~CTembrixFonctions() override {}

    // Writes a text of 64 bytes.
    virtual void RetourneNomPresetSequencer(char* name, int position) = 0;
    virtual int RetourneNombrePresetSequencer() = 0;
    virtual int RetourneUsineSequencerCourant(int mask) = 0;
    virtual int RetournePresetSequencerCourant(int mask) = 0;
    virtual void ChangeNomPresetSequencer(char* name) = 0;
    virtual void NouveauPresetSequencer(int mask) = 0;
    virtual void EcriturePresetSequencer(int mask, int number) = 0;
    virtual void ChangePresetSequencer(int position) = 0;
    virtual void EffacePresetSequencer(int position) = 0;
    // Writes a text of 64 bytes.
    virtual void RetourneNomPresetMidi(char* name, int position) = 0;
    virtual int RetourneNombrePresetMidi() = 0;
    virtual int RetourneUsineMidiCourant() = 0;
    virtual int RetournePresetMidiCourant() = 0;
    virtual void ChangeNomPresetMidi(char* name) = 0;
    virtual void NouveauPresetMidi(int reset) = 0;
    virtual void EcriturePresetMidi(int reset, int number) = 0;
    virtual void ChangePresetMidi(int position) = 0;
    virtual void EffacePresetMidi(int position) = 0;
    // The effect's share of the editor's idle call: pending refreshes, the full refresh
    // of a window just opened, the play cursors and meters.
    virtual void IdleFunction() = 0;
};

// The second plug-in's extension: options and defaults files, text parameters,
// comments, the effect's editor-idle work and its linked settings.
class CDovrenaFonctions : public CFonctionsFichiers {
public:
    ~CDovrenaFonctions() override {}

    // The effect's share of the editor's idle call: the redraw request, the tempo field,
    // the tap button's blink, the grid's play cursor and the input level.
    virtual void IdleFunction() = 0;
    // The other host parameter a hand's write of index moves now (a linked setting's other
    // side while the sides are linked), -1 for none.
    virtual int ParametreEntraine(int index) = 0;
};
