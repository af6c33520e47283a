// Dovrena's effect object: one per insert slot. It answers the host, holds the state
// chunk and the preset manager (its bases), runs the idle timer and the program-change
// crossfade, and hands each audio block to the engine.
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

#include <atomic>
#include <thread>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaActions.h"
#include "Dovrena/DovrenaEditeur.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/DovrenaProgrammation.h"
#include "effet/ControleursMidi.h"
#include "effet/CoteAudio.h"
#include "effet/EvenementsMidi.h"
#include "effet/FonduProgramme.h"
#include "effet/TempsHote.h"
#include "interface/FonctionsVST.h"
#include "platform/vst2/audioeffectx.h"
#include "presets/FonctionsPresets.h"

namespace dovrena {

class CDovrena : public vst2::AudioEffectX,
                 public qpresets::FonctionsPresets<CDovrenaFonctions>,
                 public CDovrenaActions,
                 private ServicesParametres {
public:
    static constexpr int kNombreParametresHote = dovrenaidx::kNombreParametresHote;
    static constexpr int kNombreIndices = CParametresDovrena::kNombreIndices;
    static constexpr int kTailleFile = 128;
    // The host knows the plug-in by this identifier.
    static constexpr vst2::VstInt32 kIdentifiant = vst2::fourCC('D', 'v', 'R', 'n');

    explicit CDovrena(vst2::HostCallback audioMaster);
    ~CDovrena() override;

    // The editor object, which the effect owns from now on (the one it held goes); its
    // knob mode becomes linear. The effect holds one without a window from its
    // construction.
    void InstalleEditeur(CDovrenaEditeur* ed);

    // -----------------------------------------------------------------------------
    // Host interface.
    vst2::VstIntPtr dispatcher(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                               float opt) override;
    void resume() override;
    void setSampleRate(float sampleRate) override;
    void setBlockSize(vst2::VstInt32 blockSize) override;
    void processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) override;
    void setParameter(vst2::VstInt32 index, float value) override;
    float getParameter(vst2::VstInt32 index) override;
    void setParameterAutomated(vst2::VstInt32 index, float value) override;
    void setProgram(vst2::VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterName(vst2::VstInt32 index, char* text) override;
    vst2::VstInt32 getChunk(void** data, bool isPreset = false) override;
    vst2::VstInt32 setChunk(void* data, vst2::VstInt32 byteSize, bool isPreset = false) override;
    bool getParameterProperties(vst2::VstInt32 index, vst2::VstParameterProperties* properties) override;
    bool getProgramNameIndexed(vst2::VstInt32 category, vst2::VstInt32 index, char* text) override;
    bool getOutputProperties(vst2::VstInt32 index, vst2::VstPinProperties* properties) override;
    bool setBypass(bool onOff) override;
    vst2::VstInt32 processEvents(vst2::VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    vst2::VstInt32 getVendorVersion() override;
    vst2::VstIntPtr vendorSpecific(vst2::VstInt32 lArg, vst2::VstIntPtr lArg2, void* ptrArg, float floatArg) override;
    vst2::VstInt32 canDo(char* text) override;
    vst2::VstInt32 getPlugCategory() override;
    bool sizeWindow(vst2::VstInt32 width, vst2::VstInt32 height) override;

    float getVu() override { return 0.5f; }
    virtual int copyProgram(int) { return 1; }
    virtual int isRunningRTAS();
    virtual int isRunningFL4();
    virtual int isRunningLogic();

    // -----------------------------------------------------------------------------
    // Idle work.
    static void TimerProc(void* userData);
    void setTimerIdle();
    void removeTimerIdle();
    void IdleFunctionNonGUI();
    bool TravailEnAttente();
    void IdleFunction() override;
    void ReprogrammationSynchrone();
    int RetourneRaffraichissementVumetre();

    // -----------------------------------------------------------------------------
    // The editors' interface.
    const char* ParamToUnit(int index) override { return parametres.ParamToUnit(index); }
    const char* ParamName(int index, int kind) override { return parametres.ParamName(index, kind); }
    const char* ParamToValue(int index) override;
    const char* ConvertParamToValue(int index, float value);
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
    int GetNbrVoiesEntreeSortie(int which) override { return which ? nbrVoiesSortie : nbrVoiesEntree; }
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
    int LectureFichierDefaut() override { return CDovrenaPresets::LectureFichierDefaut(); }
    void EcritureFichierDefaut() override { CDovrenaPresets::EcritureFichierDefaut(); }
    void ChangeNomPreset(char* name) override { FonctionsPresets::ChangeNomPreset(name); }

    // Engine delay of one frame, in milliseconds.
    float GetDelay() const { return algo.GetDelay(); }
    // Whether construction found a preset (else the instance passes its input through).
    bool SansPreset() const { return sansPreset; }
    bool Pret() const { return effectReady != 0; }

protected:
    // -----------------------------------------------------------------------------
    // What the editor-side layer asks of the effect.
    CDovrenaEditeur* Editeur() override { return static_cast<CDovrenaEditeur*>(editor); }
    bool CoteUI() override { return uiLock().heldByThisThread(); }
    void DiffereRafraichissement(int index, float value) override { rafraichissements.Differe(index, value, 0); }
    CParametresDovrena& Parametres() override { return parametres; }
    // The UI side's road of an index's programming: what it sets on the UI side, then
    // the index asked of the audio side.
    void ProgLibrairieParametre(int index, float value) override;
    void TempsDelaiCourants(float* left, float* right) override { algo.GetTemps(left, right); }
    double TempoHote() override { return tempoHote.load(); }
    double TempsParMesure() override { return tempsParMesure.load(); }
    void ReprogrammeZoneActive() override;

    // What the preset side sets going and shows.
    void LectureEnCours(bool enCours) override { reprogrammingActive = enCours ? 1 : 0; }
    void ProgrammeCharge() override;
    void AffichageHote() override { updateDisplay(); }
    void SelectionMidi(int subgroup, int group) override {
        lastGroupSelection1 = subgroup;
        lastGroupSelection2 = group;
    }
    bool EditeurPresent() override { return Editeur() != nullptr; }
    void RafraichitComposant(int tag, float value) override;
    void ChangementTypeComposant(int tag, int kind) override;
    void MiseAjourComposantGraphique(int tag, float value) override;
    void MiseAjourMenuPreset() override;
    void MiseAJourInfoPresets() override;
    void DemandeRedessin() override { demandeRedessin = 1; }
    void LecturePresetZero() override;
    qpresets::GestionnairePresets& Gestionnaire() override { return presets; }
    const InfoPreset& InfoPresetActif() override { return ZoneActive().info; }

    // What the parameters ask of the rest of the effect.
    float TempoCourant() override { return algo.GetCurrentTempo(); }
    int ControleurMidi(int index) override { return controleursMidi.Controleur(index); }
    void MesureHote(int* bar, float* fraction) override;
    void TexteChamp(int index, char* text, std::size_t size) override;
    int PositionListe(int index) override;
    void ChoixListe(int index, float value) override;

    // -----------------------------------------------------------------------------
    // The parameter road. UI side: stored, the editor-side actions for a hand's write,
    // the index asked of the audio side, the editor refreshed. Audio side: stored in its
    // copy of the zone, the engine programmed, the UI side told.
    void EcritureUI(int index, float value, bool geste);
    void EcritureAudio(int index, float value, bool geste);
    // Whether the calling thread acts for the audio side: inside a block or the host's
    // MIDI (the audio thread).
    bool SurThreadAudio() const;
    // Whether a write or read of index may act for the audio side outside a block: a host
    // parameter's, on the thread that processes, when that thread holds no UI lock (a
    // host's automation between blocks). It then still has to take the audio side.
    bool HoteSurThreadProcess(int index) const;
    // UI side: what the audio side wrote (parameters, a learned controller), the host's
    // bar, the manual requests carried out.
    void FusionneEcritsAudio();

    // The hand-over to the audio side (as Tembrix's). UI side: the active zone's changed
    // words; an index to program (after the words); a request only the audio side
    // carries out.
    void PublieZone();
    void DemandeProgrammation(int index, float value);
    enum DemandeMoteur : int { kDemandeRestart = 1, kReprogrammation = 4 };
    void DemandeAuMoteur(int demande);
    // UI side: the whole zone is to be programmed again (published, asked of the audio
    // side, and the UI side's own part left for the next idle tick).
    void ReprogrammationDemandee();
    // Audio side, at a block start: takes the published words, then programs what was asked.
    void AppliqueDemandes();
    // Audio side, before the engine's next samples: programs what the UI side asked for
    // and what the audio side wrote itself since (the engine takes it as its frame begins).
    void ProgrammeEcrits();
    // Audio side: programs the engine with its whole copy of the zone and restarts it.
    void ReprogrammationMoteur();
    // Audio side: programs index again from its copy of the zone (a tempo or bar change
    // moved what its value means) and lets the UI side refresh it.
    void RenvoiAudio(int index);
    // Audio side: a word its programming settled, for the UI side to store.
    struct ReglagesAudio : CProgrammationDovrena::Reglages {
        explicit ReglagesAudio(CDovrena& fx) : fx_(fx) {}
        void MotRegle(int index, float value) override { fx_.passage.EcritAudio(index, value, kHote); }
        CDovrena& fx_;
    };

    // -----------------------------------------------------------------------------
    // Processing (DovrenaProc.cpp).
    void initProcess();
    void TraitementTimeInfo(int offset, int sampleFrames);
    void ProgrammationControler(int controller, int value, int channel);
    void LissageControlMIDI();
    void SousBloc(float* inL, float* inR, float* outL, float* outR, int offset, int longueur);
    void ChangementProgrammeMidi();

    // -----------------------------------------------------------------------------
    // Members.
    CParametresDovrena parametres;
    CAlgoBrendle algo;
    // The audio side's: the engine's programming, from its copy of the active zone.
    ReglagesAudio reglagesAudio{*this};
    CProgrammationDovrena programmation{algo, &reglagesAudio};
    ParamProgramme_1_0 zoneAudio = {};

    // A copy of the chunk handed to the host by getChunk, valid until the next one.
    ZoneChunk_1_0 chunkRemis = {};
    std::atomic<int> effectReady{0};
    bool sansPreset = false;
    std::atomic<int> mute{0};
    int programmeEnCours = 1;
    int reprogrammingActive = 0;
    std::atomic<int> reprogramPending{0};
    qeffet::FonduProgramme fondu;

    // MIDI.
    qeffet::FileMidi<kTailleFile> fileMidi;
    int eventReadIndex = 0;
    qeffet::ControleursMidi<kNombreParametresHote> controleursMidi;
    std::atomic<int> midiProgramNumber{0};
    std::atomic<int> midiProgramChangePending{0};
    int lastGroupSelection1 = 0;
    int lastGroupSelection2 = 0;

    // Between the two sides: the audio side in use, its thread; what the audio side
    // wrote for the UI side, what the UI side asks of the audio side (the zone's words,
    // the indices to program, the requests), and the editor refreshes left for the
    // editor's idle.
    std::atomic<int> blocEnCours{0};
    std::atomic<std::thread::id> threadProcess{};
    std::atomic<std::thread::id> threadAudio{};
    enum Origine : int { kHote = 0, kGeste = 1 };
    qeffet::Passage<ParamProgramme_1_0, kNombreIndices> passage{&CParametresDovrena::MotsEcrits};
    std::atomic<int> demandesMoteur{0};
    // The UI side's reprogramming writes every index again without asking the engine.
    bool sansDemandesMoteur = false;
    qeffet::FileRafraichissements<1024> rafraichissements;
    bool fusionEnCours = false;
    // What the audio side's programming reads of the UI side: the LFO's rate shown in
    // BPM (the option) and the exact BPM key.
    std::atomic<int> tempoEnBpm{0};
    std::atomic<int> bpmExact{0};
    // The transient detector's pad held (1) or let go (0) in the editor, for the audio side
    // to hand the engine; -1 when taken.
    std::atomic<int> soloDetecteur{-1};

    // Host time (audio side, but the bar and the tempo which the UI side reads).
    std::atomic<double> tempoHote{120.0};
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
    int demandeRedessin = 0;
    int engineIdleCount = 0;
    int guiRefreshCount = 0;
    float lastShownTempo = 120.0f;
    int blinkCounter = 0;
    qeffet::VerificationPeriodique verificationModif;

    std::atomic<int> nbrVoiesSortie{2};
    std::atomic<int> nbrVoiesEntree{2};
    float sampleRateEffect = 44100.0f;
    char texteNom[vst2::kVstMaxParamStrLen + 1] = {};
};

}  // namespace dovrena
