/*
 * Bodies of the widgets' facade. Apart from the two hub accessors and getKnobMode, each method
 * dereferences effect_ and hands its arguments to an effect operation, so the effect must outlive
 * the facade, and no method checks effect_ for null. The facade keeps no state besides the hub
 * pointer and adds no locking. Each call therefore runs on its caller's thread against the effect
 * as it is at that moment.
 */
#include "classesGraphiques36/general/InterfaceEffetVst.h"

// The hub pointer is stored as given, null included, and nothing here deletes it.
// getInterfaceComposantGraphique returns the last pointer set, or null before any call.
void CInterfaceEffetVst::setInterfaceComposantGraphique(CInterfaceComposantGraphique* hub) { hub_ = hub; }
CInterfaceComposantGraphique* CInterfaceEffetVst::getInterfaceComposantGraphique() { return hub_; }

// setParameter and setParameterAutomated stay separate calls, so whichever one a widget picks
// reaches the effect's matching operation unchanged.
void CInterfaceEffetVst::setParameter(int index, float value) { effect_->setParameter(index, value); }
void CInterfaceEffetVst::setParameterAutomated(int index, float value) { effect_->setParameterAutomated(index, value); }
float CInterfaceEffetVst::getParameter(int index) { return effect_->getParameter(index); }
// Both out-parameters are written on every call, several first; the value is the effect's single
// getParameter answer for index.
void CInterfaceEffetVst::getMultiParameter(int index, float& value, bool& several) {
    several = false;
    value = effect_->getParameter(index);
}
// The LED pair maps onto the effect's capitalised GetEtatLed and SetEtatLed, and the state float
// passes through unchanged.
float CInterfaceEffetVst::getEtatLed(int index) { return effect_->GetEtatLed(index); }
void CInterfaceEffetVst::setEtatLed(int index, float state) { effect_->SetEtatLed(index, state); }
int CInterfaceEffetVst::GetNbrVoiesEntreeSortie(int which) { return effect_->GetNbrVoiesEntreeSortie(which); }
void CInterfaceEffetVst::IndiqueBoutons(int buttons, int index) { effect_->IndiqueBoutons(buttons, index); }
void CInterfaceEffetVst::SetProgramEnCours(int flag) { effect_->SetProgramEnCours(flag); }
float CInterfaceEffetVst::RetourneIncrementMolette() { return effect_->RetourneIncrementMolette(); }
int CInterfaceEffetVst::RetourneModeDualKnob() { return effect_->RetourneModeDualKnob(); }
int CInterfaceEffetVst::RetourneIndexEnCours() { return effect_->RetourneIndexEnCours(); }
// The only renamed event forwarder: the note goes to the effect's TraitEvenement with its four
// arguments in the same order, and the handler's answer comes back as it is.
int CInterfaceEffetVst::NoteOnOff(int note, int velocity, int channel, int type) {
    return effect_->TraitEvenement(note, velocity, channel, type);
}
const char* CInterfaceEffetVst::ParamName(int index, int kind) { return effect_->ParamName(index, kind); }
const char* CInterfaceEffetVst::ParamToValue(int index) { return effect_->ParamToValue(index); }
const char* CInterfaceEffetVst::ParamToUnit(int index) { return effect_->ParamToUnit(index); }
void CInterfaceEffetVst::MiseAJourTableValeurDefaut(int save) { effect_->MiseAJourTableValeurDefaut(save); }
void CInterfaceEffetVst::SetValeurDefaut(int index, float value) { effect_->SetValeurDefaut(index, value); }
float CInterfaceEffetVst::GetValeurDefaut(int index) { return effect_->GetValeurDefaut(index); }
int CInterfaceEffetVst::GetTypeComposantGraphique(int index) { return effect_->GetTypeComposantGraphique(index); }
// The caller owns cells and its count floats. Pointer and count reach the effect unchecked, so any
// bound on count is the effect's.
void CInterfaceEffetVst::SetMatriceFloat(int index, float* cells, int count) {
    effect_->SetMatriceFloat(index, cells, count);
}
void CInterfaceEffetVst::GetMatriceFloat(int index, float* cells, int count) {
    effect_->GetMatriceFloat(index, cells, count);
}
int CInterfaceEffetVst::RetourneUseFactory() { return effect_->RetourneUseFactory(); }
int CInterfaceEffetVst::RetourneTriCourant(int level) { return effect_->RetourneTriCourant(level); }
int CInterfaceEffetVst::RetourneGroupeCourant(int level) { return effect_->RetourneGroupeCourant(level); }
int CInterfaceEffetVst::RetourneUsineCourant() { return effect_->RetourneUsineCourant(); }
int CInterfaceEffetVst::RetournePresetCourant() { return effect_->RetournePresetCourant(); }
int CInterfaceEffetVst::RetourneNombreGroupe(int level, int group) {
    return effect_->RetourneNombreGroupe(level, group);
}
int CInterfaceEffetVst::RetourneNombreSousGroupe(int level, int group) {
    return effect_->RetourneNombreSousGroupe(level, group);
}
int CInterfaceEffetVst::RetourneNombrePreset(int level, int subgroup, int group) {
    return effect_->RetourneNombrePreset(level, subgroup, group);
}
// The char pointers go to the effect with no length, so how much is read or written through them
// is set by the effect alone.
void CInterfaceEffetVst::RetourneNomPreset(char* subgroupText, char* groupText, char* presetText, int subgroup,
                                           int group, int position) {
    effect_->RetourneNomPreset(subgroupText, groupText, presetText, subgroup, group, position);
}
void CInterfaceEffetVst::RetourneNomGroupe(char* subgroupText, char* groupText, int subgroup, int group) {
    effect_->RetourneNomGroupe(subgroupText, groupText, subgroup, group);
}
int CInterfaceEffetVst::RetourneNbrListeChamp(int field) { return effect_->RetourneNbrListeChamp(field); }
void CInterfaceEffetVst::RetourneNomListeChamp(int field, char* text, int position) {
    effect_->RetourneNomListeChamp(field, text, position);
}
// The reset flag and the delete calls' subgroup, group and position pass on as given; any range
// check on them is the effect's.
int CInterfaceEffetVst::NouveauPreset(int reset) { return effect_->NouveauPreset(reset); }
int CInterfaceEffetVst::EffacePreset(int subgroup, int group, int position) {
    return effect_->EffacePreset(subgroup, group, position);
}
int CInterfaceEffetVst::EffaceBanque(int subgroup, int group) { return effect_->EffaceBanque(subgroup, group); }
void CInterfaceEffetVst::ChangementUsine() { effect_->ChangementUsine(); }
int CInterfaceEffetVst::ChangeAllNomGroupe(int field, char* text) { return effect_->ChangeAllNomGroupe(field, text); }
void CInterfaceEffetVst::ChangeNomPreset(char* name) { effect_->ChangeNomPreset(name); }
void CInterfaceEffetVst::ChangePreset(int position) { effect_->ChangePreset(position); }
void CInterfaceEffetVst::ChangeGroupePreset(int subgroup, int group, int position) {
    effect_->ChangeGroupePreset(subgroup, group, position);
}
// Import and export return the effect's own result code. RetourneNombreImportes and
// RetourneNombreLaisses read the effect's counts at the time of their own call, since the facade
// keeps no copy.
int CInterfaceEffetVst::ImportBanque(char* path) { return effect_->ImportBanque(path); }
int CInterfaceEffetVst::RetourneNombreImportes() { return effect_->RetourneNombreImportes(); }
int CInterfaceEffetVst::RetourneNombreLaisses() { return effect_->RetourneNombreLaisses(); }
int CInterfaceEffetVst::RetourneResultatSauvegarde() { return effect_->RetourneResultatSauvegarde(); }
int CInterfaceEffetVst::ExportBanque(char* path, char* name) { return effect_->ExportBanque(path, name); }
int CInterfaceEffetVst::ExportPreset(char* path, char* name) { return effect_->ExportPreset(path, name); }
void CInterfaceEffetVst::InitImageDisqueRecherchePreset() { effect_->InitImageDisqueRecherchePreset(); }
void CInterfaceEffetVst::ChangeNomBanque(char* text) { effect_->ChangeNomBanque(text); }
void CInterfaceEffetVst::ChangeNomAuteur(char* text) { effect_->ChangeNomAuteur(text); }
void CInterfaceEffetVst::ChangeNomProjet(char* text) { effect_->ChangeNomProjet(text); }
void CInterfaceEffetVst::ChangeNomGenre(char* text) { effect_->ChangeNomGenre(text); }
void CInterfaceEffetVst::ChangeNomType(char* text) { effect_->ChangeNomType(text); }
void CInterfaceEffetVst::ChangeNomFeeling(char* text) { effect_->ChangeNomFeeling(text); }
// The ternary gives 1 or 0 whether the effect answers with a bool or with any integer; an answer
// of 5 comes back as 1.
int CInterfaceEffetVst::TestParametreMidifiable(int index) { return effect_->TestParametreMidifiable(index) ? 1 : 0; }
int CInterfaceEffetVst::GetControlMidi(int index) { return effect_->GetControlMidi(index); }
void CInterfaceEffetVst::SetControlMidi(int index, int controller) { effect_->SetControlMidi(index, controller); }
void CInterfaceEffetVst::ApprentissageControlMIDI(int index) { effect_->ApprentissageControlMIDI(index); }
void CInterfaceEffetVst::ArretApprentissageControlMIDI() { effect_->ArretApprentissageControlMIDI(); }
void CInterfaceEffetVst::setMIDI_Index(int index) { effect_->setMIDI_Index(index); }
void CInterfaceEffetVst::FenetreEditeur(int ouverte) { effect_->FenetreEditeur(ouverte); }
// Unlike its neighbours it never touches effect_, so its answer cannot depend on the effect or its
// state.
int CInterfaceEffetVst::getKnobMode() { return 0; }
