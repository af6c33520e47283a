// Dovrena's effect object: one per insert slot. It stands on the effect shell both
// effects share (effet/CoquilleEffet.h: the host's questions, the idle timer, the
// program-change crossfade, MIDI intake, the audio side's marks), holds the state chunk
// and the preset manager (its bases), and hands each audio block to the engine.
//
// Threads: processReplacing and processEvents run on the host's audio thread; the rest
// of the dispatcher, the editor and the idle timer run under the effect's UI lock. Each
// side keeps its own state and hands the other what it needs without waiting for it, as
// Tembrix's do:
// - the UI side owns the state chunk. What the engine must hear goes to the audio side
//   as the zone words that changed and the parameter indices to program, and the audio
//   thread programs the engine at its next block start (the engine has one programmer);
//   a whole program (a new instance, a restored state, the end of a program change's
//   fade-out) is the audio side's to give, so that a render never depends on the idle
//   timer;
// - the audio side owns the engine's programming and a copy of the active zone. Its own
//   parameter writes (host automation on the audio thread, the modulation wheel, learned
//   controllers, "Freeze" off at a transport stop) land in that copy at once and reach
//   the engine with what the UI side asked for, as its next frame begins; the UI side
//   merges them into the chunk at its next call or idle tick;
// - the few plain values both read (mute, readiness, the crossfade, the pending
//   reprogramming, host time, MIDI bindings) are atomics.
#pragma once

#include <algorithm>
#include <atomic>
#include <span>
#include <thread>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaActions.h"
#include "Dovrena/DovrenaEditeur.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/DovrenaProgrammation.h"
#include "Dovrena/MotsParametres.h"
#include "effet/CoquilleEffet.h"
#include "effet/CoteAudio.h"
#include "effet/TempsHote.h"
#include "interface/FonctionsVST.h"
#include "platform/vst2/audioeffectx.h"
#include "presets/FonctionsPresets.h"
#include "presets/NotificationModif.h"

namespace dovrena {

class CDovrena;

// What the effect shell needs to know of Dovrena.
struct TraitsDovrena {
    using Editeur = CDovrenaEditeur;
    using Chunk = ZoneChunk_1_0;
    using Zone = ParamProgramme_1_0;
    static constexpr int kNombreParametresHote = dovrenaidx::kNombreParametresHote;
    static constexpr int kTailleFile = 128;
    static constexpr int kActifGeneral = dovrenaidx::ACTIF_GENERAL;
    static constexpr int kMolette = dovrenaidx::MOLETTE;
    // All notes off (123) itself is let by; the channel-mode controllers above it empty
    // the note queue. The events answer 1 even when another thread had the audio side.
    static constexpr int kPremierVidageFile = 124;
    static constexpr vst2::VstInt32 kEvenementsRefuses = 1;
    // The parameter calls take the parameters' indices only.
    static constexpr bool kTousIndices = false;
    // A merge ends by publishing the zone, the bar's snap and a learned controller's
    // writes included.
    static constexpr bool kPublieApresFusion = true;
    static constexpr const char* kNomEffet = CDovrenaEtat::kNomEffet;
    static constexpr const char* kNomFabricant = CDovrenaPresets::kNomFabricant;
    static constexpr const char* kNomFichierModif = qpresets::kNomFichierModif;
    static constexpr int kNombreIndices = CParametresDovrena::kNombreIndices;
    // The zone word of a parameter (-1 for none).
    static constexpr int MotDuParametre(int index) { return dovrena::MotDuParametre(index); }
};

// The host's interface that both effects answer alike (the dispatcher's opening, the
// host's small questions, programs, getChunk, the sample rate, the idle timer and its
// tick) is the shell's (qeffet::CoquilleEffet); what is Dovrena's own is here.
class CDovrena : public qeffet::CoquilleEffet<CDovrena, TraitsDovrena>,
                 public qpresets::FonctionsPresets<CDovrenaFonctions>,
                 public CDovrenaActions,
                 private ServicesParametres {
    friend class qeffet::CoquilleEffet<CDovrena, TraitsDovrena>;

public:
    static constexpr int kNombreParametresHote = dovrenaidx::kNombreParametresHote;
    static constexpr int kNombreIndices = CParametresDovrena::kNombreIndices;
    static constexpr int kTailleFile = TraitsDovrena::kTailleFile;
    // The host knows the plug-in by this identifier.
    static constexpr vst2::VstInt32 kIdentifiant = vst2::fourCC('D', 'v', 'R', 'n');

    explicit CDovrena(vst2::HostCallback audioMaster);
    ~CDovrena() override;

    // -----------------------------------------------------------------------------
    // Host interface (the rest is the shell's; the parameter calls, which the editors'
    // interface declares too, go to it).
    void processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) override;
    void setParameter(vst2::VstInt32 index, float value) override { CoquilleEffet::setParameter(index, value); }
    // A linked setting's word may lie past its end (it keeps its distance to the other
    // side's): it reads as the end, so that the host and the editor read 0..1.
    float getParameter(vst2::VstInt32 index) override {
        const float v = CoquilleEffet::getParameter(index);
        return dovrenaidx::CoteLie(index) >= 0 ? std::clamp(v, 0.0f, 1.0f) : v;
    }
    void setParameterAutomated(vst2::VstInt32 index, float value) override {
        CoquilleEffet::setParameterAutomated(index, value);
    }
    void getProgramName(char* name) override;
    void getParameterName(vst2::VstInt32 index, char* text) override;
    vst2::VstInt32 setChunk(void* data, vst2::VstInt32 byteSize, bool isPreset = false) override;
    bool getParameterProperties(vst2::VstInt32 index, vst2::VstParameterProperties* properties) override;

    // -----------------------------------------------------------------------------
    // Idle work (the timer and its tick are the shell's).
    void IdleFunction() override;
    // The UI side's part of a reprogramming (the shell's ReprogrammationSynchrone): what it
    // keeps beside the zone, derived from the zone; the editor refreshed for every setting.
    void DeriveCoteUI();
    void RafraichitReglagesGUI();
    // The editor refreshed for every index.
    void ReprogrammationGUI();
    // Another instance changed the preset files: the browser's image is read again.
    void VerificationModifDisque();

    // -----------------------------------------------------------------------------
    // The editors' interface.
    const char* ParamToUnit(int index) override { return parametres.ParamToUnit(index); }
    const char* ParamName(int index, int kind) override { return parametres.ParamName(index, kind); }
    const char* ParamToValue(int index) override;
    const char* ConvertParamToValue(int index, float value);
    // A host shows the editor's text, cut to its eight characters (a delay time or the LFO
    // rate on the tempo's divisions reads as a note value, which fits).
    const char* TexteHote(int index, float value) { return parametres.ConvertParamToValue(index, value); }
    float GetValeurDefaut(int index) override { return CDovrenaEtat::GetValeurDefaut(index); }
    void SetValeurDefaut(int index, float value) override { CDovrenaEtat::SetValeurDefaut(index, value); }
    void MiseAJourTableValeurDefaut(int write) override { CDovrenaEtat::MiseAJourTableValeurDefaut(write); }
    float RetourneIncrementMolette() override;
    void IndiqueBoutons(int buttons, int index) override;
    void SetProgramEnCours(int value) override { programmeEnCours = value; }
    int RetourneModeDualKnob() override;
    int RetourneIndexEnCours() override { return indexEnEdition; }
    float GetEtatLed(int) override { return 0.0f; }
    void SetEtatLed(int, float) override {}
    int GetNbrVoiesEntreeSortie(int which) override { return coteAudio.Voies(which); }
    int TraitEvenement(int, int, int, int) override { return 0; }
    int GetTypeComposantGraphique(int index) override;
    void SetMatriceFloat(int, float*, int) override {}
    void GetMatriceFloat(int, float*, int) override {}
    int TestParametreMidifiable(int index) override { return index >= 0 && index < kNombreParametresHote ? 1 : 0; }
    int GetControlMidi(int index) override { return controleursMidi.Controleur(index); }
    void SetControlMidi(int index, int controller) override { controleursMidi.Lie(index, controller); }
    void ApprentissageControlMIDI(int index) override { controleursMidi.Apprentissage(index); }
    void ArretApprentissageControlMIDI() override { controleursMidi.ArretApprentissage(); }
    void setMIDI_Index(int index) override { controleursMidi.indexMidiEnCours = index; }
    void controlBeginEdit(CControl*) override {}
    void controlEndEdit(CControl*) override {}
    void EcritureOptions() override;
    void LectureOptions() override;
    void setParameterAutomatedTexte(int index, char* text) override;
    // A hand's write of a linked setting moves the other side while the link is on (the
    // shell tells the host of it; the editor begins and ends its edits with the side's).
    int ParametreEntraine(int index) override { return parametres.ParametreEntraine(index); }
    int LectureFichierDefaut() override { return CDovrenaPresets::LectureFichierDefaut(); }
    void EcritureFichierDefaut() override { CDovrenaPresets::EcritureFichierDefaut(); }
    void ChangeNomPreset(char* name) override { FonctionsPresets::ChangeNomPreset(name); }

    // Engine delay of one frame, in milliseconds.
    float GetDelay() const { return algo.GetDelay(); }
    // Whether construction found a preset (else the instance passes its input through).
    bool SansPreset() const { return sansPreset; }
    bool Pret() const { return coteAudio.effectReady != 0; }

protected:
    // -----------------------------------------------------------------------------
    // What the editor-side layer asks of the effect.
    CDovrenaEditeur* Editeur() override { return EditeurEffet(); }
    bool CoteUI() override { return uiLock().heldByThisThread(); }
    void DiffereRafraichissement(int index, float value) override {
        travailIdle.rafraichissements.Differe(index, value, 0);
    }
    CParametresDovrena& Parametres() override { return parametres; }
    // The UI side's road of an index's programming: what it sets on the UI side, then
    // the index asked of the audio side.
    void ProgLibrairieParametre(int index, float value) override;
    void TempsDelaiCourants(float synchro, float* left, float* right) override;
    double TempoHote() override;
    double TempsParMesure() override { return tempsParMesure.load(); }
    void ReprogrammeZoneActive() override;

    // What the shell asks of the effect: a tick's own work (the manual start or stop the
    // audio side carried out), the user folder, the engine at a new rate, what host
    // threads read of the browser, the private requests of its own.
    bool TravailPropre();
    const char* DossierUtilisateur() const { return presets.repertoires.utilisateur; }
    void FrequenceMoteur(float rate) { algo.ChgtFreq(rate); }
    void PublieNavigateur() { presets.PublieNavigateur(); }
    vst2::VstIntPtr RequetePrivee(int code, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr, float opt);

    // What the preset side sets going and shows: the shell's (the preset side declares
    // them too), but a loaded preset's program.
    void LectureEnCours(bool enCours) override { CoquilleEffet::LectureEnCours(enCours); }
    void ProgrammeCharge() override;
    void AffichageHote() override { CoquilleEffet::AffichageHote(); }
    void SelectionMidi(int subgroup, int group) override { CoquilleEffet::SelectionMidi(subgroup, group); }
    bool EditeurPresent() override { return CoquilleEffet::EditeurPresent(); }
    void RafraichitComposant(int tag, float value) override { CoquilleEffet::RafraichitComposant(tag, value); }
    void ChangementTypeComposant(int tag, int kind) override { CoquilleEffet::ChangementTypeComposant(tag, kind); }
    void MiseAjourComposantGraphique(int tag, float value) override {
        CoquilleEffet::MiseAjourComposantGraphique(tag, value);
    }
    void MiseAjourMenuPreset() override { CoquilleEffet::MiseAjourMenuPreset(); }
    void MiseAJourInfoPresets() override { CoquilleEffet::MiseAJourInfoPresets(); }
    void DemandeRedessin() override { CoquilleEffet::DemandeRedessin(); }
    void LecturePresetZero() override;
    qpresets::GestionnairePresets& Gestionnaire() override { return presets; }
    const InfoPreset& InfoPresetActif() override { return ZoneActive().info; }

    // What the parameters ask of the rest of the effect.
    float TempoCourant() override;
    int ControleurMidi(int index) override { return controleursMidi.Controleur(index); }
    void MesureHote(int* bar, float* fraction) override;
    void TexteChamp(int index, char* text, std::size_t size) override;
    int PositionListe(int index) override;
    void ChoixListe(int index, float value) override;

    // -----------------------------------------------------------------------------
    // The parameter road is the shell's (EcritureParametre, EcritureUI, EcritureAudio);
    // here are Dovrena's hooks. A write on the UI side is a hand's move when it is the
    // editor's or while the editor says no program is being set (setParameterAutomated
    // says so around its write); on the audio side never.
    bool GesteUI(qeffet::OrigineEcriture origine) const {
        return origine == qeffet::OrigineEcriture::Editeur || programmeEnCours == 0;
    }
    bool GesteAudio(qeffet::OrigineEcriture) const { return false; }
    int DebutGeste() {
        const int avant = programmeEnCours;
        programmeEnCours = 0;
        return avant;
    }
    void FinGeste(int avant) { programmeEnCours = avant == 0 ? 0 : 1; }
    // UI side: stored; a manual start or stop just asked for crosses to the audio side.
    void MemoriseEcritUI(int index, float value, bool geste);
    void ProgrammationEcritUI(int index, float value) { ProgLibrairieParametre(index, value); }
    float LectureUI(int index) { return parametres.getParameter(index); }
    // Audio side: a host parameter's words stored in its copy of the zone (a manual start
    // or stop asked for at once); false for any other index.
    bool StockageAudio(int index, float value);
    // Whether the calling thread acts for the audio side: inside a block or the host's
    // MIDI (the audio thread).
    bool SurThreadAudio() const { return coteAudio.SurThreadAudio(); }
    // Whether a write or read of index may act for the audio side outside a block: a host
    // parameter's, on the thread that processes, when that thread holds no UI lock (a
    // host's automation between blocks). It then still has to take the audio side.
    bool HoteSurThreadProcess(int index) const {
        return coteAudio.HoteSurThreadProcess(index, kNombreParametresHote, uiLock());
    }
    // The merge's hooks (FusionneEcritsAudio is the shell's): only with the UI side held;
    // the host's bar may have changed under the grid's snap; the manual requests the audio
    // side carried out; the MIDI window shows a learned controller.
    bool FusionPermise() { return CoteUI(); }
    void SuitMesureHote();
    void ApresFusion();
    void MontreApprentissage();

    // The hand-over to the audio side is the shell's (PublieZone, DemandeProgrammation,
    // DemandeAuMoteur, ReprogrammationDemandee, FusionneParametresAudio, AppliqueDemandes,
    // ProgrammeEcrits, ReprogrammationMoteur, RenvoiAudio); here are Dovrena's hooks.
    // UI side, merging a parameter the audio side wrote: stored; programmed on the UI
    // side; after a controller's move, asked of the engine again (a request is not made
    // twice).
    void MemoriseEcrit(int index, float value, bool geste) { parametres.MemorisationParametre(index, value, geste); }
    void SuitEcrit(int index);
    void DemandeApresGeste(int index, float value) {
        if (!dovrenaidx::kRequetesTempo.contains(index)) DemandeProgrammation(index, value);
    }
    // Audio side, at a block start: what its programming reads of the UI side, taken
    // before it; the transient detector's pad, handed to the engine after it.
    void AvantProgrammation();
    void DemandesPropres();
    // Audio side: index programmed into the engine with value, from its copy of the zone.
    void ProgrammeMoteur(int index, float value) { programmation.ProgLibrairieParametre(zoneAudio, index, value); }
    // The order of a whole program.
    static std::span<const short> IndicesProgramme();

    // -----------------------------------------------------------------------------
    // Processing (DovrenaProc.cpp).
    void initProcess();
    // While no block runs (the shell's MoteurNeufAuTaux): the engine and its programming
    // as a new instance has them at rate, built at the construction's rate and brought to
    // rate, its delay's lines sized once.
    void MoteurAuTaux(float rate);
    // The host's time as a new instance knows it: none yet.
    void TempsHoteInitial();
    // info: the host's record for the block (null without one).
    void TraitementTimeInfo(const vst2::VstTimeInfo* info, int offset, int sampleFrames);
    void ProgrammationControler(int controller, int value, int channel);
    void SousBloc(float* inL, float* inR, float* outL, float* outR, int offset, int longueur);

    // -----------------------------------------------------------------------------
    // Members.
    CParametresDovrena parametres;
    CAlgoBrendle algo;
    // The audio side's: the engine's programming, from its copy of the active zone.
    // A word its programming settled goes to the UI side as the audio side's own write.
    qeffet::ReglagesVersPassage<decltype(passage)> reglagesAudio{passage, kEcritHote};
    CProgrammationDovrena programmation{algo, &reglagesAudio};

    bool sansPreset = false;
    int programmeEnCours = 1;

    // The names of the shell's parts, as the audio loop and the tests know them.
    qeffet::FileMidi<kTailleFile>& fileMidi = entreeMidi.fileMidi;
    qeffet::ControleursMidi<kNombreParametresHote>& controleursMidi = entreeMidi.controleursMidi;
    std::atomic<int>& midiProgramChangePending = entreeMidi.midiProgramChangePending;
    std::atomic<int>& reprogramPending = travailIdle.reprogramPending;

    // Between the two sides (the passage, the requests, the audio side's copy of the zone
    // are the shell's): the origin of what the audio side wrote.
    enum Origine : int { kHote = kEcritHote, kGeste = kEcritGeste };
    static int MotsEcrits(int index, int (&mots)[4]) { return CParametresDovrena::MotsEcrits(index, mots); }
    // What the audio side's programming reads of the UI side: the LFO's rate shown in
    // BPM (the option) and the exact BPM key.
    std::atomic<int> tempoEnBpm{0};
    std::atomic<int> bpmExact{0};
    // The transient detector's pad held (1) or let go (0) in the editor, for the audio side
    // to hand the engine; -1 when taken.
    std::atomic<int> soloDetecteur{-1};

    // Host time (audio side, but the bar and the tempo which the UI side reads).
    // The host's tempo until it gives one.
    static constexpr double kTempoHoteInitial = 120.0;
    std::atomic<double> tempoHote{kTempoHoteInitial};
    // The host's bar in quarter notes (qeffet::TempsParMesureHote; 4 until it tells).
    std::atomic<double> tempsParMesure{qeffet::kMesureQuatreQuatre};
    bool transportEnMarche = false;
    qeffet::EtatTempsHote tempsHote;
    std::atomic<int>& currentBar = tempsHote.currentBar;
    std::atomic<double>& positionInBar = tempsHote.positionInBar;
    std::atomic<int>& startRequest = tempsHote.startRequest;
    std::atomic<int>& stopRequest = tempsHote.stopRequest;

    // Editor clicks and idle.
    int indexEnEdition = -1;
    int shiftModifier = 0;
    int commandModifier = 0;
    int boutonSouris = 0;
    float lastShownTempo = 120.0f;
    int blinkCounter = 0;

    char texteNom[vst2::kVstMaxParamStrLen + 1] = {};
};

}  // namespace dovrena
