// Signal engine of Tembrix: wires the masks, envelopes, LFOs, dynamic filters,
// stereo simulator and tempo-synced delay in frames of 44 samples, then mixes,
// removes DC and applies the output gain.
//
// Threads: Replace, the setters and the getters belong to one thread, the one that
// runs the frames (the effect calls them all from its audio thread). Other threads
// read what the frames publish: the level meter (GetLevelInCourant, whose read also
// restarts the peak) and the Lecture... readings, each an atomic the frame or the
// setter behind it writes; and they may ask for a clearing (DemandeEffacement), which
// the next frame carries out. The routing edits, should another thread make them
// anyway, wait for a frame under way to end, and a frame that starts during an
// edit outputs silence (see Recablage).
//
// A setter called again with what it last applied does nothing (algo/Communs/Reglages.h):
// each keeps the record of its arguments, and of the engine state it also reads (the
// tempo for the delay's times, a mask's length for its locators). Init, a new rate, a
// Restart and a clearing forget the records. The routing setters (the fixed patch's
// amounts, the trigger wiring, the user matrix) keep theirs too: where one of them writes
// what another's record stands for (a user slot's connection and its amount write the same
// amount), its change makes that record forget (one table, OrvandiRouting.cpp); a
// connection refused for want of room is asked again each time; Init and any direct edit of
// the graph (the numbered routing calls, made from outside a setter) forget them all, and
// nothing else does (a restart, a new rate or a clearing leaves the graph as it is), so that
// no frame touches them. Not compared: the tempo and transport (events) and what the frames
// call themselves (the stereo simulator's placement).
#ifndef QUARVIN_ALGO_ORVANDI_THEORVANDIALGO_H
#define QUARVIN_ALGO_ORVANDI_THEORVANDIALGO_H

#include <atomic>

#include "Communs/Delay/Delai.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/EchangeAudio.h"
#include "Communs/Moteur.h"
#include "Communs/Reglages.h"
#include "Communs/Routage.h"
#include "Communs/Silence.h"
#include "Communs/SimulStereo/Stereo.h"
#include "Communs/Synthese/src/LeVelmar.h"
#include "Communs/Synthese/src/Lfo.h"
#include "Communs/Synthese/src/Tables.h"
#include "Communs/Synthese/src/V110/Enveloppe.h"

class CAlgoOrvandi {
public:
    static constexpr int kLongueurTrame = 44;
    static constexpr int kNbrSlots = kNbrSlotsModule;
    // Own inputs 7 (balance), 8 (level), 9 (width), 10 and 11 (spare sums).
    static constexpr int kEntreeBalance = 7;
    static constexpr int kEntreeLevel = 8;
    static constexpr int kEntreeWidth = 9;
    static constexpr int kPremiereEntree = 7;
    static constexpr int kNbrEntrees = 5;
    // Own outputs 1..6: modulation wheel, pitch bend, velocity, aftertouch, learned controller, keyboard.
    static constexpr int kNbrSortiesControleur = 6;
    // Routing numbers: engine sources 0..26, engine destinations 0..28, user
    // sources and destinations 0..23 (0 is "none" on both sides).
    static constexpr int kNbrSourcesMoteur = 27;
    static constexpr int kNbrDestinationsMoteur = 29;
    static constexpr int kNbrUser = 24;
    // Connection slots of the user matrix (two per connection group of the effect).
    static constexpr int kNbrSlotsUtilisateur = 20;
    // Identifier of a user connection: engine source + (slot + 1) x 1000. The fixed
    // patch and the trigger wiring use the bare source number, so the two families
    // never share an identifier on one input.
    static constexpr int kPasBaseUtilisateur = 1000;
    static constexpr int BaseUtilisateur(int slot) { return (slot + 1) * kPasBaseUtilisateur; }

    // User-matrix tables, indexed by user number.
    static const int sTableIndexSource[kNbrUser];
    static const int sTableTypeSource[kNbrUser];
    static const int sTableAlgoSource[kNbrUser];
    static const int sTableIndexDestination[kNbrUser];
    static const float sTableAmountSource[kNbrUser];

    CAlgoOrvandi();
    ~CAlgoOrvandi();
    CAlgoOrvandi(const CAlgoOrvandi&) = delete;
    CAlgoOrvandi& operator=(const CAlgoOrvandi&) = delete;

    // Life cycle. Both size the delay lines for the rate (ChgtFreq when it changes
    // their length): they allocate, so they are not for the audio thread.
    int Init(float sampleRate);
    void ChgtFreq(float sampleRate);
    // As Init(tauxInitial) then ChgtFreq(taux) leave the engine, the delay's lines sized
    // once, at taux: lines that hold that length keep their buffers, forgotten, and
    // nothing of them is allocated (see Moteur::TauxLignes).
    int Renouvelle(float tauxInitial, float taux);
    // The lines' buffers for a new rate made ready off to the side, while another thread
    // may run the engine (it allocates: not for the audio thread); and the buffers a
    // change of their length left aside given back.
    void PrepareTaux(float taux) { delai_.PrepareTaux(taux); }
    void LibereReserve() { delai_.LibereReserve(); }
    // Clears the running states of the modules and starts the engine's own glides (output
    // gain, dry/wet, spray, level modulation, controller sources, the on/off switch) and
    // the delay's (its levels and read times) at their targets: the first frame after it
    // sounds as every later frame does. Balance and width keep their glide of a few
    // frames, which places the stereo image.
    void Restart();
    void DemandeRestart();
    // Asks the next frame to clear the running states of the signal road (filters,
    // delay lines, stereo simulator, DC blocker) before it runs. Any thread. (The effect's
    // on after off builds the engine anew instead: Init, while no block runs.)
    void DemandeEffacement();
    void Fin();

    // Audio. The engine works in frames of 44 samples that run on from one call to the
    // next: a call of n samples (at most a frame's length; Replace answers how many it
    // took) may end a frame that an earlier call began and begin one that a later call
    // ends. The frame's control (masks, envelopes, LFOs, modulation, the filters' and
    // the delay's settings) is computed as the frame begins, for all of it, so the
    // sound does not depend on how the samples are cut into calls.
    int Replace(float* inL, float* inR, float* outL, float* outR, int n, int inputs, int outputs);
    // The next n samples of the frame under way (no further than its end); the
    // buffers point at those samples.
    void Traitement(float* inL, float* inR, float* outL, float* outR, int n);
    void Synthese(float* inL, float* inR, float* outL, float* outR, int n);
    int RetourneLongueurTrame();
    // Samples up to the end of the frame under way: the frame's length when the next
    // sample begins a frame.
    // A clearing asked for (DemandeEffacement) drops what is left of the frame under way:
    // the next sample begins a frame, from rest.
    // Ends the frame under way where it stands (what is left of it is not heard): the
    // next sample begins a frame.
    void RecommenceTrame();
    // Asleep: the input and every tail (the filters' ringing, the stereo image's lines, the
    // delay's lines and their feedback) have stayed under -140 dBFS long enough that
    // nothing the signal road holds is heard. The frames then run their control alone (the
    // masks, envelopes and LFOs keep their place on the host's grid) and give out exact
    // zeros, until an input sample above -140 dBFS wakes the signal road at that very
    // sample. The filters' resonance noise is no tail: it carries nothing of the input, and
    // at the highest resonance it stands near -95 dBFS for good; so the tails are also
    // over, whatever is measured, once the input has been silent for as long as the
    // longest of them can last (the filters' ringing, a second at most; the image's lines;
    // the echoes down to -140 dBFS through the delay's feedback).
    static constexpr float kSonneFiltreMs = Silence::kSonneFiltreMs;
    bool Endormi() const { return endormi_; }
    int RestantTrame() const {
        return demandeEffacement_.load(std::memory_order_relaxed) != 0 ? longueurTrame_
                                                                       : longueurTrame_ - positionTrame_;
    }
    float GetDelay();
    float GetLevelInCourant();
    float GetValueScopeInCourant(int channel);
    void IdleFonction();
    // On (0) or off (non-zero, the input passes): the output crosses over between the
    // processed and the passed signal in kFonduBypassMs, without a click; the first frame
    // after Init or a Restart takes the switch at once (nothing was heard before it).
    void SetByPass(int on);
    static constexpr float kFonduBypassMs = 10.0f;
    void SetGainOut(float gain);
    void InitialisationCoefficients();
    static void FlushDenormalFloat(float* x);
    static void FlushDenormalDouble(double* x);

    // Own ports.
    int ConnectionEntree(int input, int identifier, stEchangeAudio* source, int type, int algorithm);
    void AmountConnectionEntree(int input, int identifier, float amount, int spare1, int spare2);
    void DeconnectionEntree(int input, int identifier);
    stEchangeAudio* GetStructureSortie(int output);
    void LibereStructureSortie(int output);
    void TraitModulation();

    // Modulation routing.
    stEchangeAudio* RechercheStructureEchange(int source, int spare1, int spare2);
    void LibereStructureEchangeSortie(int source, int spare1, int spare2);
    void InitStructureEchange(int destination, int identifier, stEchangeAudio* source, int spare1, int spare2, int type,
                              int algorithm);
    void InitAmountStructureEchange(int destination, int source, int base, float amount, int spare1, int spare2,
                                    int spare3, int spare4);
    void LibereStructureEchangeEntree(int destination, int identifier, int spare1, int spare2);
    int ConnectionModule(int destination, int source, int base, int spare1, int spare2, int spare3, int type,
                         int algorithm);
    void DeconnectionModule(int destination, int source, int base, int spare1, int spare2, int spare3);
    void GestionConnection(int action, int source, int destination, float amount, int base, int spare, int index,
                           int type, int algorithm);
    void SetAmountADSR(int envelope, float a, float b);
    void SetAmountLFO(int lfo, float a, float b);
    void SetEnvelopeTrigg(int envelope, int type);
    void SetLfoTrigg(int lfo, int type);
    void SetConnectionModulation(int slot, int userSource, int userDestination, int on, float amount);
    void SetAmountModulation(int slot, int userSource, int userDestination, float amount);

    // One module input behind an engine destination (the routing tables hold them).
    using stCible = Routage::stCible;

    // Held by every routing edit. It waits for a frame already under way on another
    // thread (at most one frame), and frames that start while it is held output silence
    // rather than read lists being rewired. Edits nest. On the audio thread, between
    // frames, no frame is under way and nothing waits.
    class Recablage {
    public:
        explicit Recablage(CAlgoOrvandi& algo);
        ~Recablage();
        Recablage(const Recablage&) = delete;
        Recablage& operator=(const Recablage&) = delete;

    private:
        CAlgoOrvandi& algo_;
    };

    // Readings for tests and tools.
    // 1 when the slot's connection is in place, 0 when it is not (switched off,
    // or refused for want of room), -1 when the slot was never asked for.
    int ConnexionUtilisateurAppliquee(int slot) const;
    // The engine's own input list 7..11, none for other numbers.
    const stListeEntrees<kNbrSlotsModule>* ListeEntreeMoteur(int input) const;
    const CFiltreDynamique& Filtre(int k) const { return filtre_[k == 1 ? 1 : 0]; }
    const CEnveloppe& Enveloppe(int e) const { return enveloppe_[e == 1 ? 1 : 0]; }
    const CStereo& Stereo() const { return stereo_; }
    // How many times a routing setter reached the graph since the engine was made (a
    // repeat it skips does not count).
    long long EditionsRoutage() const { return editionsRoutage_; }

    // Controller sources (the channel argument is ignored).
    void SetMolette(float value, int channel);
    void SetPitchBend(float value, int channel);
    void SetVelocite(float value, int channel);
    void SetAfterTouch(float value, int channel);
    void SetCtrlMidi(float value, int channel);
    void SetKeyb(float value, int channel);
    void SetFootSwitch(int, int);

    // Mix.
    void SetDryWet(float mix);
    void SetDelayStereoSpray(float spray);
    void SetBalanceWidth(float balance, float width);

    // Envelopes.
    void SetEnveloppeAttaque(int e, float ms);
    void SetEnveloppeDecay(int e, float ms);
    void SetEnveloppeSustain(int e, float level);
    void SetEnveloppeRelease(int e, float ms);
    void SetEnveloppeDelay(int e, float ms, double factor, float bpm, int sync);
    void SetEnveloppeLoop(int e, int loop);

    // LFOs.
    void SetLfoWave(int l, int a, int b, int c, int d, int e, int f);
    void SetLfoRate(int l, float hz, float factor, float bpm, int sync);

    // Dynamic filters.
    void SetFiltreDynamique(float cutoffHz, float resonance, float spare, int model, float level, float drive,
                            int driveFlag);

    // Delay.
    void SetDelayLevel(float feedback);
    void SetDelayTemps(float timeMs, float offsetMs, float timeFactor, float offsetFactor, int sync, int offsetSync);
    // The delay's time and offset as last set; any thread may ask.
    void GetDelayTemps(float* timeMs, float* offsetMs);

    // Masks.
    void SetLocator(int m, int locator, int on, float start, float end, float level1, float level2);
    void SetMask(int m, int invert, double beatsPerBar, int bars);
    void SetMaskOnOff(int m, int on);
    void SetAttackReleaseLocator(int m, float attack1, float release1, float attack2, float release2);
    float GetTempsCourant(int m);
    // Mask m's position as the last frame left it, for any thread.
    float LectureTempsCourant(int m) const;

    // Tempo and transport.
    void SetTempo(double bpm, double offset);
    void StartStop(int playing, double position);
    void ManualStartStop(int action, double beats, int offset);
    // The host plays at musical position `beats` (quarter notes) at the next sample;
    // `depart` when its transport has just started: the masks take the phase it implies.
    void CaleSurHote(double beats, bool depart);
    void TapTempo();
    void SetTempoFix(float bpm);
    void SetTypeTempo(int type);
    float GetCurrentTempo();
    // The tempo as the last frame left it, for any thread.
    float LectureTempo() const { return tempoPublie_.load(std::memory_order_relaxed); }

    // Stereo simulator. From width 0.5 up the image is the simulator's; below, it
    // crossfades to the input's own image, balanced, which it is alone at width 0.
    static constexpr float kLargeurSimulateur = 0.5f;
    void SetRoomStereoSim(float soundSpeed, int room, float fixedDelay);
    void SetMicroStereoSim(float x0, float y0, float x1, float y1, float w);
    void SetSourcePolaireStereoSim(float radius, float angle, int source);
    void MiseAJourBalance(float balance, int mode);
    void MiseAJourWidth(float width);
    void TraitementBalance(int mode);
    // Polar angle at which the simulator now places a source (read-back for checks).
    float AngleSourceStereo(int source) const;
    // Light (a frame nobody hears): the glide's state alone, not the buffer.
    void TraitModulationLevel(bool leger = false);

    void VariationReglage(float);
    void VariationDrift(int, float);

    // The mix of the two delay channels into one wet channel for a spray s.
    static float MixSpray(float d, float other, float image, double spray);

private:
    using stSortieControleur = stSortieGlissee;
    struct stEntreeMoteur {
        stListeEntrees<kNbrSlots> liste;
        float* buffer;  // inputs 8, 10 and 11
        int connected;
    };

    stEntreeMoteur* Entree(int input);
    stSortieControleur* SortieControleur(int output);
    void TraitementControleurs(int n);
    // What a frame does as it begins (the control of the whole frame, then, awake, what the
    // signal road holds for it: DebutSignal) and as it ends.
    void DebutTrame(bool stereo, bool deuxSorties);
    void DebutSignal();
    void FinTrame();
    // The end of a frame run asleep throughout: the signal road's slow states take the
    // frame's steps without a sample computed.
    void TrameEndormie();
    // Counts n samples toward sleep: calm when none of a and b (when given) is heard.
    void Ecoute(const float* a, const float* b, int n);
    // Whether no tail is left: the signal road's outputs and the delay's lines silent for
    // long enough, or the input for as long as the longest tail lasts.
    bool SansQueue() const;
    // zeros: the samples are all exact zeros (a frame asleep).
    void GainSortie(float* oL, float* oR, int n, bool zeros = false);
    // Restart: the glides stand at their targets.
    void DepartGlisses();
    void MixUneSortie(float* inL, float* outL, int n);
    void MixDeuxSorties(float* inL, float* inR, float* outL, float* outR, int n);
    void AppliqueLevel(float* f, int n);
    // The stereo image (imageL_, imageR_) from the simulator's and the input's own (the
    // filtered channels fL, fR) for the width and balance: where the frame's crossfade
    // starts and ends, as it begins, then its n samples from the frame's position.
    void DebutMelangeImage();
    void MelangeImage(const float* fL, const float* fR, int n);
    bool TamponsPresents() const;
    void AlloueTravail();
    void LibereTravail();
    void InitConnectionsFixes();
    // Routing: the operations on one module input behind a destination.
    template <class F>
    void SurModule(const stCible& c, F&& f);
    int ConnecteCible(const stCible& c, int identifier, stEchangeAudio* source, int type, int algorithm);
    void AmountCible(const stCible& c, int identifier, float amount);
    void DeconnecteCible(const stCible& c, int identifier);
    // Connects a record to every input of a destination; answers 1 (and leaves
    // nothing behind) when an input has no room or the destination is unknown.
    int ConnecteDestination(int destination, int identifier, stEchangeAudio* source, int type, int algorithm);
    void AmountPatchFixe(int source, int paire, float a, float b);
    void CableTrigg(int* typeStocke, bool enveloppe, int k, int type);
    void EffaceEtats();
    static void SuitScope(float x, float* v);

    // Members, in construction order.
    CTablesStatiques tables_;
    CDelai delai_;
    // The rate the delay's lines are sized at (a renewal's, or the engine's own).
    Moteur::TauxLignes tauxLignes_;
    CFiltreDynamique filtre_[2];
    CEnveloppe enveloppe_[2];
    CLfo lfo_[2] = {{CLfo::kPremierPlugin, 0}, {CLfo::kPremierPlugin, 1}};
    CLeVelmar masque_[3];
    CStereo stereo_;

    // Rate and frame.
    float fs_ = 44100.0f;
    float spms_ = 44.1f;
    int longueurTrame_ = kLongueurTrame;
    // Samples of the frame under way already done (0: the next sample begins a frame),
    // the filters that run it and whether it began with two outputs.
    int positionTrame_ = 0;
    bool filtreEnCours_[2] = {false, false};
    bool deuxSorties_ = false;
    bool stereoTrame_ = false;
    // The signal road runs the frame under way (false for a frame begun asleep, until it wakes).
    bool signalTrame_ = false;
    // Sleep: asleep; samples the input and the filters' outputs have stayed silent (up to
    // attenteVeille_, the longest the stereo image holds them); the samples of this call
    // heard so far.
    bool endormi_ = false;
    int calme_ = 0;
    int attenteVeille_ = 0;
    bool entendu_ = false;
    // The frame under way began whole and silent on an engine asleep (Replace saw all its
    // samples): it cannot wake, and its control runs light.
    bool trameMuette_ = false;
    // The frame under way began asleep on silent samples at the end of a call, too few for
    // the whole frame: its control waits (controleDiffere_) for the call that brings the
    // rest, which runs it light when those samples end the frame silent, and as an awake
    // frame's otherwise, before anything else reaches the engine. Nothing is heard before
    // then: asleep, the samples come out as zeros whatever the control. The frame's
    // inputs and outputs as it began.
    bool controleDiffere_ = false;
    bool stereoDiffere_ = false;
    bool deuxSortiesDiffere_ = false;
    // Runs the control put off (light or not), if any.
    void RattrapeControle(bool leger);
    // Samples since an input sample was last heard (up to kSilenceMax), and whether the
    // call under way left its samples all silent (the DC blocker then has nothing to do).
    static constexpr int kSilenceMax = 1 << 30;
    int silenceEntree_ = 0;
    bool muet_ = false;
    stTable* tableSinus_ = nullptr;
    stTable* tableAtan_ = nullptr;
    stTable* tablePow48_ = nullptr;
    stTable* tablePow96_ = nullptr;

    // Flags.
    int initialise_ = 0;
    std::atomic<int> recablage_{0};     // routing edits under way
    std::atomic<int> trameEnCours_{0};  // a frame runs
    // The on/off switch and its crossfade.
    stBascule bascule_;
    int demandeRestart_ = 0;
    std::atomic<int> demandeEffacement_{0};  // written by any thread, taken by the frame

    // Smoothing.
    float temps70_ = 70.0f;
    float temps2_ = 2.0f;
    float k70_ = 0.0f;
    double k70Trame_ = 0.0;  // (1 - k70)^frame: a frame of the level's glide at once
    float kF_ = 0.0f;
    float k2_ = 0.0f;
    float kM_ = 0.0f;

    // DC blocker.
    float poleDC_ = 0.0f;
    float unMoinsPoleDC_ = 1.0f;
    float etatDC_[2] = {0.0f, 0.0f};

    // Mix values, target and current.
    float dryWetCible_ = 0.5f, dryWet_ = 0.5f;
    float sprayCible_ = 1.0f, spray_ = 1.0f;
    float balanceBase_ = 0.5f, balance_ = 0.5f;
    float widthBase_ = 0.5f, width_ = 0.5f;
    // Input mode (0 two inputs, 1 one) the sources were last placed for.
    int modeBalance_ = 0;
    // The next frame starts the level modulation at its target (after a restart).
    bool departGlisses_ = false;
    // The simulator's share of the image and the gains of the input's own image on the
    // left and right, as the last frame ended.
    float partSimulateur_ = 1.0f;
    float gainDirect_[2] = {1.0f, 1.0f};
    // The same three as the frame under way began (share, left gain, right gain).
    float melangeDebut_[3] = {1.0f, 1.0f, 1.0f};

    // Output gain, linear.
    stGainSortie gain_;

    // Tempo and delay times.
    double tempo_ = 120.0;
    std::atomic<double> delayTempsMs_{0.0};
    std::atomic<double> delayOffsetMs_{0.0};

    // Meters: the frame writes them, any thread reads them; a read of the level asks
    // the next frame to start its peak afresh.
    CMesureCrete niveau_;
    std::atomic<float> scope_[2] = {0.0f, 0.0f};
    // What the last frame left for other threads.
    std::atomic<float> tempsPublie_[3] = {0.0f, 0.0f, 0.0f};
    std::atomic<float> tempoPublie_{120.0f};
    void PublieLectures();

    // Own ports.
    stSortieControleur controleur_[kNbrSortiesControleur]{};
    stEntreeMoteur entree_[kNbrEntrees]{};
    double etatLevel_ = 0.0;
    // The frame's level buffer holds only zeros: (1 + level) x f would give f back.
    bool levelNul_ = true;

    // Work buffers, one frame each.
    float* imageL_ = nullptr;
    float* imageR_ = nullptr;
    float* delaiL_ = nullptr;
    float* delaiR_ = nullptr;
    float* wetL_ = nullptr;
    float* wetR_ = nullptr;
    float* copieL_ = nullptr;
    float* copieR_ = nullptr;
    // Silence for a frame that receives no input buffer, and a sink for outputs
    // the host did not give (both zeroed at Init; the sink is written, never read).
    float* silence_ = nullptr;
    float* puits_ = nullptr;
    // The passed input while the switch crosses over.
    float* passeL_ = nullptr;
    float* passeR_ = nullptr;
    float* sortieFiltre_[2] = {nullptr, nullptr};

    // Routing memory.
    int typeTriggEnveloppe_[2] = {-1, -1};
    int typeTriggLfo_[2] = {0, 0};
    // The user matrix, one record per slot: the cell (user source and destination)
    // the slot stands for, what was last asked of it (-1 never, 0 off, 1 on) and
    // whether its connection is in place (0 or 1). Each slot makes and removes its
    // own connection, so two slots on one cell never undo each other, and a
    // source's user is given back only for a connection that was made.
    struct stConnexionUtilisateur {
        int source;
        int destination;
        int demande;
        int applique;
    };
    stConnexionUtilisateur connexion_[kNbrSlotsUtilisateur];
    void VideMatrice();

    // The setters' records (see the head of this file).
    using stValeur = Reglages::stValeur;
    using stChoix = Reglages::stChoix;
    using stDeux = Reglages::stDeux;
    using stQuatre = Reglages::stQuatre;
    using stFormeLfo = Reglages::stFormeLfo;
    using stTauxLfo = Reglages::stTauxLfo;
    using stFiltre = Reglages::stFiltre;
    struct stDelaiEnveloppe {
        double factor;
        float ms, bpm;
        int sync;
        int libre;  // no padding: records compare bit for bit
    };
    struct stTempsDelai {
        float timeMs, offsetMs, timeFactor, offsetFactor, tempo;
        int sync, offsetSync;
    };
    struct stLocator {
        double longueurMasque;
        float start, end, level1, level2;
        int on;
        int libre;
    };
    struct stMasque {
        double beatsPerBar;
        int invert;
        int bars;
    };
    // A user slot's cell as SetConnectionModulation and SetAmountModulation are given it.
    struct stCellule {
        int source, destination, on;
        float amount;
    };
    struct stAmountCellule {
        int source, destination;
        float amount;
    };
    static_assert(sizeof(stDelaiEnveloppe) == 24 && sizeof(stTempsDelai) == 28 && sizeof(stLocator) == 32 &&
                  sizeof(stMasque) == 16);
    struct stReglages {
        CReglage<stChoix> bypass;
        CReglage<stValeur> gain, dryWet, spray, delayLevel;
        CReglage<stValeur> controleur[kNbrSortiesControleur];
        CReglage<stDeux> balanceWidth;
        CReglage<stValeur> envAttaque[2], envDecay[2], envSustain[2], envRelease[2];
        CReglage<stDelaiEnveloppe> envDelay[2];
        CReglage<stChoix> envLoop[2];
        CReglage<stFormeLfo> formeLfo[2];
        CReglage<stTauxLfo> tauxLfo[2];
        CReglage<stFiltre> filtre;
        CReglage<stTempsDelai> tempsDelai;
        CReglage<stLocator> locator[3][CLeVelmar::kNbrLocators];
        CReglage<stMasque> masque[3];
        CReglage<stChoix> maskOnOff[3];
        CReglage<stQuatre> attackRelease[3];
        // The routing setters' (OublieRoutage), per envelope, LFO or user slot.
        CReglage<stDeux> amountEnveloppe[2], amountLfo[2];
        CReglage<stChoix> triggEnveloppe[2], triggLfo[2];
        CReglage<stCellule> cellule[kNbrSlotsUtilisateur];
        CReglage<stAmountCellule> amountCellule[kNbrSlotsUtilisateur];
    };
    stReglages reglages_;
    // Every record but the routing setters'.
    void OublieReglages();
    // The routing setters, by record.
    enum ReglageRoutage : int {
        kAmountEnveloppe,
        kAmountLfo,
        kTriggEnveloppe,
        kTriggLfo,
        kCellule,
        kAmountCellule,
        kNbrReglagesRoutage
    };
    // A routing setter's record k of that kind: f(record) unless it repeats what f was last
    // given; then the records its change makes wrong forget (OublieApres).
    template <class R, class F>
    void RegleRoutage(CReglage<R>& reglage, ReglageRoutage genre, int k, const R& r, F&& f);
    void OublieApres(ReglageRoutage change, int k);
    void OublieRoutage(ReglageRoutage genre, int k);
    void OublieRoutage();
    // Called by each numbered edit of the graph: made from outside a routing setter, it
    // changes what their records stand for.
    void EditionDirecte();
    int dansReglageRoutage_ = 0;
    long long editionsRoutage_ = 0;
    void ConnexionCellule(int slot, int s, int d, int on, float amount);
    // A controller source's target, skipped when it repeats.
    void CibleControleur(int k, float value);
};

#endif
