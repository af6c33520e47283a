// The preset manager of one effect instance: the presets on disk, the browser over them
// (sorted list, group tree, field lists, selection), the preset-information dialog's
// pending texts, the save mode, and the loading, saving, deleting, renaming, banks and
// rescans that work on them. It is the same for every effect; what differs from one
// effect to the other reaches it through the effect's AdaptateurPresets (its settings
// zone, its key lines, what loading a preset sets going, its editor) and its
// DescriptionPresets (its names and widget tags).
//
// Threads: everything here runs on the UI side (under the effect's UI lock), except
// AffichagePublie and ValeurListe, which any thread may call: they read the copy that
// PublieNavigateur hands over without a lock.
#pragma once

#include <cstdio>
#include <map>

#include "platform/sys/index_range.h"
#include "platform/sys/publication.h"
#include "presets/InfoPreset.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetFolders.h"

namespace qpresets {

// What host threads read of the browser, published after every change of the model, the
// selection or a zone's preset: for each zone (A, B) the positions in the six field
// lists of its preset's texts (bank, author, genre, type, feeling, project), and for the
// current selection its ten value texts and its subgroup, group and preset names.
constexpr int kNombreListes = 6;
enum TexteNavigateur {
    kTexteBanque,
    kTexteAuteur,
    kTexteGenre,
    kTexteType,
    kTexteFeeling,
    kTexteUsine,
    kTexteProjet,
    kTexteDateCreation,
    kTexteDateModification,
    kTexteNomFichier,
    kNombreTextesNavigateur
};
struct AffichageNavigateur {
    int indexListes[2][kNombreListes];
    char textes[kNombreTextesNavigateur][64];
    char nomSousGroupe[64];
    char nomGroupe[64];
    char nomPreset[64];
};

// Where an effect puts the preset texts and browser lists among its parameter indices:
// the value texts of the group, subgroup and preset names, of the information dialog's
// pending fields (name, bank, author, genre, type, feeling, project), of the current
// selection's ten browser texts (in TexteNavigateur order), of the five comment lines and
// of the whole comment; and the six list positions (bank, author, genre, type, feeling,
// project).
struct IndicesTextesPresets {
    int nomGroupe;
    int nomSousGroupe;
    int nomPreset;
    qsys::IndexRange champsInfo;
    qsys::IndexRange listes;
    qsys::IndexRange textesNavigateur;
    qsys::IndexRange lignesCommentaire;
    int commentaire;
};

// A kind of partial preset: a part of an effect's settings (a mask's sequence, say)
// saved and loaded on its own, from a subfolder of its own under the factory and the user
// folders. Number 0 is the kind's factory preset (factory subfolder), numbers from 1 the
// user's (user subfolder). Its list runs from list position (0, 1, ... without gaps) to
// record; the effect's settings hold the current position, one per mask for a kind that
// acts on the selected mask.
//
// Information file: "!NOM_PRESET#<name>#", "!USINE#%.2d#", "!NUMERO_PRESET#%.4d#".
// Parameter file: the version line lignesVersion times, then the key lines of the
// kind's parameter indices.
struct GenrePartiel {
    const char* sousRepertoire;  // its subfolder's name
    bool parMasque;              // acts on the selected mask
    int lignesVersion;
    int tag;            // its menu: refreshed after each change
    int tagLecture;     // refreshed (+ the mask) after a load; -1 none
    int parametreInit;  // the parameter set to 0 after a save with defaults
};

// An effect's names and the widget tags of its preset displays.
struct DescriptionPresets {
    const char* produit;  // bank files carry it
    int tagSauvegarde;    // the information dialog's save button (its skin follows the factory flag)
    int tagGroupe;        // the group, subgroup and position menus
    int tagSousGroupe;
    int tagPosition;
    int tagNomSousGroupe;  // the subgroup, group and preset name displays
    int tagNomGroupe;
    int tagNomPreset;  // also the preset's modified mark
    // Its kinds of partial presets, if it has any (at most kGenresPartielsMax).
    const GenrePartiel* genresPartiels = nullptr;
    int nombreGenresPartiels = 0;
};

// What the manager asks of its effect.
class AdaptateurPresets {
public:
    virtual ~AdaptateurPresets() = default;

    // The metadata record of the active settings zone.
    virtual InfoPreset& InfoActive() = 0;
    // The record of zone A (0) or B (1); null while the effect has no state yet.
    virtual const InfoPreset* InfoZone(int zone) = 0;
    // The active zone: 0 A, 1 B (any thread).
    virtual int ZoneActive() const = 0;
    virtual int NumeroInstance() const = 0;

    // A preset is being read into the active zone (true), or its reading failed (false).
    virtual void LectureEnCours(bool enCours) = 0;
    // The active zone's parameters to their defaults.
    virtual void ValeursParDefaut() = 0;
    // The key lines of a parameter file into the active zone, and the other way.
    virtual void LitParametres(std::FILE* file) = 0;
    virtual void EcritParametres(std::FILE* file) = 0;
    // The active zone holds a new program: fade it in.
    virtual void ProgrammeCharge() = 0;
    // The active zone matches its preset's files again.
    virtual void MarqueModificationEffacee() = 0;
    // The host's display of the program.
    virtual void AffichageHote() = 0;
    // The subgroup and group a MIDI program change selects from.
    virtual void SelectionMidi(int subgroup, int group) = 0;

    // The editor: none of these does anything while it has none.
    virtual bool EditeurPresent() = 0;
    virtual void RafraichitComposant(int tag, float value) = 0;
    virtual void ChangementTypeComposant(int tag, int kind) = 0;
    virtual void MiseAjourComposantGraphique(int tag, float value) = 0;
    virtual void MiseAjourMenuPreset() = 0;
    virtual void MiseAJourInfoPresets() = 0;
    virtual void DemandeRedessin() = 0;

    // Partial presets: asked only of an effect whose description has kinds; genre is an
    // index into them.
    // The mask a kind that acts on a mask acts on.
    virtual int MasquePartiel() { return 0; }
    // The settings word holding the kind's current position (of mask for a kind by mask);
    // null when there is none.
    virtual int* PositionPartielle(int /*genre*/, int /*mask*/) { return nullptr; }
    // The parameter indices of the kind's file (of mask), in file order, at most taille of
    // them; their count.
    virtual int IndicesPartiels(int /*genre*/, int /*mask*/, int* /*indices*/, int /*taille*/) { return 0; }
    // The key line of one parameter of the active zone.
    virtual void EcritParametre(int /*index*/, std::FILE* /*file*/) {}
    // One key and value of the kind's file (not the version line) into the active zone,
    // for mask.
    virtual void AffecteClePartielle(int /*genre*/, int /*mask*/, const char* /*key*/, float /*value*/) {}
    // The kind's words to their defaults: before a load (of mask), and for a new preset
    // with defaults.
    virtual void ReinitialisePartiel(int /*genre*/, int /*mask*/) {}
    virtual void ReinitialisePartielNouveau(int /*genre*/) {}
    // The active zone matches its partial presets' files again.
    virtual void MarquePartielEffacee() {}
    // A parameter set as the editor sets it.
    virtual void ChangeParametre(int /*index*/, float /*value*/) {}
    // The kind's menu in the editor, and its check marks.
    virtual void MiseAjourMenuPartiel(int /*genre*/) {}
    virtual void CocheMenuPartiel(int /*genre*/) {}
};

class GestionnairePresets {
public:
    GestionnairePresets(AdaptateurPresets& adaptateur, const DescriptionPresets& description)
        : adaptateur_(adaptateur), description_(description) {}
    GestionnairePresets(const GestionnairePresets&) = delete;
    GestionnairePresets& operator=(const GestionnairePresets&) = delete;

    // Files and numbering. Presets below 1000 live in the factory folder, the others in
    // the user folder.
    int RechercheNumeroLibre();
    int RechercheNumeroFactoryLibre();
    // Writes record's information file into the folder of folderNumber (of the record's
    // own number when folderNumber is negative) and announces the change; 0 written, 1 not.
    int EcritureInformationPreset(InfoPreset* record, int folderNumber);
    int LectureInformationPreset(int number, InfoPreset* record, const char* folder);
    void IndiqueModificationDisque();
    int GetFichierModif();
    // The scan of the preset folders into the disk image and the browser.
    void InitImageDisquePresets();
    // Reads preset number into the active zone: 0 read, 1 not (the zone is then unchanged).
    int LecturePreset(int number);

    // The browser model and the selection.
    void InitVecteurPresetTries();
    void TriListePresets();
    int MiseAJourListeGroupe();
    void MiseAJourIndexCourant(int number);
    int SelectionPreset(int subgroup, int group, int position);
    bool NavigateurVide() const;
    const InfoPreset* PresetAuNavigateur(int subgroup, int group, int position) const;
    // One field of the preset at a browser position into text (room for 64 bytes): "-"
    // when subgroup or group is negative or no preset stands there.
    void TexteDuPreset(TexteNavigateur champ, char* text, int subgroup, int group, int position);

    // The browser's queries (levels: 8 the groups, any other the subgroups).
    int RetourneTriCourant(int level) const;
    int RetourneGroupeCourant(int level) const;
    int RetourneNombreGroupe(int level, int group);
    int RetourneNombreSousGroupe(int level, int group);
    int RetourneNombrePreset(int level, int subgroup, int group);
    int RetourneNbrListeChamp(int code);
    void RetourneNomListeChamp(int code, char* text, int position);
    int RetourneIndexListeChamp(int code, const char* text);
    void RetourneNomGroupe(char* subgroupText, char* groupText, int subgroup, int group);
    void RetourneNomPreset(char* subgroupText, char* groupText, char* presetText, int subgroup, int group,
                           int position);

    // What host threads read.
    void PublieNavigateur();
    AffichageNavigateur AffichagePublie() const { return affichage.Lit(); }
    // The active zone's position in field list k (0..5) as last published.
    float ValeurListe(int k) const;
    // The value text of a preset text index of indices into text (size bytes, cut to it):
    // the names and the browser texts as last published, the information dialog's pending
    // fields each read no further than its own size. The preset name comes without the
    // zone's modified mark. False, text untouched, for an index that is not a preset text.
    // Formats text: never on the audio thread.
    bool TextePreset(const IndicesTextesPresets& indices, int index, char* text, std::size_t size) const;

    // Selecting and loading; the sort modes (a menu choice 0..6: bank, author, project,
    // type, genre, feeling, none; level 7 the subgroups, any other the groups; another
    // choice keeps the mode) and the factory visibility.
    void ChangePreset(int position);
    void ChangeGroupePreset(int subgroup, int group, int position);
    void ChangementTriGroupe(int level, int choice);
    void ChangementUsine();
    // An editor's window opened (true) or closed. While it is open the groups hold every
    // preset in one ("All Presets"), whatever their sort mode, which a choice of the
    // groups' sort still sets meanwhile; once closed they are sorted by that mode again.
    // The stored state is not written.
    void FenetreEditeur(bool ouverte);

    // The information dialog's pending texts, written by the next save.
    enum ChampEdition {
        kEditionNom,
        kEditionBanque,
        kEditionAuteur,
        kEditionProjet,
        kEditionGenre,
        kEditionType,
        kEditionFeeling
    };
    void ChangeChampEdition(ChampEdition champ, const char* text);
    void ChangeCommentaires(const char* text);
    // The entry at position of field list k (0..5: bank, author, genre, type, feeling,
    // project) into the matching pending field; a list or a position outside the lists
    // changes nothing.
    void ChoixListe(int k, int position);
    // The same for a stored value: its whole part is the position; NaN, a negative value
    // or one past the lists changes nothing.
    void ChoixListeValeur(int k, float value);
    // After a state restore: the browser sorted by the restored choices of the subgroups
    // and of the groups (the state's words, which stay as restored; an open editor's
    // window still shows every preset in one group, see FenetreEditeur); the pending
    // fields take the active zone's texts and comment, its preset becomes the browser's
    // current one, and an open editor shows it (the preset menus, the names and the
    // information lists, at its next idle).
    void SuitEtatRestaure(float triSousGroupes, float triGroupes);
    void CopieCommentaireLigne(const char* comments);

    // Refreshes the editor's preset menus and displays.
    void MiseAJourAffichePreset();

    // Saving: the active zone over its preset, or as a new user preset while modeSauvegarde
    // is set; 0 saved, 1 not (nothing changed on disk).
    int EcriturePreset(int initDefaults);
    // A ResultatSauvegarde (NomPreset.h).
    int NouveauPreset(int initDefaults);
    // The editor's save button: the active zone over its preset, unless it is a factory
    // preset (false, nothing done).
    bool SauvePresetCourant();
    // The save-as button: a new user preset, which takes the current preset's name.
    void NouveauPresetMemeNom();
    // The previous (sens -1) or next (+1) preset of the current group, wrapping at both
    // ends, loaded; false when nothing was loaded.
    bool PresetVoisin(int sens);
    // Finds the active zone's preset in the image by name and bank, or saves it as new.
    void RechercheNumeroEnCours();
    void MajAPartirNom();
    // 0 converted, 1 not (a factory preset already, or its files could not move).
    int PresetCurrentToFactory();
    // Why a save as a new preset would save nothing now: a ResultatSauvegarde other than
    // kSauvegardeFaite.
    int PourquoiPasSauve();
    // What the last save of a preset did (over the current one, as a new one, a new or
    // saved partial preset): a ResultatSauvegarde, kSauvegardeFaite when it saved.
    int ResultatSauvegarde() const { return resultatSauvegarde_; }
    // Deleting: the user presets of a place of the browser (a preset, a group of it). The
    // loaded preset, with what was changed since it loaded, stays loaded unless its own
    // files were deleted; then the first preset of (subgroup, group), or of the first group,
    // is loaded. A delete that deleted nothing changes nothing. Each answers a
    // ResultatEffacement (NomPreset.h).
    int EffacePresets(const std::vector<InfoPreset>& presets, int subgroup, int group);
    void SelectionApresEffacement(int subgroup, int group);
    int EffacePreset(int subgroup, int group, int position);
    int EffaceBanque(int level, int index);
    // Gives the group of the current preset (level 7: its subgroup in the current group;
    // 8: its group) the new value name in every user preset that carries the old one, the
    // current preset's: a ResultatRenommage (NomPreset.h).
    int ChangeAllNomGroupe(int level, const char* name);
    void InitImageDisqueRecherchePreset();

    // The folders: the effect's, with a subfolder for each of its kinds of partial
    // presets; false without a preferences folder.
    bool ConstruitRepertoires(const char* fabricant);

    // Partial presets of kind genre (an index into the description's kinds: a kind it
    // does not have finds nothing and does nothing). Positions are list positions, 0 the
    // factory preset; a position, mask or name from outside is checked before use.
    const InfoPreset* PresetPartiel(int genre, int position) const;
    int NombrePartiels(int genre) const;
    // The name at position into name (64 bytes); name is left as it was for a position
    // outside the list.
    void NomPartiel(int genre, char* name, int position);
    // The current position (of mask), -1 for none; whether it is the factory preset
    // (1), a user preset (0), or none (-1).
    int PartielCourant(int genre, int mask);
    int UsinePartielCourant(int genre, int mask);
    void ScanPartiel(int genre);
    // The first user number free on disk (information file absent or a tombstone); -1 none,
    // kNumeroCheminTropLong when the folder's path leaves its files no room.
    int NumeroPartielLibre(int genre);
    // Loads preset number into the selected mask (or the kind's words): 0 read, 1 not.
    int LecturePartiel(int genre, int number);
    // Writes the information file of number into the kind's user folder and announces the
    // change: 0 written, 1 not (the previous file is then untouched).
    int EcritureInformationPartiel(int genre, const char* name, int number);
    // Saves over the current preset, or as a new one; false when nothing was saved (the
    // previous files are then as they were).
    bool EcriturePartiel(int genre, int initDefaults, int asNew);
    void NouveauPartiel(int genre, int initDefaults);
    void ChangePartiel(int genre, int position);
    // Renames the current user preset; name (a 64-byte field) gets the name as made unique.
    void ChangeNomPartiel(int genre, char* name);
    void EffacePartiel(int genre, int position);

    // Bank files: the current subgroup or preset out, a file's presets in as user presets.
    // An export answers with a ResultatExportBanque (BanqueFichier.h): kExportFait, or why
    // nothing was written (whatever stood at path is then as it was); an import with a
    // ResultatImportBanque (BanqueFichier.h): kImportFait, or why nothing (or not all)
    // came in; NombreImportes then tells how many presets the last import brought in, and
    // NombreLaisses how many begun in its file it left out (BilanImport::laisses).
    int EcritureInformationPresetDummy(InfoPreset* record);
    int ExportBanque(const char* path, const char* bank);
    int ExportPreset(const char* path, const char* bank);
    int ImportBanque(const char* path);
    int NombreImportes() const { return nombreImportes_; }
    int NombreLaisses() const { return nombreLaisses_; }

    // The presets on disk, by number.
    std::map<int, InfoPreset> image;
    // The sorted presets, the group tree, the field lists, the sort modes and the
    // show-factory flag.
    Navigateur navigateur;
    int position[3] = {};   // subgroup, group, position in the subgroup
    int nombrePresets = 0;  // found by the last scan
    int modeSauvegarde = 0;
    RepertoiresPresets repertoires = {};
    ChampsInfoPreset champsEdition = {};
    // A kind's list: list position to the preset's record, of which the name and the
    // number are used.
    struct ListePartielle {
        std::map<int, InfoPreset> image;
        int nombre = 0;
    };
    ListePartielle listesPartielles[kGenresPartielsMax];

private:
    void AucuneSelection();
    // The sort mode of level taken from a sort menu's choice; another choice keeps it.
    void ModeTri(int level, int choice);
    // The browser sorted again by its modes, the active zone's preset current in it and
    // shown.
    void Retrie();
    // The description's kind, null for one it does not have.
    const GenrePartiel* Genre(int genre) const;
    // Why preset numero's files could not be written in folder (numero: a number, or what a
    // free-number search answered): a ResultatSauvegarde other than kSauvegardeFaite.
    int PourquoiPasEcrit(const char* repertoire, int numero) const;

    // The presets the last import brought in.
    int nombreImportes_ = 0;
    int nombreLaisses_ = 0;
    int resultatSauvegarde_ = 0;
    // An editor's window is open: the groups' own sort mode waits here meanwhile.
    bool fenetreOuverte_ = false;
    int modeGroupeFenetreFermee_ = 0;
    AdaptateurPresets& adaptateur_;
    const DescriptionPresets& description_;
    qsys::Publication<AffichageNavigateur> affichage;
};

}  // namespace qpresets
