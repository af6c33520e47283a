// An effect that writes down every call it gets, with its arguments, and answers fixed
// values: what a facade forwards can be read back from its log.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "interface/FonctionsVST.h"

// Stands in for the effect behind the facade, recording each override as one journal line and
// answering from the three public reply fields, so that a test can check both what was forwarded
// and what came back.
class EffetEnregistreur : public CFonctionsVST {
public:
    // One line per call, in call order, shaped "Name(arg,arg)". It is never cleared here: a test
    // that checks one call at a time must clear it first.
    std::vector<std::string> journal;
    // Every int-returning override answers this value, except the four that always return 0. Tests
    // may change it between calls.
    int reponseEntier = 7;
    // 0.625 is exactly 5/8 in binary, so a default ostream prints it as "0.625" with no rounding
    // noise. That is the string the facade test matches.
    float reponseFloat = 0.625f;
    // texte hands back this very pointer, so a test can tell the effect's own buffer by its
    // address rather than by its text.
    const char* reponseTexte = "texte de l'effet";

    // Needs at least one logged call: back() on an empty journal is undefined.
    const std::string& dernier() const { return journal.back(); }

    const char* ParamToUnit(int index) override { return texte("ParamToUnit", index); }
    const char* ParamName(int index, int kind) override { return texte("ParamName", index, kind); }
    const char* ParamToValue(int index) override { return texte("ParamToValue", index); }
    float GetValeurDefaut(int index) override { return flottant("GetValeurDefaut", index); }
    void SetValeurDefaut(int index, float value) override { note("SetValeurDefaut", index, value); }
    float RetourneIncrementMolette() override { return flottant("RetourneIncrementMolette"); }
    void IndiqueBoutons(int buttons, int index) override { note("IndiqueBoutons", buttons, index); }
    float getParameter(int index) override { return flottant("getParameter", index); }
    void setParameter(int index, float value) override { note("setParameter", index, value); }
    void setParameterAutomated(int index, float value) override { note("setParameterAutomated", index, value); }
    void SetProgramEnCours(int value) override { note("SetProgramEnCours", value); }
    int RetourneModeDualKnob() override { return entier("RetourneModeDualKnob"); }
    int RetourneIndexEnCours() override { return entier("RetourneIndexEnCours"); }
    float GetEtatLed(int index) override { return flottant("GetEtatLed", index); }
    void SetEtatLed(int index, float value) override { note("SetEtatLed", index, value); }
    int GetNbrVoiesEntreeSortie(int which) override { return entier("GetNbrVoiesEntreeSortie", which); }
    // Logged under the effect's own name, TraitEvenement, whatever name the caller used.
    int TraitEvenement(int note_, int velocity, int channel, int type) override {
        return entier("TraitEvenement", note_, velocity, channel, type);
    }
    void MiseAJourTableValeurDefaut(int writeFile) override { note("MiseAJourTableValeurDefaut", writeFile); }
    int GetTypeComposantGraphique(int index) override { return entier("GetTypeComposantGraphique", index); }
    // Only the name, index, pointer address and size are logged; the float cells are neither read
    // nor written.
    void SetMatriceFloat(int index, float* values, int size) override { note("SetMatriceFloat", index, values, size); }
    // As with SetMatriceFloat, the buffer is left untouched, so a caller reading it back sees
    // whatever it held before.
    void GetMatriceFloat(int index, float* values, int size) override { note("GetMatriceFloat", index, values, size); }
    int RetourneUseFactory() override { return entier("RetourneUseFactory"); }
    int RetourneTriCourant(int level) override { return entier("RetourneTriCourant", level); }
    int RetourneGroupeCourant(int level) override { return entier("RetourneGroupeCourant", level); }
    int RetourneUsineCourant() override { return entier("RetourneUsineCourant"); }
    int RetournePresetCourant() override { return entier("RetournePresetCourant"); }
    int RetourneNombreGroupe(int level, int group) override { return entier("RetourneNombreGroupe", level, group); }
    int RetourneNombreSousGroupe(int level, int group) override {
        return entier("RetourneNombreSousGroupe", level, group);
    }
    int RetourneNombrePreset(int level, int subgroup, int group) override {
        return entier("RetourneNombrePreset", level, subgroup, group);
    }
    // The three char buffers are logged by address, and no name is written into them.
    void RetourneNomPreset(char* a, char* b, char* c, int subgroup, int group, int position) override {
        note("RetourneNomPreset", a, b, c, subgroup, group, position);
    }
    void RetourneNomGroupe(char* a, char* b, int subgroup, int group) override {
        note("RetourneNomGroupe", a, b, subgroup, group);
    }
    int RetourneNbrListeChamp(int field) override { return entier("RetourneNbrListeChamp", field); }
    void RetourneNomListeChamp(int field, char* text, int position) override {
        note("RetourneNomListeChamp", field, text, position);
    }
    int NouveauPreset(int reset) override { return entier("NouveauPreset", reset); }
    int EffacePreset(int subgroup, int group, int position) override {
        return entier("EffacePreset", subgroup, group, position);
    }
    int EffaceBanque(int subgroup, int group) override { return entier("EffaceBanque", subgroup, group); }
    void ChangementUsine() override { note("ChangementUsine"); }
    // Unlike the other int operations, this one returns 0 rather than reponseEntier. ImportBanque,
    // ExportBanque and ExportPreset do the same.
    int ChangeAllNomGroupe(int field, char* text) override {
        note("ChangeAllNomGroupe", field, text);
        return 0;
    }
    void ChangeNomPreset(char* name) override { note("ChangeNomPreset", name); }
    void ChangePreset(int position) override { note("ChangePreset", position); }
    void ChangeGroupePreset(int subgroup, int group, int position) override {
        note("ChangeGroupePreset", subgroup, group, position);
    }
    int ImportBanque(char* path) override {
        note("ImportBanque", path);
        return 0;
    }
    int ExportBanque(char* path, char* name) override {
        note("ExportBanque", path, name);
        return 0;
    }
    int ExportPreset(char* path, char* name) override {
        note("ExportPreset", path, name);
        return 0;
    }
    void InitImageDisqueRecherchePreset() override { note("InitImageDisqueRecherchePreset"); }
    void ChangeNomBanque(char* text) override { note("ChangeNomBanque", text); }
    void ChangeNomAuteur(char* text) override { note("ChangeNomAuteur", text); }
    void ChangeNomProjet(char* text) override { note("ChangeNomProjet", text); }
    void ChangeNomGenre(char* text) override { note("ChangeNomGenre", text); }
    void ChangeNomType(char* text) override { note("ChangeNomType", text); }
    void ChangeNomFeeling(char* text) override { note("ChangeNomFeeling", text); }
    int TestParametreMidifiable(int index) override { return entier("TestParametreMidifiable", index); }
    int GetControlMidi(int index) override { return entier("GetControlMidi", index); }
    void SetControlMidi(int index, int controller) override { note("SetControlMidi", index, controller); }
    void ApprentissageControlMIDI(int index) override { note("ApprentissageControlMIDI", index); }
    void setMIDI_Index(int index) override { note("setMIDI_Index", index); }
    void FenetreEditeur(int ouverte) override { note("FenetreEditeur", ouverte); }
    int RetourneNombreImportes() override { return entier("RetourneNombreImportes"); }
    int RetourneNombreLaisses() override { return entier("RetourneNombreLaisses"); }
    int RetourneResultatSauvegarde() override { return entier("RetourneResultatSauvegarde"); }
    void ArretApprentissageControlMIDI() override { note("ArretApprentissageControlMIDI"); }
    // The control pointer is dropped, so the line is just "controlBeginEdit()". A test cannot tell
    // which control was passed.
    void controlBeginEdit(CControl*) override { note("controlBeginEdit"); }
    void controlEndEdit(CControl*) override { note("controlEndEdit"); }

private:
    // Pointers are written as addresses, so that a test sees the very buffer passed on.
    template <class T>
    static void ecrit(std::ostringstream& out, const T& value) {
        // Without the cast, a char* argument would be streamed as the C string it points to, and
        // the journal would depend on buffer contents. A float* would print the same either way.
        if constexpr (std::is_pointer_v<T>)
            out << static_cast<const void*>(value);
        else
            out << value;
    }
    // Builds one journal line. With no arguments, the fold expands to nothing and the line is
    // "Name()". For example, note("SetEtatLed", 5, 1.0f) writes "SetEtatLed(5,1)", because the
    // default float format drops ".0".
    template <class... A>
    void note(const char* name, const A&... args) {
        std::ostringstream out;
        out << name << '(';
        // Empty before the first argument and "," after it, so commas fall only between arguments:
        // (12,0.25) has no leading or trailing comma.
        const char* sep = "";
        ((out << sep, ecrit(out, args), sep = ","), ...);
        (void)sep;
        out << ')';
        journal.push_back(out.str());
    }
    template <class... A>
    int entier(const char* name, const A&... args) {
        note(name, args...);
        return reponseEntier;
    }
    template <class... A>
    float flottant(const char* name, const A&... args) {
        note(name, args...);
        return reponseFloat;
    }
    template <class... A>
    const char* texte(const char* name, const A&... args) {
        note(name, args...);
        return reponseTexte;
    }
};
