// Signal engine of Dovrena: in frames of 44 samples it runs the transient follower on the
// left input, the envelope, the LFO, the tempo-managed stereo delay with its mask gate and the two dynamic filters it
// lends the delay, then removes DC, applies the output gain and measures the input. The modulation routing (engine
// sources 99..109, destinations 151..166, the fixed patch, the trigger choices and the matrix of slots) is in
// BrendleRouting.cpp.
//
// Threads: Replace and the setters run on one thread, the host's audio thread (the
// effect's audio side programs the engine). Each setter writes its typed record
// (algo/Communs/Reglages.h), and the next frame applies every record written as it
// begins, in one fixed order (the tempo before the times that follow it, the routing
// before the amounts it carries, a manual start before the host's position), a value set
// twice in between once, at its latest, and a value that repeats what a frame applied not
// at all. So the engine's fields, its modules' settings and their connection lists change
// only between frames. Other threads read the meter and the published readings (atomics)
// and may ask for a restart (DemandeRestart) or switch the engine on or off (SetByPass).
// Init, ChgtFreq and Fin run while no block does.
#ifndef QUARVIN_ALGO_BRENDLE_THEBRENDLEALGO_H
#define QUARVIN_ALGO_BRENDLE_THEBRENDLEALGO_H

#include <atomic>

#include "Communs/Delay/DelayMask.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/EchangeAudio.h"
#include "Communs/Moteur.h"
#include "Communs/Reglages.h"
#include "Communs/Routage.h"
#include "Communs/Silence.h"
#include "Communs/Synthese/src/Lfo.h"
#include "Communs/Synthese/src/Tables.h"
#include "Communs/Synthese/src/TransientTracker.h"
#include "Communs/Synthese/src/V110/Enveloppe.h"

class CAlgoBrendle {
public:
    static constexpr int kLongueurTrame = Moteur::kLongueurTrame;
    // Engine sources 99..109 and destinations 151..166.
    static constexpr int kPremiereSource = 99;
    static constexpr int kNbrSources = 11;
    static constexpr int kPremiereDestination = 151;
    static constexpr int kNbrDestinations = 16;
    // The matrix: slots 0..6 (0 the fixed patch's amounts), destination indexes 0..11,
    // source codes 2 LFO, 3 envelope, 4 modulation wheel, 5 locator level.
    static constexpr int kNbrSlots = 7;
    static constexpr int kNbrIndex = 12;
    static constexpr int kPremierCode = 2;
    static constexpr int kNbrCodes = 4;
    static constexpr int kPasBase = 1000;
    // The on/off switch crosses over in this time.
    static constexpr float kFonduBypassMs = 10.0f;

    CAlgoBrendle();
    ~CAlgoBrendle();
    CAlgoBrendle(const CAlgoBrendle&) = delete;
    CAlgoBrendle& operator=(const CAlgoBrendle&) = delete;

    // Life cycle. Init answers 0, or 1 (the engine silent) when its buffers could not be had.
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
    void Fin();
    // Any thread (the host's dispatcher asks it while frames may run): the next frame
    // first brings the delay's lines, the follower, the filters and the DC blocker back
    // to rest, and starts the glides (output gain, modulation wheel, the delay's wet
    // share, times, feedbacks, pans and levels) at their targets, so that it sounds as
    // every later frame of its settings does; the envelope, the LFO and the routing keep
    // their state.
    void Restart();
    void DemandeRestart();
    void IdleFonction();
    int RetourneLongueurTrame() const { return longueurTrame_; }
    // One frame's duration in milliseconds.
    float GetDelay() const;
    // Asleep: the input and every echo have stayed under -140 dBFS for longer than the
    // longest tail can last (the filters' ringing, then the echoes down to -140 dBFS
    // through the feedback; or at once once the lines measure silent over their reach).
    // Its frames then run their control alone (the clock keeps its place on the host's
    // grid, the envelope, the LFO, the follower, the gate and every glide go on, the
    // delay's pans on their targets at each frame's end) and give out exact zeros; the
    // first frame with an input sample above -140 dBFS wakes, and sounds from that sample
    // on as an engine kept awake, but for a pan's glide under way there.
    bool Endormi() const { return endormi_; }

    // Audio. count samples (Replace answers how many it took: at most a frame's
    // length). The frames run on from one call to the next, whatever the cutting: the
    // samples gather into a frame, and each whole frame is processed at once (its
    // control, settings, routing, modulation wheel, envelope, LFO, clock and the
    // filters' modulation, computed as it begins), so a render is the same at any block
    // size. The output lags the input by one frame (kLatence samples), which the effect
    // reports to the host. inputs 0, 1 or 2 and outputs 1 or 2 say which buffers the
    // host gave: no input runs the frames on silence, two inputs with one output on the
    // left input alone, one input with two outputs gives the delay a mono input for its
    // two channels.
    static constexpr int kLatence = kLongueurTrame;
    int Replace(float* inL, float* inR, float* outL, float* outR, int count, int inputs, int outputs);

    // Setters, on the frames' thread; an argument named side is ignored. Each takes
    // effect as the next frame begins.
    void SetGainOut(float gain);
    // Any thread. On (0) or off (non-zero, the input passes): the output crosses over in
    // kFonduBypassMs, without a click, both ways. The input passes delayed by the
    // engine's latency, as the processed signal is, so that in a host that compensates
    // the latency the two line up. A frame takes the switch as it begins, and its output
    // crosses over as it is heard; once the crossover has ended off, the frames run
    // their control alone, as asleep (the lines forget what they held: switched on
    // again, no old echo comes back).
    void SetByPass(int on);
    void SetMolette(float value, int channel);
    void SetEnveloppeAttaque(int side, float ms);
    void SetEnveloppeDecay(int side, float ms);
    void SetEnveloppeRelease(int side, float ms);
    void SetEnveloppeSustain(int side, float level);
    void SetEnveloppeLoop(int side, int loop);
    void SetLfoWave(int sine, int triangle, int rampFalling, int rampRising, int square, int random);
    void SetLfoRate(float hz, float factor, float bpm, int sync);
    void SetFiltreDynamique(float cutoffHz, float resonance, float spare, int model, float level, float drive,
                            int driveFlag);
    // The transient follower. Solo: both outputs carry the follower's gated input in
    // place of the delay's output (the DC blocker and the output gain apply to it).
    void SetImpulseSolo(int side, int on);
    void SetImpulseCoeff(int side, float detection, float threshold);
    void SetImpulseTime(int side, float attackMs, float releaseMs);
    // The delay. SetTemps's arguments (see CDelaiTempo::SetTemps): free times in ms, beat
    // divisions, sync.
    struct stTemps {
        float msL, msR, divL, divR;
        int sync;
    };
    void SetFiltreFeedBack(int inFeedback, int highQuality);
    void SetTemps(float msL, float msR, float divL, float divR, int sync);
    void SetLevel(float feedbackL, float feedbackR, float crossLtoR, float crossRtoL);
    void SetPanLevel(float panL, float panR, float levelL, float levelR);
    void SetDryWet(float wet);
    void SetFreeze(int on);
    // Tempo and transport: 13 host, 14 fixed, 15 tap, 16 detected.
    void SetTempo(double bpm, double correction);
    void SetTypeTempo(int type);
    void SetTempoFix(float bpm);
    void TapTempo();
    void StartStop(int playing, double beats);
    void ManualStartStop(int command, double beats, int offset);
    // The host plays at musical position beats at the next sample (depart: it has just
    // started): the clock takes the phase it implies.
    void CaleSurHote(double beats, bool depart);
    // The mask: bars of beatsPerBar quarter notes (a fraction of one for odd x/8 bars),
    // locators 0..15 (other numbers are ignored).
    void SetMask(int toggle, double beatsPerBar, int bars);
    void SetMaskOnOff(int maskOn, int levelGating);
    void SetLocator(int index, int on, float start, float end, float level);
    void SetAttackReleaseLocator(float attackMs, float releaseMs);
    // The matrix (BrendleRouting.cpp). Slots outside 0..6 and indexes outside 0..11
    // are ignored.
    void SetConnectionModulation(int slot, int code, int index, int on, float amount);
    void SetAmountModulation(int slot, int code, int index, float amount);
    // 0 transient trigger, 1 none, 2 locator trigger and gate.
    void SetEnvelopeTrigg(int choice);
    // 0 none, 1 beat trigger, 2 locator trigger.
    void SetLfoTrigg(int choice);

    // Any thread: the input's linear peak; the next block starts its peak afresh.
    float GetLevelInCourant();
    // Any thread, as the last frame left them: the clock's tempo (-1 while tap or
    // detection has none), the mask position (-1 while stopped), the delay's times.
    float GetCurrentTempo() const { return tempoPublie_.load(std::memory_order_relaxed); }
    float GetTempsCourant() const { return tempsPublie_.load(std::memory_order_relaxed); }
    void GetTemps(float* left, float* right) const;
    // The clock's tempo, as GetCurrentTempo shows it, of a new engine whose first frame
    // takes the tempo type and fixed tempo set (SetTypeTempo, SetTempoFix) and, when
    // tempoHote > 0, the host's tempo (SetTempo): what a new engine will show once it runs.
    static float TempoAuDepart(int typeTempo, float tempoFixe, double tempoHote);
    // The delay's times (GetTemps) of that new engine once its first frame has also taken
    // the times t (SetTemps); left and right untouched for times it ignores.
    static void TempsAuDepart(int typeTempo, float tempoFixe, double tempoHote, const stTemps& t, float* left,
                              float* right);
    // The idle timer's thread: 1 on the two polls after a beat, then 0.
    int GetDebutBar();
    // Bytes the engine holds: itself and its heap (the delay lines are the bulk).
    long Memoire() const;

    // The engine's own ports: it takes no input (ConnectionEntree stores nothing) and
    // publishes output 1, the modulation wheel.
    int ConnectionEntree(int input, int identifier, stEchangeAudio* source, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, float amount, int spare1, int spare2);
    void DeconnectionEntree(int input, int identifier);

    // Readings for tests and tools, on the audio thread (between frames).
    const CFiltreDynamique& Filtre(int k) const { return filtre_[k == 1 ? 1 : 0]; }
    const CEnveloppeSecond& Enveloppe() const { return enveloppe_; }
    const CLfo& Lfo() const { return lfo_; }
    const CDelaiTempo& Delai() const { return delai_; }
    const CTransientTracker& Suiveur() const { return suiveur_; }
    // Users of the modulation wheel source (108).
    int UtilisateursMolette() const { return molette_.sortie.users; }
    // The matrix cell: last on/off asked (-1 never; 0 or 1), and connection made (1),
    // not made or undone (0), never touched (-1); -2 outside the matrix.
    int CelluleDemandee(int slot, int index) const;
    int CelluleCourante(int slot, int index) const;
    int TriggEnveloppe() const { return triggEnveloppe_; }
    int TriggLfo() const { return triggLfo_; }
    // The frame's value of the modulation wheel source.
    float ValeurMolette() const { return molette_.courant; }

private:
    // The setters' records, one per setter (and per locator, matrix cell and amount).
    using stValeur = Reglages::stValeur;
    using stChoix = Reglages::stChoix;
    struct stTempo {
        double bpm;
        double correction;
    };
    // The host's position (or a manual request's) and, for each, the samples the frame
    // under way had gathered when it was set: a frame begins that many samples earlier.
    struct stStartStop {
        double beats;
        int playing;
        int position;
    };
    struct stManuel {
        double beats;
        int commande;
        int offset;
        int position;
    };
    struct stCale {
        double beats;
        int depart;
        int position;
    };
    struct stFiltreFeedBack {
        int inFeedback;
        int highQuality;
    };
    using stQuatre = Reglages::stQuatre;
    struct stMasque {
        double beatsPerBar;
        int toggle;
        int bars;
    };
    struct stMasqueOnOff {
        int maskOn;
        int levelGating;
    };
    using stDeux = Reglages::stDeux;
    struct stLocator {
        int on;
        float start, end, level;
    };
    using stFormeLfo = Reglages::stFormeLfo;
    using stTauxLfo = Reglages::stTauxLfo;
    using stFiltre = Reglages::stFiltre;
    struct stConnexion {
        int code;
        int on;
        float amount;
    };
    static_assert(sizeof(stStartStop) == 16 && sizeof(stManuel) == 24 && sizeof(stCale) == 16 &&
                  sizeof(stMasque) == 16);
    struct stReglages {
        CReglage<stValeur> gain, molette;
        CEvenement<stTempo> tempo;
        CReglage<stChoix> typeTempo;
        CReglage<stValeur> tempoFix;
        CEvenement<stStartStop> startStop;
        CEvenement<stManuel> manuel;
        CEvenement<stCale> cale;
        CEvenement<stChoix> tap;
        CReglage<stFiltreFeedBack> filtreFeedBack;
        CReglage<stTemps> temps;
        CReglage<stQuatre> level, panLevel;
        CReglage<stValeur> dryWet;
        CReglage<stChoix> freeze;
        CReglage<stMasque> masque;
        CReglage<stMasqueOnOff> masqueOnOff;
        CReglage<stDeux> attackRelease;
        CReglage<stLocator> locator[CDelaiTempo::kNbrLocators];
        CReglage<stChoix> impulseSolo;
        CReglage<stDeux> impulseCoeff, impulseTime;
        CReglage<stValeur> envAttaque, envDecay, envRelease, envSustain;
        CReglage<stChoix> envLoop;
        CReglage<stFormeLfo> formeLfo;
        CReglage<stTauxLfo> tauxLfo;
        CReglage<stFiltre> filtre;
        CReglage<stChoix> triggEnveloppe, triggLfo;
        CReglage<stConnexion> connexion[kNbrSlots][kNbrIndex];
        CReglage<stValeur> amount[kNbrSlots][kNbrCodes][kNbrIndex];
    };
    // What a setter asked for, for the next frame.
    template <class R, class T>
    void Demande(R& reglage, const T& valeur) {
        reglage.Demande(valeur);
        reglagesEnAttente_ = true;
    }
    // The same for a matrix cell or amount (the frames look at the matrix only then).
    template <class R, class T>
    void DemandeMatrice(R& reglage, const T& valeur) {
        Demande(reglage, valeur);
        matriceEnAttente_ = true;
    }
    // As a frame begins: every record asked for, in the order of stReglages.
    void AppliqueReglages();
    // Every record applies its next request, whatever it holds (Init, a new rate).
    void OublieReglages();
    // The next n samples of the frame under way (no further than its end): the input
    // gathered into the frame, the output of the frame before given back with the output
    // gain and crossed over with the input that frame took (passeL, passeR: n samples);
    // the frame runs when its last sample is in. zeros: the n samples of the input are +0.
    void Traitement(const float* inL, const float* inR, float* outL, float* outR, float* passeL, float* passeR, int n,
                    bool zeros);
    // A frame begins (settings, restart, control of the whole frame) and ends.
    void Trame(bool stereo, bool deuxSorties);
    void RestartTrame();
    // leger: nothing will read the frame's control past its first sample (asleep).
    void DebutTrame(bool deuxSorties, bool leger);
    // The signal road over the frame, or its control alone (muette).
    void TrameSignal(bool stereo, bool deuxSorties);
    void TrameMuette(bool stereo, bool deuxSorties);
    // The peak p with the n samples of x (none: p), whose bits one pass has told.
    static float Crete(float p, const float* x, const Silence::stBits& bits, int n);
    // Whether nothing the signal road holds can still be heard (see Endormi).
    bool SansQueue() const;
    void PublieLectures();
    // The host's position in beats at the frame's start, from the one it holds a number
    // of samples into the frame.
    double BeatsDebutTrame(double beats, int echantillons) const;
    bool TamponsPresents() const;

    // Routing (BrendleRouting.cpp), on the audio thread.
    friend struct Routage::Edition;
    stEchangeAudio* RechercheStructureEchange(int source, int spare1, int spare2);
    void LibereStructureEchangeSortie(int source, int spare1, int spare2);
    int InitStructureEchange(int destination, int identifier, stEchangeAudio* record, int spare1, int spare2, int type,
                             int algorithm);
    void LibereStructureEchangeEntree(int destination, int identifier, int spare1, int spare2);
    void InitAmountStructureEchange(int destination, int source, int base, float amount, int spare1, int spare2,
                                    int spare3, int spare4);
    int ConnectionModule(int destination, int source, int base, int spare1, int spare2, int spare3, int type,
                         int algorithm);
    void DeconnectionModule(int destination, int source, int base, int spare1, int spare2, int spare3);
    void GestionConnection(int action, int source, int destination, float amount, int base, int spare, int index,
                           int type, int algorithm);
    stEchangeAudio* GetStructureSortie(int output);
    void LibereStructureSortie(int output);
    // f(module) for the module behind a destination's input.
    template <class F>
    void SurModule(const Routage::stCible& c, F&& f);
    int ConnecteCible(const Routage::stCible& c, int identifier, stEchangeAudio* record, int type, int algorithm);
    void DeconnecteCible(const Routage::stCible& c, int identifier);
    void AmountCible(const Routage::stCible& c, int identifier, float amount);
    void InitConnectionsFixes();
    void VideMatrice();
    void ConnexionMatrice(int slot, int code, int index, int on, float amount);
    void AmountMatrice(int slot, int code, int index, float amount);
    void CableTriggEnveloppe(int choice);
    void CableTriggLfo(int choice);

    // Members, in construction order.
    CTablesStatiques tables_;
    CDelaiTempo delai_;
    // The rate the delay's lines are sized at (a renewal's, or the engine's own).
    Moteur::TauxLignes tauxLignes_;
    CFiltreDynamique filtre_[2] = {CFiltreDynamique(CFiltreDynamique::kSecondPlugin),
                                   CFiltreDynamique(CFiltreDynamique::kSecondPlugin)};
    CTransientTracker suiveur_;
    CEnveloppeSecond enveloppe_;
    CLfo lfo_{CLfo::kSecondPlugin, 0};

    stTable* tableSinus_ = nullptr;
    stTable* tableAtan_ = nullptr;
    stTable* tablePow_ = nullptr;

    int initialise_ = 0;
    std::atomic<int> demandeRestart_{0};
    std::atomic<int> bypassDemande_{0};
    // The switch as the last frame began (its output crosses over with it), and the
    // crossover as heard.
    int bypassTrame_ = 0;
    stBascule bascule_;
    // Sleep: asleep; samples since an input sample was last heard (up to kSilenceMax);
    // whether the last frame ran its control alone (its output is exact zeros).
    static constexpr int kSilenceMax = 1 << 30;
    bool endormi_ = false;
    int silenceEntree_ = 0;
    bool trameMuette_ = false;
    // The last frame ran its control alone because the switch was off.
    bool trameCoupee_ = false;

    float fs_ = 44100.0f;
    float spms_ = 44.1f;
    float periode_ = 1.0f / 44100.0f;
    int longueurTrame_ = kLongueurTrame;
    // Samples of the frame under way already gathered (0: the next sample begins a frame).
    int positionTrame_ = 0;
    // What the frame under way gathered, as one pass over each input tells it: its left
    // side, and its right side as the frame holds it.
    Silence::stBits trameGauche_;
    Silence::stBits trameDroite_;
    // The frame's input buffers hold +0 throughout; its output buffers hold zeros (the
    // last frame ran its control alone).
    bool entreeZeros_ = false;
    bool sortieZeros_ = false;

    // DC blocker, output gain, meter.
    float poleDC_ = 0.0f;
    float unMoinsPoleDC_ = 1.0f;
    float etatDC_[2] = {0.0f, 0.0f};
    float k70_ = 0.0f;
    float releaseNiveau_ = 0.0f;
    stGainSortie gain_;
    CMesureCrete niveau_;

    // Own output 1: the modulation wheel.
    stSortieGlissee molette_;
    // The delay's beat trigger, read after each frame.
    const stEchangeAudio* beat_ = nullptr;
    // Impulse solo, and the follower's gated input it plays (looked up at its first use).
    int solo_ = 0;
    const stEchangeAudio* sourceSolo_ = nullptr;

    // What the frames publish, and the idle's polls of the beats.
    std::atomic<float> tempoPublie_{120.0f};
    std::atomic<float> tempsPublie_{-1.0f};
    std::atomic<float> tempsDelai_[2] = {1000.0f, 1000.0f};
    std::atomic<int> beats_{0};
    std::atomic<int> beatsVus_{0};
    std::atomic<int> pollsBeat_{0};

    // Routing memory: the trigger choices and the matrix of requested and current
    // cells, with the source code each current connection was made with.
    int triggEnveloppe_ = -1;
    int triggLfo_ = 0;
    int demandee_[kNbrSlots][kNbrIndex];
    int courante_[kNbrSlots][kNbrIndex];
    int codeCourant_[kNbrSlots][kNbrIndex];

    stReglages reglages_;
    bool reglagesEnAttente_ = false;
    bool matriceEnAttente_ = false;

    // Frame buffers: the frame's input as it gathers (what it held, the input of the
    // frame before, is the passed input), its output given back during the next one, the
    // passed input of a call, a sink for an output not given.
    float* entreeL_ = nullptr;
    float* entreeR_ = nullptr;
    float* sortieL_ = nullptr;
    float* sortieR_ = nullptr;
    float* passeL_ = nullptr;
    float* passeR_ = nullptr;
    float* puits_ = nullptr;
};

#endif
