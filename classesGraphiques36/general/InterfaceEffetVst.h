// The widgets' facade on their effect: a widget never calls the effect itself, it calls
// these, and each forwards to the effect's CFonctionsVST operation of the same name with
// the same arguments and returns its answer unchanged (the few exceptions are marked).
// The facade also knows the component hub of its editor window. An editor's adapter
// derives from it and appends its own operations after these; the order is kept.
#pragma once

#include "interface/FonctionsVST.h"

class CInterfaceComposantGraphique;

class CInterfaceEffetVst {
public:
    // `effect` is not owned and must not be null.
    explicit CInterfaceEffetVst(CFonctionsVST* effect) : effect_(effect) {}
    virtual ~CInterfaceEffetVst() {}

    CInterfaceEffetVst(const CInterfaceEffetVst&) = delete;
    CInterfaceEffetVst& operator=(const CInterfaceEffetVst&) = delete;

    virtual void setInterfaceComposantGraphique(CInterfaceComposantGraphique* hub);
    virtual CInterfaceComposantGraphique* getInterfaceComposantGraphique();

    virtual void setParameter(int index, float value);
    virtual void setParameterAutomated(int index, float value);
    virtual float getParameter(int index);
    // The effect's value of `index`; `several` is always false (one value per index).
    virtual void getMultiParameter(int index, float& value, bool& several);
    virtual float getEtatLed(int index);
    virtual void setEtatLed(int index, float state);
    virtual int GetNbrVoiesEntreeSortie(int which);
    virtual void IndiqueBoutons(int buttons, int index);
    virtual void SetProgramEnCours(int flag);
    virtual float RetourneIncrementMolette();
    virtual int RetourneModeDualKnob();
    virtual int RetourneIndexEnCours();
    // A keyboard's note, handed to the effect's event handler.
    virtual int NoteOnOff(int note, int velocity, int channel, int type);
    virtual const char* ParamName(int index, int kind);
    virtual const char* ParamToValue(int index);
    virtual const char* ParamToUnit(int index);
    virtual void MiseAJourTableValeurDefaut(int save);
    virtual void SetValeurDefaut(int index, float value);
    virtual float GetValeurDefaut(int index);
    virtual int GetTypeComposantGraphique(int index);
    virtual void SetMatriceFloat(int index, float* cells, int count);
    virtual void GetMatriceFloat(int index, float* cells, int count);
    virtual int RetourneUseFactory();
    virtual int RetourneTriCourant(int level);
    virtual int RetourneGroupeCourant(int level);
    virtual int RetourneUsineCourant();
    virtual int RetournePresetCourant();
    virtual int RetourneNombreGroupe(int level, int group);
    virtual int RetourneNombreSousGroupe(int level, int group);
    virtual int RetourneNombrePreset(int level, int subgroup, int group);
    virtual void RetourneNomPreset(char* subgroupText, char* groupText, char* presetText, int subgroup, int group,
                                   int position);
    virtual void RetourneNomGroupe(char* subgroupText, char* groupText, int subgroup, int group);
    virtual int RetourneNbrListeChamp(int field);
    virtual void RetourneNomListeChamp(int field, char* text, int position);
    virtual int NouveauPreset(int reset);
    virtual int EffacePreset(int subgroup, int group, int position);
    virtual int EffaceBanque(int subgroup, int group);
    virtual void ChangementUsine();
    virtual int ChangeAllNomGroupe(int field, char* text);
    virtual void ChangeNomPreset(char* name);
    virtual void ChangePreset(int position);
    virtual void ChangeGroupePreset(int subgroup, int group, int position);
    virtual int ImportBanque(char* path);
    virtual int RetourneNombreImportes();
    virtual int RetourneNombreLaisses();
    virtual int RetourneResultatSauvegarde();
    virtual int ExportBanque(char* path, char* name);
    virtual int ExportPreset(char* path, char* name);
    virtual void InitImageDisqueRecherchePreset();
    virtual void ChangeNomBanque(char* text);
    virtual void ChangeNomAuteur(char* text);
    virtual void ChangeNomProjet(char* text);
    virtual void ChangeNomGenre(char* text);
    virtual void ChangeNomType(char* text);
    virtual void ChangeNomFeeling(char* text);
    // 1 when the effect answers non-zero, else 0.
    virtual int TestParametreMidifiable(int index);
    virtual int GetControlMidi(int index);
    virtual void SetControlMidi(int index, int controller);
    virtual void ApprentissageControlMIDI(int index);
    virtual void ArretApprentissageControlMIDI();
    virtual void setMIDI_Index(int index);
    virtual void FenetreEditeur(int ouverte);
    // Always 0: the concentric knob's mode is RetourneModeDualKnob's.
    virtual int getKnobMode();

protected:
    CFonctionsVST* effet() const { return effect_; }

private:
    CInterfaceComposantGraphique* hub_ = nullptr;
    CFonctionsVST* effect_;
};
