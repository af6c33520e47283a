// Signal engine of Dovrena: in frames of 44 samples it runs the envelope, the LFO and
// the two dynamic filters that the delay lends itself, then removes DC, applies the
// output gain and measures the input. The modulation routing (engine sources 99..109,
// destinations 151..166, the fixed patch, the trigger choices and the matrix of slots)
// is in BrendleRouting.cpp.
//
// Threads: Replace runs on the host's audio thread. The setters may be called from any
// thread: each one writes its slot of the engine's shared settings, and the next frame
// applies every slot written as it begins, on the audio thread (a value set twice in
// between is applied once, at its latest). So the engine's fields, its modules'
// settings and their connection lists have one writer, the audio thread, and change
// only between frames; routing edits never meet a frame walking the lists. The meter
// and the routing readings are atomics or read on the audio thread. Init, ChgtFreq and
// Fin run while no block does.
#ifndef QUARVIN_ALGO_BRENDLE_THEBRENDLEALGO_H
#define QUARVIN_ALGO_BRENDLE_THEBRENDLEALGO_H

#include <atomic>

#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/EchangeAudio.h"
#include "Communs/Moteur.h"
#include "Communs/ReglagesPartages.h"
#include "Communs/Routage.h"
#include "Communs/Synthese/src/Lfo.h"
#include "Communs/Synthese/src/Tables.h"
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
    void Fin();
    // The filters' running states back to rest; the envelope, the LFO and the routing
    // keep theirs.
    void Restart();
    // Any thread: the next frame restarts first.
    void DemandeRestart();
    void IdleFonction();
    int RetourneLongueurTrame() const { return longueurTrame_; }
    // One frame's duration in milliseconds.
    float GetDelay() const;

    // Audio. count samples (Replace answers how many it took: at most a frame's
    // length). The frames run on from one call to the next, whatever the cutting: a
    // call may end a frame an earlier one began; each frame's control (settings,
    // routing, modulation wheel, envelope, LFO, the filters' modulation) is computed
    // as it begins, for all of it, so a render is the same at any block size. inputs
    // 0, 1 or 2 and outputs 1 or 2 say which buffers the host gave: no input runs the
    // frames on silence, two inputs with one output on the left input alone.
    int Replace(float* inL, float* inR, float* outL, float* outR, int count, int inputs, int outputs);
    // The next n samples of the frame under way (no further than its end): the signal
    // road, then the DC blocker on each output given.
    void Traitement(float* inL, float* inR, float* outL, float* outR, int n);

    // Setters, any thread; an argument named side is ignored.
    void SetGainOut(float gain);
    // On (0) or off (non-zero, the input passes): the output crosses over in
    // kFonduBypassMs, without a click. While off, the frames stand still.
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

    // The engine's own ports: it takes no input (ConnectionEntree stores nothing) and
    // publishes output 1, the modulation wheel.
    int ConnectionEntree(int input, int identifier, stEchangeAudio* source, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, float amount, int spare1, int spare2);
    void DeconnectionEntree(int input, int identifier);

    // Readings for tests and tools, on the audio thread (between frames).
    const CFiltreDynamique& Filtre(int k) const { return filtre_[k == 1 ? 1 : 0]; }
    const CEnveloppeSecond& Enveloppe() const { return enveloppe_; }
    const CLfo& Lfo() const { return lfo_; }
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
    // Slots of the shared settings. The routing comes before the amounts it carries.
    enum Reglage {
        kRegGain,
        kRegMolette,
        kRegEnvAttaque,
        kRegEnvDecay,
        kRegEnvRelease,
        kRegEnvSustain,
        kRegEnvLoop,
        kRegLfoWave,
        kRegLfoRate,
        kRegFiltre,
        kRegTriggEnveloppe,
        kRegTriggLfo,
        kRegConnexion,                                                  // kNbrSlots x kNbrIndex cells
        kRegAmount = kRegConnexion + kNbrSlots * kNbrIndex,             // kNbrSlots x kNbrCodes x kNbrIndex
        kNbrReglages = kRegAmount + kNbrSlots * kNbrCodes * kNbrIndex,  // 468
    };
    static constexpr int kMotsReglage = 7;
    using Reglages = CReglagesPartages<kNbrReglages, kMotsReglage>;
    using Valeurs = Reglages::Valeurs;

    void Poste(int reglage, const Valeurs& v) { reglages_.Ecrit(reglage, v); }
    void AppliqueReglage(int reglage, const Valeurs& v);
    // A frame begins (settings, restart, control of the whole frame) and ends.
    void DebutTrame(bool deuxSorties);
    void FinTrame();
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
    CFiltreDynamique filtre_[2] = {CFiltreDynamique(kNbrSlotsModuleSecond), CFiltreDynamique(kNbrSlotsModuleSecond)};
    CEnveloppeSecond enveloppe_;
    CLfo lfo_;

    stTable* tableSinus_ = nullptr;
    stTable* tableAtan_ = nullptr;
    stTable* tablePow_ = nullptr;

    int initialise_ = 0;
    std::atomic<int> demandeRestart_{0};
    std::atomic<int> bypassDemande_{0};
    stBascule bascule_;

    float fs_ = 44100.0f;
    float spms_ = 44.1f;
    float periode_ = 1.0f / 44100.0f;
    int longueurTrame_ = kLongueurTrame;
    // Samples of the frame under way already done (0: the next sample begins a frame),
    // and the filters that run it.
    int positionTrame_ = 0;
    bool filtreEnCours_[2] = {false, false};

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

    // Routing memory: the trigger choices and the matrix of requested and current
    // cells, with the source code each current connection was made with.
    int triggEnveloppe_ = -1;
    int triggLfo_ = 0;
    int demandee_[kNbrSlots][kNbrIndex];
    int courante_[kNbrSlots][kNbrIndex];
    int codeCourant_[kNbrSlots][kNbrIndex];

    Reglages reglages_;

    // Frame buffers: copies of the input (so that in-place host buffers keep it), the
    // passed input while the switch crosses over, a sink for an output not given.
    float* copieL_ = nullptr;
    float* copieR_ = nullptr;
    float* passeL_ = nullptr;
    float* passeR_ = nullptr;
    float* puits_ = nullptr;
};

#endif
