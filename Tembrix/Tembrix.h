// Tembrix's effect object: one per insert slot. It stands on the effect shell both
// effects share (effet/CoquilleEffet.h: the host's questions, the idle timer, the
// program-change crossfade, MIDI intake, the audio side's marks), holds the two settings
// zones and the state chunk, and cuts each audio block into engine frames.
//
// Threads: processReplacing, processEvents and the MIDI smoothing run on the host's
// audio thread; the rest of the dispatcher, the editor and the idle timer run under the
// effect's UI lock. Each side keeps its own state and hands the other what it needs
// without waiting for it:
// - the UI side owns the state chunk. What the engine must hear goes to the audio side
//   as the zone words that changed and the parameter indices to program, and the audio
//   thread programs the engine at its next block start (the engine has one thread);
// - the audio side owns the engine and a copy of the active zone. Its own parameter
//   writes (host automation and MIDI on the audio thread) land in that copy at once and
//   reach the engine as its next frame begins, with what the UI side asked for; the UI
//   side merges them into the chunk at its next call;
// - the few plain values both read (mute, readiness, the crossfade, the pending
//   reprogramming, host time, MIDI bindings) are atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <thread>
#include <vector>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"
#include "Tembrix/Chunk.h"
#include "Tembrix/TembrixEditeur.h"
#include "Tembrix/TembrixIndices.h"
#include "Tembrix/TembrixProgrammation.h"
#include "effet/AdaptateurPresetsEffet.h"
#include "effet/CoquilleEffet.h"
#include "effet/CoteAudio.h"
#include "effet/TempsHote.h"
#include "interface/FonctionsVST.h"
#include "platform/sys/publication.h"
#include "platform/vst2/audioeffectx.h"
#include "presets/AdaptateurZones.h"
#include "presets/FonctionsPresets.h"
#include "presets/GestionnairePresets.h"
#include "presets/NotificationModif.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetFolders.h"

namespace tembrix {

using EvenementMidi = qeffet::EvenementMidi;
using LissageMidi = qeffet::LissageMidi;

// What host threads read of the preset browser (the preset manager's published display):
// the list parameters answer the positions of the active zone's preset in the field
// lists, the text parameters are the value texts of the current selection in the
// display's order.
constexpr int kPremiereListeNavigateur = tembrixidx::kListesInfoPreset.first;
constexpr int kPremierTexteNavigateur = tembrixidx::kTextesNavigateur.first;
constexpr int kDernierTexteNavigateur = tembrixidx::kTextesNavigateur.last;
static_assert(kDernierTexteNavigateur - kPremierTexteNavigateur + 1 == qpresets::kNombreTextesNavigateur);
static_assert(tembrixidx::kListesInfoPreset.last - kPremiereListeNavigateur + 1 == qpresets::kNombreListes);
using qpresets::AffichageNavigateur;

class CTembrix;

// What the effect shell needs to know of Tembrix.
struct TraitsTembrix {
    using Editeur = CTembrixEditeur;
    using Chunk = ZoneChunk_1_0;
    using Zone = ParamProgramme_1_0;
    static constexpr int kNombreParametresHote = tembrixidx::kNombreParametresHote;
    static constexpr int kTailleFile = 128;
    static constexpr int kActifGeneral = tembrixidx::ACTIF_GENERAL;
    static constexpr int kMolette = tembrixidx::MOLETTE;
    // Every channel-mode controller empties the note queue; the events go untaken (0)
    // when another thread has the audio side.
    static constexpr int kPremierVidageFile = 123;
    static constexpr vst2::VstInt32 kEvenementsRefuses = 0;
    // The editor's widgets beyond the parameters are refreshed through the parameter road.
    static constexpr bool kTousIndices = true;
    // A merge publishes the zone only when it took writes in (FusionneParametresAudio).
    static constexpr bool kPublieApresFusion = false;
    static constexpr const char* kNomEffet = "Tembrix";
    static constexpr const char* kNomFabricant = "Quarvin";
    static constexpr const char* kNomFichierModif = qpresets::kNomFichierModif;
    static constexpr int kNombreIndices = tembrixidx::kNombreIndices;
    // The zone word of a parameter (-1 for none).
    static int MotDuParametre(int index);
};

// The host's interface that both effects answer alike (the dispatcher's opening, the
// host's small questions, programs, getChunk, the sample rate, the idle timer and its
// tick) is the shell's (qeffet::CoquilleEffet); what is Tembrix's own is here.
class CTembrix : public qeffet::CoquilleEffet<CTembrix, TraitsTembrix>,
                 public qpresets::FonctionsPresets<CTembrixFonctions>,
                 public qpresets::CopieChunkVerifiee<ZoneChunk_1_0, TablesChunk> {
    friend class qeffet::CoquilleEffet<CTembrix, TraitsTembrix>;
    friend class qeffet::AdaptateurPresetsEffet<CTembrix>;

public:
    static constexpr int kNombreParametresHote = tembrixidx::kNombreParametresHote;
    static constexpr int kParametreActifGeneral = tembrixidx::ACTIF_GENERAL;
    // Parameter indices, host and internal.
    static constexpr int kNombreIndices = tembrixidx::kNombreIndices;
    // The settings a program holds run from index 0 to this one (the sound, the masks, the locators).
    static constexpr int kDernierIndexProgramme = tembrixidx::kDernierIndexProgramme;
    static constexpr int kTailleFile = TraitsTembrix::kTailleFile;
    static constexpr const char* kNomEffet = TraitsTembrix::kNomEffet;
    static constexpr const char* kNomFabricant = TraitsTembrix::kNomFabricant;

    explicit CTembrix(vst2::HostCallback audioMaster);
    ~CTembrix() override;

    // Host interface (the rest is the shell's; the parameter calls, which the editors'
    // interface declares too, go to it).
    void processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) override;
    // An index outside the parameters' (0..577: the editor's own tags, such as the bank
    // menu's groups from 615, are none) is ignored and reads 0.
    static constexpr bool IndiceParametre(vst2::VstInt32 index) {
        return index >= 0 && index <= tembrixidx::kDernierIndexCle;
    }
    void setParameter(vst2::VstInt32 index, float value) override {
        if (IndiceParametre(index)) CoquilleEffet::setParameter(index, value);
    }
    float getParameter(vst2::VstInt32 index) override {
        return IndiceParametre(index) ? CoquilleEffet::getParameter(index) : 0.0f;
    }
    void setParameterAutomated(vst2::VstInt32 index, float value) override {
        if (IndiceParametre(index)) CoquilleEffet::setParameterAutomated(index, value);
    }
    void getProgramName(char* name) override;
    void NomProgrammeHote(char* name);

    // Idle work (the timer and its tick are the shell's).
    // Takes notice of a change to the preset files that another instance announced:
    // the images of the folders are read again.
    void VerificationModifDisque();
    void IdleFunction() override;
    // The UI side's part of a reprogramming (the shell's ReprogrammationSynchrone): what it
    // keeps beside the zone, derived from the zone; the editor refreshed for every setting.
    void DeriveCoteUI();
    // The chunk's own values: the zone selector as a switch, the option mirrors.
    void DeriveReglagesChunk();
    // The words of zone that follow other words of it, as a store of those leaves them:
    // the balance pad, the width handles, the page tabs, the shown mask's button rows and
    // the ends of the locators switched off.
    static void DeriveMotsZone(ParamProgramme_1_0& zone);
    void RafraichitReglagesGUI();
    void ReprogrammationGUI();

    // Engine delay of one frame, in milliseconds.
    float GetDelay();

    // Texts handed out through sharedText, valid until the next text request.
    char* GetParamIdent(int index);
    const char* ParamToUnit(int index) override;
    const char* ConvertParamToValue(int index, float value);
    // The value text a host shows in its eight characters: the editor's, but a synced
    // offset's side as its first letter.
    const char* TexteHote(int index, float value);

    // Editor refresh.
    void MajGUIParametre(int index, float value);

    // Defaults.
    void InitValeurDefaut();
    float GetValeurDefaut(int index) override;
    void SetValeurDefaut(int index, float value) override;
    void MiseAJourTableValeurDefaut(int writeFile) override;
    void PresetDefaultZone(ParamProgramme_1_0* zone);
    void PresetDefault();
    void DefaultSequencer(int mask);
    void DefaultMidi();
    void InitDefautInfo(int zone);
    void InitTotalePresetDefault(int);

    // Preset manager.
    void LectureRepertoireInstall();
    void LectureOptions() override;
    int LectureFichierDefaut() override;
    void LectureFichierMIDI();
    void EcritureFichierMIDI();
    void InitImageDisquePresets();
    void MiseAJourIndexCourant(int number);
    // Preset 0 into both zones, `premiere` first; the other stays selected.
    void PresetZeroDansLesZones(int premiere);
    int LecturePreset(int number);
    int GetFichierModif();

    // Preset files, numbering and the browser model: the preset manager's (presets), under
    // the names the effect's callers know. Folders are the effect's; an unknown folder
    // finds nothing and writes nothing. Presets below 1000 live in the factory folder, the
    // others in the user folder.
    int ExisteInformationPreset(int kind, int number, const char* folder);
    int RechercheNumeroLibre();
    int RechercheNumeroFactoryLibre();
    // Writes record's information file into the folder of folderNumber (of the record's
    // own number when folderNumber is negative) and announces the change; 0 written, 1 not.
    int EcritureInformationPreset(InfoPreset* record, int folderNumber);
    int LectureParametresInformation(std::FILE* file, InfoPreset* record);
    int LectureInformationPreset(int number, InfoPreset* record, const char* folder);
    void IndiqueModificationDisque();
    void InitVecteurPresetTries();
    int BanqueExiste(const char* bank);
    // Preset browser navigation: selection and loading, the sort
    // modes (a menu choice 0..6: bank, author, project, type, genre, feeling, none; level 7
    // the subgroups, any other the groups) and what host threads read of the browser.
    void ChangementTriGroupe(int level, int choice);
    int RetourneIndexListeChamp(int code, const char* text);
    // Refreshes the editor's preset menus and displays (the argument is not read).
    void MiseAJourAffichePreset(int);
    void PublieNavigateur();
    AffichageNavigateur AffichageNavigateurPublie() const;
    // Parameters 467..472 from the published lists, for the active zone.
    float ValeurListeNavigateur(int index) const;
    int GetIndexVST(const char* key);

    // Bank files (the file format is quarvin_presets'). The export
    // writes the browser's current subgroup (ExportBanque) or preset (ExportPreset); the
    // import adds the file's presets as user presets and re-selects the current preset.
    // The scratch file of an export: record as "presetDummy.inf" in the user folder, with
    // today's modification date, not announced; 0 written, 1 not.
    int EcritureInformationPresetDummy(InfoPreset* record);

    // Key table and parameter files. GetNomParametre copies the key of an index (into a
    // buffer of tembrixcles::kTailleCle bytes) with the value of its word in zone;
    // AffecteParametre stores a file's value into the word its key names (VOLUME_GENERAL
    // only while the output level follows presets); the trailing ints are not read.
    int GetNomParametre(ParamProgramme_1_0* zone, char* key, float* value, int index, int, int);
    int AffecteParametre(ParamProgramme_1_0* zone, const char* key, float value, int);
    void EcritureParametreFichier(ParamProgramme_1_0* zone, int index, std::FILE* file);
    void EcritureParametres(ParamProgramme_1_0* zone, std::FILE* file);
    void LectureParametresFichier(ParamProgramme_1_0* zone, std::FILE* file);
    void EcritureFichierDefaut() override;

    // The zone that zoneSelector designates, determined afresh on each call.
    ParamProgramme_1_0& ZoneActive();
    ZoneChunk_1_0* Chunk() { return zoneChunk; }
    int NumeroInstance() const { return numInstance; }
    const qpresets::RepertoiresPresets& Repertoires() const { return repertoires; }

    // The zone word that parameter index names, -1 for none.
    static int MotDuParametre(int index);

    // Parameter names, units and store (host parameters 0..94, internal indices up to 579).
    void getParameterName(vst2::VstInt32 index, char* text) override;
    bool getParameterProperties(vst2::VstInt32 index, vst2::VstParameterProperties* properties) override;
    const char* ParamName(int index, int kind) override;
    void setParameterAutomatedTexte(int index, char* text) override;
    void controlBeginEdit(int index);
    void controlEndEdit(int index);
    int GetControlMidi(int index) override;

    // State chunk: save and checked restore.
    vst2::VstInt32 setChunk(void* data, vst2::VstInt32 byteSize, bool isPreset = false) override;
    // The checked copy (CopieChunk, Copie1_1, CopieMem1_1, MotDansBornes) is the base
    // CopieChunkVerifiee's, over the tables of TembrixChunk.cpp.

    // Preset browser queries the restore and the MIDI program change use.
    int SelectionPreset(int subgroup, int group, int position);
    virtual void RechercheNumeroEnCours();
    void CopieCommentaireLigne(const char* comments);
    // The fields of the preset at a browser position, each into text (room for 64
    // bytes): "-" when subgroup or group is negative or no preset stands there.
    void RetourneNomBanque(char* text, int subgroup, int group, int position);
    void RetourneNomAuteur(char* text, int subgroup, int group, int position);
    void RetourneNomProjet(char* text, int subgroup, int group, int position);
    void RetourneNomGenre(char* text, int subgroup, int group, int position);
    void RetourneNomType(char* text, int subgroup, int group, int position);
    void RetourneNomFeeling(char* text, int subgroup, int group, int position);
    void RetourneDateCreation(char* text, int subgroup, int group, int position);
    void RetourneDateModification(char* text, int subgroup, int group, int position);
    void RetourneType(char* text, int subgroup, int group, int position);
    void RetourneNomFichier(char* text, int subgroup, int group, int position);

    // MIDI: controller learning and binding (editor thread), the controller-assignment
    // file, and the editor refreshes the audio thread leaves for the editor's idle.
    void ApprentissageControlMIDI(int index) override;
    void ArretApprentissageControlMIDI() override;
    void setMIDI_Index(int index) override;
    // Binds host parameter index to controller 0..127, or unbinds it for a negative
    // controller. A controller holds at most 16 parameters: a 17th is refused and keeps
    // whatever binding it had.
    void SetControlMidi(int index, int controller) override;
    void DeAllocationControlMIDI();
    void LiberationControlMidi(int controller);
    void EnregistrementMidi(int, float);
    bool SurThreadAudio() const { return coteAudio.SurThreadAudio(); }

    // Value texts (in sharedText, like every text answer).
    const char* ParamToValue(int index) override;
    void AfficheFreqNotes(float hz, int noteMode, char* text);
    void AffichePan(float value, char* text);

    // The editors' interface (TembrixFonctions.cpp): clicks and options, widget kinds,
    // the preset browser's queries and edits, sequencer and MIDI presets.
    void IndiqueBoutons(int buttons, int index) override;
    void SetProgramEnCours(int value) override;
    float RetourneIncrementMolette() override;
    int RetourneModeDualKnob() override;
    int RetourneIndexEnCours() override;
    float GetEtatLed(int index) override;
    void SetEtatLed(int index, float value) override;
    int GetNbrVoiesEntreeSortie(int which) override;
    int GetTypeComposantGraphique(int index) override;
    void SetMatriceFloat(int index, float* values, int size) override;
    void GetMatriceFloat(int index, float* values, int size) override;
    int TestParametreMidifiable(int index) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
    float ClipValue(float x);
    void EcritureOptions() override;
    // Sequencer presets (the 16 locators of one mask) and MIDI-modulation presets
    // (TembrixPresetsPartiels.cpp). Positions are list positions, 0 the factory preset;
    // a position, mask (0..2) or name from outside is checked before use: a position
    // outside the list leaves a name buffer as it was, answers -1 and changes nothing.
    // Names are 64-byte fields.
    void RetourneNomPresetSequencer(char* name, int position) override;
    int RetourneNombrePresetSequencer() override;
    int RetourneUsineSequencerCourant(int mask) override;
    int RetournePresetSequencerCourant(int mask) override;
    void ChangeNomPresetSequencer(char* name) override;
    void NouveauPresetSequencer(int mask) override;
    void EcriturePresetSequencer(int mask, int number) override;
    void ChangePresetSequencer(int position) override;
    void EffacePresetSequencer(int position) override;
    void RetourneNomPresetMidi(char* name, int position) override;
    int RetourneNombrePresetMidi() override;
    int RetourneUsineMidiCourant() override;
    int RetournePresetMidiCourant() override;
    void ChangeNomPresetMidi(char* name) override;
    void NouveauPresetMidi(int reset) override;
    void EcriturePresetMidi(int reset, int number) override;
    void ChangePresetMidi(int position) override;
    void EffacePresetMidi(int position) override;
    void InitImageDisquePresetsSequencer();
    void InitImageDisquePresetsMidi();
    // Loads preset number into the selected mask (the MIDI-modulation words): 0 read, 1 not.
    int LecturePresetSequencer(int number);
    int LecturePresetMidi(int number);
    // Writes the three-line information file of number into the user folder of the kind
    // and announces the change: 0 written, 1 not (the previous file is then untouched).
    int EcritureInformationPresetSequencer(char* name, int number);
    int EcritureInformationPresetMidi(char* name, int number);
    // The first user number free on disk (information file absent or a tombstone); -1 none.
    int RechercheNumeroSequencerLibre();
    int RechercheNumeroMidiLibre();

    // Saving, deleting and renaming presets. EcriturePreset saves
    // the active zone over its preset, or as a new user preset while modeSauvegarde is
    // set; 0 saved, 1 not (nothing changed on disk). PresetCurrentToFactory: 0 converted,
    // 1 not (a factory preset already, or its files could not move).
    int EcriturePreset(int initDefaults);
    int PresetCurrentToFactory();
    void MajAPartirNom();

protected:
    // The per-event and per-sub-block steps of the processing loop.
    int TraitEvenement(int note, int velocity, int channel, int type) override;

    void initProcess();
    // While no block runs (the shell's MoteurNeufAuTaux): the engine and its programming
    // as a new instance has them at rate, built at the construction's rate and brought to
    // rate, its delay's lines sized once.
    void MoteurAuTaux(float rate);
    // The host's time as a new instance knows it: none yet.
    void TempsHoteInitial();
    // info: the host's record for the block's first sample (null without one); avance:
    // samples of the block before the first engine frame that begins in it, where the
    // engine takes what this programs.
    void TraitementTimeInfo(const vst2::VstTimeInfo* info, int offset, int sampleFrames, int avance);
    // Whether the host's position has jumped since the last block (a start, a locate, a
    // loop's return): more than a sample from where that block's position and tempo led.
    bool SautDuTransport(const vst2::VstTimeInfo* info, int sampleFrames);
    // One sub-block of the processing loop: the engine, then the crossfade.
    void SousBloc(float* inL, float* inR, float* outL, float* outR, int offset, int longueur);
    // Host time and transport: the tempo the effect programs with (the host's, 120 BPM
    // until the host has sent one) and the manual start (0) or stop (1) of the masks,
    // raised by parameters 573 and 574 and executed by TraitementTimeInfo.
    double TempoProgrammation() const;
    // Any thread: the host's tempo the engine runs at (-1 until the host sends one) and
    // the masks' tempo the engine shows; held back (CoquilleEffet::MoteurEnAttente),
    // those it will start with, from the host's tempo read meanwhile.
    double TempoHoteCourant() const;
    float TempoMasques() const;
    void DemandeStartStopManuel(int command);
    void ProgrammationControler(int controller, int value, int channel);
    // Where a parameter write comes from travels with it (the shell's EcritureParametre):
    // the editor and learned MIDI controllers run the editor-side actions, the host and
    // the effect's own re-sends (preset road, reprogramming) never do.
    using OrigineParametre = qeffet::OrigineEcriture;
    // The host's MIDI, Tembrix's part (see the shell's processEvents): a note sets the
    // velocity and key parameters, pressure and pitch bend reach the engine, the learned
    // modulation source follows its controller.
    void NoteRecue(int note, int velocite);
    void PressionRecue(int valeur);
    void PitchBendRecu(int valeur);
    void ControleurRecu(int controleur, int valeur);
    // Programs the engine for one parameter change from the words of zone (the audio
    // side's copy): audio side only. The programming's work (TembrixProgrammation.h).
    void ProgLibrairieParametre(ParamProgramme_1_0& zone, int index, float value) {
        programmation.ProgLibrairieParametre(zone, index, value);
    }
    // The UI side's value of index (under the UI lock), what the audio side wrote merged first.
    float LectureUI(int index);
    // The host parameters' hooks (see the shell's EcritureUI and EcritureAudio): a write
    // on the UI side stored as MemorisationParametre has it, then the UI side's programming
    // (a sort choice re-groups the browser, whoever wrote it) and the index asked of the
    // audio side; on the audio side, the words a write sets stored in its copy of the zone.
    void MemoriseEcritUI(int index, float value, bool geste) { MemoriseEcrit(index, value, geste); }
    void ProgrammationEcritUI(int index, float value) {
        ProgrammationUI(index);
        ProgTriGroupe(index);
        DemandeProgrammation(index, value);
    }
    // The browser sorted by the choice just stored for 385 (subgroups) or 386 (groups);
    // any other index does nothing.
    void ProgTriGroupe(int index);
    bool StockageAudio(int index, float value) {
        StockageMots(zoneAudio, index, value);
        return true;
    }
    // What a parameter change sets on the UI side itself: the option mirrors and the
    // locator grids.
    void ProgrammationUI(int index);
    void MiseAJourGrilles();
    // One user-matrix source group, switched and its amounts sent: the programming's.
    void ProgrammationConnection(float source, float destination1, float destination2, float amount1, float amount2,
                                 int* sourceState, int* destination1State, int* destination2State, int slot1,
                                 int slot2) {
        programmation.ProgrammationConnection(source, destination1, destination2, amount1, amount2, sourceState,
                                              destination1State, destination2State, slot1, slot2);
    }
    // Stores a parameter's value; a locator's position edited by hand (the editor's road)
    // takes the grid and the gap (TembrixLocators.cpp), any other write is stored as it is.
    void MemorisationParametre(int index, float value, OrigineParametre origine = OrigineParametre::Hote);
    // The zone words a host parameter's value sets (what MemorisationParametre writes for
    // it, without the effect's own bookkeeping), so that both sides store alike.
    static void StockageMots(ParamProgramme_1_0& zone, int index, float value);
    // The zone words a write of index may store (its own word, and those StockageMots or
    // the engine's programming derive from it), for the hand-over: answers how many.
    static int MotsEcrits(int index, int (&mots)[4]);

    // The hand-over between the two sides (see the note at the top).
    // Whether a write or read of index may act for the audio side outside a block: a host
    // parameter's, on the thread that processes, when that thread holds no UI lock (a
    // host's automation between blocks). It then still has to take the audio side.
    bool HoteSurThreadProcess(int index) const {
        return coteAudio.HoteSurThreadProcess(index, kNombreParametresHote, uiLock());
    }
    // The hand-over's functions are the shell's (PublieZone, DemandeProgrammation,
    // DemandeAuMoteur, ReprogrammationDemandee, FusionneParametresAudio, AppliqueDemandes,
    // ProgrammeEcrits, ReprogrammationMoteur, RenvoiAudio); here are Tembrix's hooks.
    // The merge's hooks (FusionneEcritsAudio is the shell's): the host's bar may have
    // changed under the grids; the MIDI window shows a learned controller.
    void SuitMesureHote();
    void MontreApprentissage();
    void MemoriseEcrit(int index, float value, bool geste) {
        MemorisationParametre(index, value, geste ? OrigineParametre::Editeur : OrigineParametre::Hote);
    }
    void SuitEcrit(int index) { ProgrammationUI(index); }
    void DemandeApresGeste(int index, float value) { DemandeProgrammation(index, value); }
    // Audio side, at a block start: what its programming reads of the UI side and of the
    // host's time, taken before it (the host's time again as its reading changes it).
    void AvantProgrammation() { PrendEntreesProgrammation(); }
    void PrendEntreesProgrammation();
    void DemandesPropres() {}
    // Audio side: index programmed into the engine with value, from its copy of the zone.
    void ProgrammeMoteur(int index, float value) { programmation.ProgLibrairieParametre(zoneAudio, index, value); }
    // The order of a whole program: each group of indices once (a quarter of the indices),
    // the engine ending as after every index in turn.
    static std::span<const short> IndicesProgramme();
    // Audio side: tells the UI side of a value the audio side wrote into its zone.
    void SignaleEcritAudio(int index, float value, OrigineParametre origine);
    // The engine's whole reprogramming (ReprogrammationMoteur): a program change's
    // fade-out ends with it, and a reprogramming asked without a fade (a restored state, a
    // new instance, a zone switch or a pasted mask) runs it at the next block start: so the
    // program a render hears depends only on the audio it rendered, never on how fast the
    // host renders against the idle timer.
    void ActionParticuliereGUIParametre(int index, float value);
    void RenvoiParametre(int index);
    void RenvoiReglagesMasque(int mask);
    void BoutonPage(int index, float value);
    void BoutonMasque(int index, float value);
    int GetNumInstance();
    // A preset loaded: the zone's derived words follow it at once, the program starts anew
    // (the crossfade, then the engine), and the editor follows it at the next tick.
    void ProgrammeCharge();
    CTembrixEditeur* Editeur() { return EditeurEffet(); }
    // What the shell asks of the effect: a tick's own work (the host's bar moved under the
    // grids), the user folder, the engine at a new rate, the private requests of its own.
    bool TravailPropre() { return beatsPerBar != mesureGrilles; }
    const char* DossierUtilisateur() const { return repertoires.utilisateur; }
    void FrequenceMoteur(float rate);
    vst2::VstIntPtr RequetePrivee(int code, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr, float opt);

    // The lines of the settings files of the user folder ("options", "ControlMIDI"), which
    // the preset library reads and writes safely: false when the stream refused a line.
    bool EcritureLignesOptions(std::FILE* file);
    bool EcritureLignesMIDI(std::FILE* file);

    // The construction's steps, in their order; the instance records each one it passes.
    // A construction that found no preset stops after VerificationPresets.
    enum class EtapeConstruction : std::uint8_t {
        BaseVst,                  // the plug-in base: one program, the host parameters
        BasesEtMoteur,            // the functions base, the preset containers, the engine
        PremieresValeurs,         // the tables of first values
        Repertoires,              // the user and factory folders
        NumeroInstance,           // the instance number
        OptionsParDefaut,         // the chunk cleared, its options at their defaults
        OptionsUtilisateur,       // the user's options file
        ChunkParDefaut,           // the whole chunk at its defaults
        FichierDefaut,            // the default-settings file, into both zones
        Editeur,                  // the editor object
        DeclarationsHote,         // channels, chunks, identifier, given to the host
        Traitement,               // initProcess
        Suspension,               // suspend
        AffectationsMidi,         // the user's MIDI assignments
        Navigateur,               // the preset browser's first settings
        ScanPresets,              // the preset, sequencer and MIDI folders scanned
        VerificationPresets,      // without any preset, construction ends here
        PresetZero,               // both zones hold preset 0
        ReglagesUtilisateur,      // zone A from the default-settings file, when read
        TimerIdle,                // the idle timer installed
        ReprogrammationDemandee,  // the whole engine to be programmed
        ProgrammeZero,            // setProgram(0)
        AffichageHote,            // the host asked to refresh its view
        Pret,                     // ready: the audio entry processes
    };
    static constexpr int kEtapesConstruction = static_cast<int>(EtapeConstruction::Pret) + 1;
    EtapeConstruction etapesConstruction[kEtapesConstruction] = {};
    int nombreEtapesConstruction = 0;
    void Etape(EtapeConstruction step) {
        if (nombreEtapesConstruction < kEtapesConstruction) etapesConstruction[nombreEtapesConstruction++] = step;
    }

    // The names of the shell's parts, as the audio loop and the tests know them.
    int& reprogrammingActive = travailIdle.reprogrammingActive;
    std::atomic<int>& midiProgramNumber = entreeMidi.midiProgramNumber;
    int& lastGroupSelection1 = entreeMidi.lastGroupSelection1;
    int& lastGroupSelection2 = entreeMidi.lastGroupSelection2;
    std::atomic<int>& fadeActive = fondu.fadeActive;
    std::atomic<int>& reprogramPending = travailIdle.reprogramPending;
    std::atomic<double>& fadeOutGain = fondu.fadeOutGain;
    std::atomic<double>& fadeInGain = fondu.fadeInGain;
    std::atomic<int>& fadeLength = fondu.fadeLength;
    std::atomic<double>& fadeStep = fondu.fadeStep;
    std::atomic<int>& midiProgramChangePending = entreeMidi.midiProgramChangePending;
    // The hand-over between the two sides (passage, the engine requests, the audio side's
    // copy of the zone) is the shell's; a controller learned on the audio thread crosses
    // in the MIDI intake.
    // Host time. The audio thread writes the bar position, the bar length and the tempo
    // that the parameter road reads; the manual requests go the other way.
    // The host's bar in quarter notes (from its time signature, 4 until it tells): the
    // beats per bar of the bar positions, the masks and the editor's mask grids.
    std::atomic<double> beatsPerBar{4.0};
    qeffet::EtatTempsHote tempsHote;
    std::atomic<int>& startRequest = tempsHote.startRequest;
    std::atomic<int>& stopRequest = tempsHote.stopRequest;
    std::atomic<int>& requestBar = tempsHote.requestBar;
    std::atomic<float>& requestPosition = tempsHote.requestPosition;
    std::atomic<int>& currentBar = tempsHote.currentBar;
    std::atomic<double>& positionInBar = tempsHote.positionInBar;
    // The host's transport played at the last block (audio side): a playing block after
    // one that did not is a start.
    bool transportEnMarche = false;
    // Where the host's position should stand at the next block, when it plays and tells it.
    double ppqSuivant = 0.0;
    bool ppqSuivantValide = false;
    ZoneChunk_1_0* zoneChunk = nullptr;
    int numInstance = 0;
    int& idleTickCount = travailIdle.verificationModif.ticks;
    int& engineIdleCount = travailIdle.engineIdleCount;
    int& guiRefreshCount = travailIdle.guiRefreshCount;
    float& sampleRateEffect = coteAudio.sampleRateEffect;
    float invSampleRate = 1.0f / 44100.0f;
    std::atomic<int>& effectReady = coteAudio.effectReady;
    // Found no preset at construction: never ready, passes its input through.
    bool sansPreset = false;
    int programmeEnCours = 1;
    std::atomic<double> lastTempo{-1.0};  // -1 until the host sends a valid tempo
    std::atomic<int>& mute = coteAudio.mute;
    std::atomic<int>& blocEnCours = coteAudio.blocEnCours;
    using PriseCoteAudio = qeffet::PriseCoteAudio;
    CAlgoOrvandi algo;
    // The audio side's: the engine's programming, from its copy of the active zone; the
    // words it settles go to the UI side as the host's writes.
    qeffet::ReglagesVersPassage<decltype(passage)> reglagesAudio{passage, kEcritHote};
    CProgrammationTembrix programmation{algo, &reglagesAudio};

    // MIDI intake: the block's events, the controllers' bindings, learning and glides.
    EvenementMidi (&evenements)[kTailleFile] = entreeMidi.fileMidi.evenements;
    int& nombreEvenements = entreeMidi.fileMidi.nombre;
    qeffet::ControleursMidi<kNombreParametresHote>& controleursMidi = entreeMidi.controleursMidi;
    int (&controleurParametre)[kNombreParametresHote] = controleursMidi.controleurParametre;
    std::atomic<int> (&parametresControleur)[128][16] = controleursMidi.parametresControleur;
    int (&listeApprentissage)[16] = controleursMidi.listeApprentissage;
    int& nombreApprentissage = controleursMidi.nombreApprentissage;
    std::atomic<int>& apprentissageActif = controleursMidi.apprentissageActif;
    int& indexMidiEnCours = controleursMidi.indexMidiEnCours;
    LissageMidi (&lissages)[128] = controleursMidi.lissages;
    int& nombreLissages = controleursMidi.nombreLissages;
    float& coefRapide = controleursMidi.coefRapide;
    float& coefLent = controleursMidi.coefLent;
    std::atomic<int>& controleurAppris = controleursMidi.controleurAppris;  // controller x 256 + value
    int& numeroControleurSource = programmation.numeroControleurSource;

    // Editor clicks and refresh.
    int noteDisplayModifier = 0;
    std::atomic<int> freeBpmModifier{0};  // read by the LFO rate's programming
    int boutonSouris = 0;
    int indexEnEdition = -1;
    int verrouBouton = 0;
    int& demandeRedessin = travailIdle.demandeRedessin;
    int rappelPitchBend = 0;

    // Option mirrors (freqAsBpmFlag is read by the LFO rate's programming).
    std::atomic<int> guiFollowPresetFlag{1};
    std::atomic<int> outputFollowPresetFlag{1};
    std::atomic<int> freqAsBpmFlag{0};
    std::atomic<int> dualKnobFlag{0};
    std::atomic<int> popUpActiveFlag{1};
    std::atomic<int> popUpSwitchActiveFlag{1};
    std::atomic<int> namePopUpActiveFlag{1};

    // Editor-side actions and the editor refresh (TembrixActions.cpp).
    void DemandeReprogrammation();
    void BasculeSynchroDelai(int which);
    void EtireLocators(int m);
    double TirageAleatoire();
    void MotifAleatoire(int m);
    void RafraichitGrille(CTembrixEditeur* ed, int m);
    void RafraichissementEditeur(CTembrixEditeur* ed, int index, float value);
    float pressePapier[motzone::kMotsMasque] = {};

    // Locator editing: snap, gaps, moves of the selection in all three masks, the
    // selection buttons and modes (TembrixLocators.cpp).
    static float AppliqueSnap(int snap, float step, float value, int nearest);
    // The mask whose settings page the page word selects: -1 for the overview page,
    // which shows all three.
    static int MasqueDeLaPage(float page);
    void MiseAJourIndirectionLocators(int j, int fieldIndex, int m, float value);
    void MemorisationMultipleLocatorOn(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited);
    void MemorisationMultipleLocatorOff(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited);
    void MemorisationMultipleLocatorLevel1(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited);
    void MemorisationMultipleLocatorLevel2(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited);
    void DeplaceSelectionLocators(ParamProgramme_1_0* zone, int m, int j, float delta, int includeEdited, int champ);
    void PropageSelectionLocators(int m, int j, float delta, int champ);
    void EditionLocator(int index, float value, bool main);
    void MarqueSelectionLocator(int index, float value);
    void ModeSelectionLocators(int index, float value);
    void SelectionModeLocators(int m, int mode);
    void EffaceSelectionLocators(int m);
    // The locators' copies of starts and on flags, and their order, from the active zone.
    void DeriveLocators();

    // Locator editing.
    int selectionLocator[4][16] = {};
    int ordreLocator[4][16] = {};
    float positionLocator[4][16] = {};
    float actifLocator[4][16] = {};
    // The locator grids (UI side), and the bar they were computed with.
    double pasGrille[4] = {};
    int snapGrille[4] = {};
    double mesureGrilles = 4.0;
    float mesurePrecedente[3] = {};
    float synchroDelaiPrecedente = -1.0f;
    float synchroOffsetPrecedente = -1.0f;
    int pressePapierValide = 0;
    double etatAleatoire = 0.1;
    double facteurAleatoire = 0.999999999999999;

    // MIDI: the bank a bank select asked for (-1 none), taken by the idle tick with the
    // program change; the audio thread's editor refreshes, a single-producer queue that
    // the editor's idle empties.
    std::atomic<int>& midiBankPending = controleursMidi.banqueDemandee;
    void TexteConversion(int index, float value);
    // Whether index's row has a sync switch, and it is on.
    bool Synchronise(int index);
    void DiffereRafraichissement(int index, float value, int direct);

    // Default values of every word, shaped like a zone.
    ParamProgramme_1_0 defaultZone = {};

    // The one text buffer of the effect's answers.
    char sharedText[504] = {};

    // The preset manager, and what of the effect it works on (the shell's adaptor, with the
    // partial presets).
    class AdaptateurPresets final : public qeffet::AdaptateurPresetsEffet<CTembrix> {
    public:
        explicit AdaptateurPresets(CTembrix& effect) : AdaptateurPresetsEffet(effect) {}
        // Partial presets (TembrixPresetsPartiels.cpp).
        int MasquePartiel() override;
        int* PositionPartielle(int genre, int mask) override;
        int IndicesPartiels(int genre, int mask, int* indices, int taille) override;
        void EcritParametre(int index, std::FILE* file) override;
        void AffecteClePartielle(int genre, int mask, const char* key, float value) override;
        void ReinitialisePartiel(int genre, int mask) override;
        void ReinitialisePartielNouveau(int genre) override;
        void MarquePartielEffacee() override;
        void ChangeParametre(int index, float value) override;
        void MiseAjourMenuPartiel(int genre) override;
        void CocheMenuPartiel(int genre) override;
    };
    // Sequencer and MIDI-modulation presets: the manager's two kinds of partial presets,
    // in this order (TembrixPresetsPartiels.cpp).
    enum GenrePartiel { kPartielSequencer = 0, kPartielMidi = 1, kNombreGenresPartiels = 2 };
    static_assert(kNombreGenresPartiels <= qpresets::kGenresPartielsMax);
    static const qpresets::GenrePartiel kGenresPartiels[kNombreGenresPartiels];
    static const qpresets::DescriptionPresets kDescriptionPresets;
    AdaptateurPresets adaptateurPresets{*this};
    qpresets::GestionnairePresets presets{adaptateurPresets, kDescriptionPresets};
    // The manager's state under the names the effect's code knows it by.
    std::map<int, InfoPreset>& imageDisquePresets = presets.image;
    qpresets::Navigateur& navigateur = presets.navigateur;
    int& modeSauvegarde = presets.modeSauvegarde;
    int& nombrePresets = presets.nombrePresets;
    int (&browserPosition)[3] = presets.position;  // subgroup, group, position in the subgroup
    qpresets::RepertoiresPresets& repertoires = presets.repertoires;

    // What the editors' preset operations work on.
    qpresets::GestionnairePresets& Gestionnaire() override { return presets; }
    const InfoPreset& InfoPresetActif() override { return ZoneActive().info; }

    // The mask whose settings page is shown (0..2): sequencer presets act on it.
    int MasqueSelectionne();

    // State chunk restore: while set, every 4-byte field of the host's block is read
    // byte-reversed. Kept as the last restore left it.
    // Pending texts of the preset-information dialog (what the next save writes).
    ChampsInfoPreset& presetInfoEditFields = presets.champsEdition;
};

inline int TraitsTembrix::MotDuParametre(int index) { return CTembrix::MotDuParametre(index); }

}  // namespace tembrix
