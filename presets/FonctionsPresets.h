// The editors' preset operations as both effects answer them: each is the preset
// manager's. Interface is the effect's functions interface (a CFonctionsVST); the effect
// derives from FonctionsPresets<Interface> in its place and gives its manager and the
// active zone's metadata.
#pragma once

#include "presets/GestionnairePresets.h"

namespace qpresets {

// Every override forwards to the manager through Gestionnaire(), called afresh each time, so the
// deriving effect must return a live manager whenever the host calls in; nothing is cached here.
template <class Interface>
class FonctionsPresets : public Interface {
public:
    // The factory-listing choice, which ChangementUsine toggles between 0 and 1.
    int RetourneUseFactory() override { return Gestionnaire().navigateur.choixUsine; }
    int RetourneTriCourant(int level) override { return Gestionnaire().RetourneTriCourant(level); }
    // Read from the active zone's own record, not from the browser, so it follows what is loaded
    // even when that preset is hidden.
    int RetourneUsineCourant() override { return InfoPresetActif().usine; }
    // The position inside the current subgroup; -1 when nothing is selected.
    int RetournePresetCourant() override { return Gestionnaire().position[2]; }
    // Level 8 answers the group index (position[1]); any other level answers the subgroup index
    // (position[0]).
    int RetourneGroupeCourant(int level) override { return Gestionnaire().RetourneGroupeCourant(level); }
    int RetourneNombreGroupe(int level, int group) override {
        return Gestionnaire().RetourneNombreGroupe(level, group);
    }
    int RetourneNombreSousGroupe(int level, int group) override {
        return Gestionnaire().RetourneNombreSousGroupe(level, group);
    }
    int RetourneNombrePreset(int level, int subgroup, int group) override {
        return Gestionnaire().RetourneNombrePreset(level, subgroup, group);
    }
    int RetourneNbrListeChamp(int code) override { return Gestionnaire().RetourneNbrListeChamp(code); }
    void RetourneNomListeChamp(int code, char* text, int position) override {
        Gestionnaire().RetourneNomListeChamp(code, text, position);
    }
    void RetourneNomGroupe(char* subgroupText, char* groupText, int subgroup, int group) override {
        Gestionnaire().RetourneNomGroupe(subgroupText, groupText, subgroup, group);
    }
    void RetourneNomPreset(char* subgroupText, char* groupText, char* presetText, int subgroup, int group,
                           int position) override {
        Gestionnaire().RetourneNomPreset(subgroupText, groupText, presetText, subgroup, group, position);
    }
    void ChangePreset(int position) override { Gestionnaire().ChangePreset(position); }
    void ChangeGroupePreset(int subgroup, int group, int position) override {
        Gestionnaire().ChangeGroupePreset(subgroup, group, position);
    }
    void ChangementUsine() override { Gestionnaire().ChangementUsine(); }
    // Any nonzero value counts as open. Opening switches the group sort to all presets and keeps
    // the previous sort, closing restores it, and a repeated state is ignored.
    void FenetreEditeur(int ouverte) override { Gestionnaire().FenetreEditeur(ouverte != 0); }
    // The name and the fields below are only held for the next save. The text is bounded to 64
    // bytes and control bytes are dropped; only the name refreshes the editor's name component.
    void ChangeNomPreset(char* name) override { Champ(GestionnairePresets::kEditionNom, name); }
    void ChangeNomBanque(char* text) override { Champ(GestionnairePresets::kEditionBanque, text); }
    void ChangeNomAuteur(char* text) override { Champ(GestionnairePresets::kEditionAuteur, text); }
    void ChangeNomProjet(char* text) override { Champ(GestionnairePresets::kEditionProjet, text); }
    void ChangeNomGenre(char* text) override { Champ(GestionnairePresets::kEditionGenre, text); }
    void ChangeNomType(char* text) override { Champ(GestionnairePresets::kEditionType, text); }
    void ChangeNomFeeling(char* text) override { Champ(GestionnairePresets::kEditionFeeling, text); }
    // A null text is ignored; the text is also split into the dialog's comment lines.
    void ChangeCommentaires(char* text) override { Gestionnaire().ChangeCommentaires(text); }
    // Returns kSauvegardeFaite on success, otherwise the reason the last save gave.
    int NouveauPreset(int initDefaults) override { return Gestionnaire().NouveauPreset(initDefaults); }
    int EffacePreset(int subgroup, int group, int position) override {
        return Gestionnaire().EffacePreset(subgroup, group, position);
    }
    // Level 8 deletes a whole group, any other level a subgroup of the current group; factory
    // presets are counted, never deleted.
    int EffaceBanque(int level, int index) override { return Gestionnaire().EffaceBanque(level, index); }
    int ChangeAllNomGroupe(int level, char* name) override { return Gestionnaire().ChangeAllNomGroupe(level, name); }
    void InitImageDisqueRecherchePreset() override { Gestionnaire().InitImageDisqueRecherchePreset(); }
    int ExportBanque(char* path, char* bank) override { return Gestionnaire().ExportBanque(path, bank); }
    int ExportPreset(char* path, char* bank) override { return Gestionnaire().ExportPreset(path, bank); }
    int ImportBanque(char* path) override { return Gestionnaire().ImportBanque(path); }
    // The counts from the last ImportBanque.
    int RetourneNombreImportes() override { return Gestionnaire().NombreImportes(); }
    int RetourneNombreLaisses() override { return Gestionnaire().NombreLaisses(); }
    int RetourneResultatSauvegarde() override { return Gestionnaire().ResultatSauvegarde(); }

protected:
    virtual GestionnairePresets& Gestionnaire() = 0;
    // The record of the effect's active zone.
    virtual const InfoPreset& InfoPresetActif() = 0;

private:
    // The ChampEdition value indexes the manager's edit fields in the order name, bank, author,
    // project, genre, type, feeling.
    void Champ(GestionnairePresets::ChampEdition champ, const char* text) {
        Gestionnaire().ChangeChampEdition(champ, text);
    }
};

}  // namespace qpresets
