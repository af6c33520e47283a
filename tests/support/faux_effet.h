// A stand-in for an effect as its editor sees it (the functions both products' effects
// give their editors, CFonctionsFichiers, on either product's interface): a preset tree of
// groups of named presets, list fields, parameters in a map, and a log of every command
// the editor gives, so that a test sets up exactly the state an example names and reads
// back what the editor asked. Each product's stand-in adds its own operations.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "interface/FonctionsVST.h"
#include "platform/sys/text.h"

// Fills in the Fonctions interface with answers read from public fields the test sets, and turns
// each command into a line of text in journal, such as "setParameter(3,0.5)", so a test can
// compare whole lines.
template <class Fonctions>
class FauxEffet : public Fonctions {
public:
    // A named group and its preset names in order; the group's position in groupes is the subgroup
    // number that the preset queries take.
    struct Groupe {
        std::string nom;
        std::vector<std::string> presets;
    };
    std::vector<Groupe> groupes;  // level-7 groups of the current outer group
    // The queries return these unchanged and no command changes them, so a test sets the current
    // group, preset and the other current values itself.
    int groupe = 0, preset = 0, usine = 0, useFactory = 0, tri = 0;
    // What a group rename, an export and an import answer, and why the last save saved
    // nothing.
    int resultatRenommage = 0, resultatExport = 0, resultatImport = 0, nombreImportes = 0, nombreLaisses = 0,
        resultatSauvegarde = 0;
    // One list of entry names for each field from 0 to 6; RetourneNomListeChamp reads it with
    // at(), so a position past the end throws std::out_of_range.
    std::vector<std::string> listes[7];
    std::map<int, float> parametres;
    // One line per command, in call order; contient looks up a whole line.
    std::vector<std::string> journal;
    int indexEnCours = -1;

    // Matches whole lines only: after ChangePreset(2), contient("ChangePreset(2)") is true but
    // contient("ChangePreset(2") is false.
    bool contient(const std::string& ligne) const {
        for (const auto& l : journal)
            if (l == ligne) return true;
        return false;
    }

    const char* ParamToUnit(int) override { return ""; }
    // Writes into the shared texte_ buffer, so the next ParamName or ParamToValue call overwrites
    // the text behind the returned pointer; index 3 gives "P3".
    const char* ParamName(int index, int) override {
        std::snprintf(texte_, sizeof texte_, "P%d", index);
        return texte_;
    }
    const char* ParamToValue(int index) override {
        // %g keeps the text short: 0.5 gives "0.5", and an index never set reads as 0 and gives
        // "0".
        std::snprintf(texte_, sizeof texte_, "%g", static_cast<double>(getParameter(index)));
        return texte_;
    }
    float GetValeurDefaut(int) override { return 0.0f; }
    void SetValeurDefaut(int, float) override {}
    float RetourneIncrementMolette() override { return 0.01f; }
    void IndiqueBoutons(int buttons, int index) override { note("IndiqueBoutons", buttons, index); }
    float getParameter(int index) override {
        // An index missing from the map reads as 0 and is not added to it.
        const auto it = parametres.find(index);
        return it == parametres.end() ? 0.0f : it->second;
    }
    void setParameter(int index, float value) override {
        // Both setters store the value the same way; only the name in the journal tells a plain
        // change from an automated one.
        parametres[index] = value;
        note("setParameter", index, value);
    }
    void setParameterAutomated(int index, float value) override {
        parametres[index] = value;
        note("setParameterAutomated", index, value);
    }
    void SetProgramEnCours(int value) override { note("SetProgramEnCours", value); }
    int RetourneModeDualKnob() override { return 0; }
    int RetourneIndexEnCours() override { return indexEnCours; }
    float GetEtatLed(int) override { return 0.0f; }
    void SetEtatLed(int, float) override {}
    int GetNbrVoiesEntreeSortie(int) override { return 2; }
    int TraitEvenement(int, int, int, int) override { return 0; }
    void MiseAJourTableValeurDefaut(int writeFile) override { note("MiseAJourTableValeurDefaut", writeFile); }
    int GetTypeComposantGraphique(int) override { return 0; }
    void SetMatriceFloat(int, float*, int) override {}
    void GetMatriceFloat(int, float* values, int size) override {
        // Fills exactly `size` values with zero, so the caller gets a zeroed matrix of any length.
        for (int i = 0; i < size; ++i) values[i] = 0.0f;
    }
    int RetourneUseFactory() override { return useFactory; }
    int RetourneTriCourant(int) override { return tri; }
    // Only level 7 reports a group, and -1 while groupes is empty; every other level reports 0.
    int RetourneGroupeCourant(int level) override { return level == 7 ? (groupes.empty() ? -1 : groupe) : 0; }
    int RetourneUsineCourant() override { return usine; }
    int RetournePresetCourant() override { return preset; }
    int RetourneNombreGroupe(int level, int) override {
        // While groupes is empty every level answers -1; otherwise level 7 counts the groups and
        // any other level answers 1.
        if (groupes.empty()) return -1;
        return level == 7 ? static_cast<int>(groupes.size()) : 1;
    }
    int RetourneNombreSousGroupe(int, int) override { return static_cast<int>(groupes.size()); }
    int RetourneNombrePreset(int, int subgroup, int) override {
        // A subgroup outside groupes counts no presets instead of indexing past the end.
        if (subgroup < 0 || subgroup >= static_cast<int>(groupes.size())) return 0;
        return static_cast<int>(groupes[subgroup].presets.size());
    }
    void RetourneNomPreset(char* a, char* b, char* c, int subgroup, int, int position) override {
        // All three outputs are cleared first, so an unknown subgroup leaves empty strings; b
        // always stays empty, a gets the group name and c the preset name.
        a[0] = b[0] = c[0] = 0;
        if (subgroup < 0 || subgroup >= static_cast<int>(groupes.size())) return;
        const auto& g = groupes[subgroup];
        qsys::copyText(a, 64, g.nom.c_str());
        if (position >= 0 && position < static_cast<int>(g.presets.size()))
            qsys::copyText(c, 64, g.presets[position].c_str());
    }
    void RetourneNomGroupe(char* a, char* b, int subgroup, int) override {
        // Each buffer must hold 64 characters, since copyText is given 64 as its size.
        a[0] = b[0] = 0;
        if (subgroup >= 0 && subgroup < static_cast<int>(groupes.size()))
            qsys::copyText(a, 64, groupes[subgroup].nom.c_str());
    }
    int RetourneNbrListeChamp(int field) override { return static_cast<int>(listes[field].size()); }
    void RetourneNomListeChamp(int field, char* text, int position) override {
        qsys::copyText(text, 64, listes[field].at(position).c_str());
    }
    int NouveauPreset(int reset) override {
        note("NouveauPreset", reset);
        return 0;
    }
    int EffacePreset(int a, int b, int c) override {
        note("EffacePreset", a, b, c);
        return 0;
    }
    int EffaceBanque(int a, int b) override {
        note("EffaceBanque", a, b);
        return 0;
    }
    void ChangementUsine() override { note("ChangementUsine"); }
    void FenetreEditeur(int ouverte) override {
        // The call is logged before the hook runs, so the journal holds it even when the hook
        // fails or logs more lines of its own.
        note("FenetreEditeur", ouverte);
        if (surFenetreEditeur) surFenetreEditeur(ouverte);
    }
    // What the effect does as the window opens or closes (a real one regroups its presets
    // and refreshes the editor's preset displays).
    std::function<void(int)> surFenetreEditeur;
    // Logs the field and the new name, then answers whatever the test put in resultatRenommage.
    int ChangeAllNomGroupe(int field, char* text) override {
        noteTexte("ChangeAllNomGroupe", field, text);
        return resultatRenommage;
    }
    void ChangeNomPreset(char* name) override { noteTexte("ChangeNomPreset", 0, name); }
    void ChangePreset(int position) override { note("ChangePreset", position); }
    void ChangeGroupePreset(int a, int b, int c) override { note("ChangeGroupePreset", a, b, c); }
    // The answer comes from resultatImport; how many presets were imported or left comes
    // separately from nombreImportes and nombreLaisses.
    int ImportBanque(char* path) override {
        noteTexte("ImportBanque", 0, path);
        return resultatImport;
    }
    int RetourneNombreImportes() override { return nombreImportes; }
    int RetourneNombreLaisses() override { return nombreLaisses; }
    int RetourneResultatSauvegarde() override { return resultatSauvegarde; }
    // Bank and preset exports share resultatExport, and the second path is ignored in both.
    int ExportBanque(char* path, char*) override {
        noteTexte("ExportBanque", 0, path);
        return resultatExport;
    }
    int ExportPreset(char* path, char*) override {
        noteTexte("ExportPreset", 0, path);
        return resultatExport;
    }
    void InitImageDisqueRecherchePreset() override {}
    void ChangeNomBanque(char* text) override { noteTexte("ChangeNomBanque", 0, text); }
    void ChangeNomAuteur(char* text) override { noteTexte("ChangeNomAuteur", 0, text); }
    void ChangeNomProjet(char* text) override { noteTexte("ChangeNomProjet", 0, text); }
    void ChangeNomGenre(char* text) override { noteTexte("ChangeNomGenre", 0, text); }
    void ChangeNomType(char* text) override { noteTexte("ChangeNomType", 0, text); }
    void ChangeNomFeeling(char* text) override { noteTexte("ChangeNomFeeling", 0, text); }
    int TestParametreMidifiable(int) override { return 1; }
    int GetControlMidi(int) override { return -1; }
    void SetControlMidi(int, int) override {}
    void ApprentissageControlMIDI(int) override {}
    void setMIDI_Index(int) override {}
    void ArretApprentissageControlMIDI() override {}
    void controlBeginEdit(CControl*) override {}
    void controlEndEdit(CControl*) override {}

    void EcritureOptions() override {}
    void LectureOptions() override {}
    void setParameterAutomatedTexte(int, char*) override {}
    int LectureFichierDefaut() override { return 0; }
    void EcritureFichierDefaut() override {}
    void ChangeCommentaires(char*) override {}

    // The effect's share of the editor's idle call, counted.
    std::atomic<int> idles{0};
    // The counter is atomic, so a test can read idles while another thread calls IdleFunction.
    void IdleFunction() override { ++idles; }

protected:
    static void nom(const std::vector<std::string>& liste, char* name, int position) {
        // Copies the entry when the position is in range; otherwise `name` keeps its prior
        // contents.
        if (position >= 0 && position < static_cast<int>(liste.size())) qsys::copyText(name, 64, liste[position].c_str());
    }
    template <class... A>
    void note(const char* name, A... args) {
        // The fold below puts the separator before each argument, empty for the first:
        // note("EffacePreset", 1, 2, 3) gives "EffacePreset(1,2,3)", and with no arguments
        // "ChangementUsine()".
        std::string ligne = std::string(name) + "(";
        const char* sep = "";
        ((ligne += sep, ligne += nombre(args), sep = ","), ...);
        (void)sep;
        journal.push_back(ligne + ")");
    }
    void noteTexte(const char* name, int n, const char* text) {
        // Always writes a number before the text: ChangeNomPreset("A") logs
        // "ChangeNomPreset(0,A)".
        journal.push_back(std::string(name) + "(" + std::to_string(n) + "," + text + ")");
    }
    // Overloads choose the format from the argument's type: an int prints as digits, a float
    // through %g, so 1.0f gives "1" and 0.25f gives "0.25".
    static std::string nombre(int v) { return std::to_string(v); }
    static std::string nombre(float v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", static_cast<double>(v));
        return t;
    }
    // Shared by ParamName and ParamToValue, so the text they return lasts only until the next of
    // those calls.
    char texte_[64] = {};
};
