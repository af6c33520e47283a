// Dovrena's effect object: one per insert slot. It answers the host, holds the state
// chunk and the preset manager (its bases), runs the idle timer and the program-change
// crossfade, and hands each audio block to the engine.
//
// Threads: processReplacing and processEvents run on the host's audio thread; the rest
// of the dispatcher, the editor and the idle timer run under the effect's UI lock. The
// UI side owns the state chunk and programs the engine from it (the engine's setters
// take their values from any thread and apply them as its next frame begins). The audio
// side never touches the chunk: what it writes (the modulation wheel, host automation
// on the audio thread, learned controllers, "Freeze" off at a transport stop) crosses
// to the UI side as a parameter mailbox that a short timer (every 5 ms), the next UI
// call or the idle tick merges and programs; the modulation wheel and the freeze also
// reach the engine at once. The host's tempo and bar cross the same way, and the
// tempo's re-sends are made on the UI side.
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
    // The audio side's writes merged as soon as there are any (see timerEcrits).
    static void TimerEcrits(void* userData);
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
    // the engine programmed, the editor refreshed. Audio side: into the mailbox.
    void EcritureUI(int index, float value, bool geste);
    void EcritureAudio(int index, float value, bool geste);
    // Whether the calling thread is the audio thread (in a block, or the thread that
    // last processed, holding no UI lock).
    bool SurThreadAudio() const;
    // UI side: what the audio side wrote, the host's tempo and bar, the manual requests.
    void FusionneEcritsAudio();
    // UI side: the host parameters' values that the audio thread reads.
    void PublieHote();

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
    CProgrammationDovrena programmation;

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

    // Audio side to UI side.
    std::atomic<int> blocEnCours{0};
    std::atomic<std::thread::id> threadProcess{};
    std::atomic<std::thread::id> threadAudio{};
    enum Origine : int { kHote = 0, kGeste = 1 };
    qeffet::EcritsAudio<kNombreIndices> ecritsAudio;
    qeffet::FileRafraichissements<1024> rafraichissements;
    std::atomic<float> valeursHote[kNombreParametresHote] = {};
    std::atomic<float> quantizeStartStop{0.0f};
    bool fusionEnCours = false;
    // Host automation and learned controllers written on the audio thread reach the
    // engine through the mailbox: this short timer merges it within a few milliseconds
    // (of audio, when the ticks follow the rendered audio), where the idle tick alone
    // would let a move wait up to its 0.2 s. Removed before anything it reads goes.
    qsys::IdleTimer timerEcrits;
    static constexpr double kPeriodeEcrits = 0.005;

    // Host time (audio side, but the bar and the tempo which the UI side reads).
    std::atomic<double> tempoHote{120.0};
    // The host's bar in quarter notes (qeffet::TempsParMesureHote; 4 until it tells).
    std::atomic<double> tempsParMesure{qeffet::kMesureQuatreQuatre};
    std::atomic<int> renvoiTempo{0};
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
