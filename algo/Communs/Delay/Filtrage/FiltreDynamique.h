// Dynamic analog-modelled filter in the manner of the CEM3320: a loop of two
// second-order sections with saturated feedback, five modes (8 LP24, 9 LP12,
// 10 HP12, 11 BP12, 12 BP6), a drive stage split at 504 Hz, resonance noise, a
// slow chaotic cutoff drift and 8x (or 2x) oversampling. Each engine owns two.
//
// Two roads: a block at a time (TraitementBuffer, the first plug-in) and a
// sample at a time inside a delay line (InitTraitementFiltre,
// TraitementFiltreEch, FinTraitementFiltre, the second plug-in), whose samples
// may also be given a frame at once (TraitementFiltreBloc) where the delay knows
// them before its loop. The per-mode work is in FiltreCEM3320*.cpp, the
// correction tables in FiltreCEM3320Tables.
#ifndef QUARVIN_ALGO_FILTRAGE_FILTREDYNAMIQUE_H
#define QUARVIN_ALGO_FILTRAGE_FILTREDYNAMIQUE_H

#include <algorithm>

#include "Communs/Delay/Filtrage/FiltreCEM3320.h"
#include "Communs/Delay/Filtrage/FiltreCEM3320Tables.h"
#include "Communs/Denormal.h"
#include "Communs/EchangeAudio.h"
#include "Communs/Filtrage/src/Conception12dB.h"
#include "Communs/Filtrage/src/Filtre12db.h"
#include "Communs/OptimFunction.h"
#include "Communs/Synthese/src/Tables.h"

class CFiltreDynamique {
public:
    static constexpr int kNbrSlots = kNbrSlotsModule;
    static constexpr int kNbrEntrees = 4;
    // Quality: 0 runs the loop at 8x, any other value at 2x.
    static constexpr int kQualite8x = 0;

    // What the two plug-ins' builds differ by: the capacity of each input list (at
    // most kNbrSlots), and how the output level reaches the loop. The first plug-in's
    // filter works on a copy of the level setting taken as a block (or, on the
    // per-sample road, a sample) begins; the second's reads the setting itself, so a
    // new level acts from the next sample on and nothing is copied per sample.
    struct stVariante {
        int slots;
        bool niveauDirect;
    };
    static constexpr stVariante kPremierPlugin{kNbrSlotsModule, false};
    static constexpr stVariante kSecondPlugin{kNbrSlotsModuleSecond, true};

    explicit CFiltreDynamique(const stVariante& variante = kPremierPlugin);
    ~CFiltreDynamique();
    CFiltreDynamique(const CFiltreDynamique&) = delete;
    CFiltreDynamique& operator=(const CFiltreDynamique&) = delete;

    // Answers 0. A failed allocation or a missing table leaves the filter silent.
    int Init(float sampleRate, int frameLength, stTable* atanTable, stTable* powerTable);
    void ChgtFreq(float sampleRate);
    void Restart();
    // The running states (loop, drive split, DC blocker, output) back to rest, as
    // after Init; settings and glides stay.
    void Efface();
    // Its owner falls asleep: the running states back to rest, and the resonance noise's
    // sequence back to its start, so that what the filter gives after a sleep does not
    // depend on how long the sleep lasted.
    void Endort();
    void Fin();

    void Actif(int on);
    int OnOff() const { return enUsage_; }
    // drive 0..1 (held there); the third argument is not used.
    void SetFiltre(float cutoffHz, float resonance, float spare, int model, float level, float drive, int driveFlag);
    void SetTune(float factor);
    void SetQuality(int quality) { qualite_ = quality; }
    void SetCompatibiliteV111(int on) { compatibiliteV111_ = on; }
    // Whether the processor runs the loops' wider build (AVX2 with FMA) and the
    // environment does not hold QUARVIN_LOOPS=baseline: a filter then takes that build
    // from Init on; SetBoucleLarge(false) keeps it on the baseline
    // build (tests compare the two), true goes back to the wider one where it runs.
    static bool LargeDisponible();
    void SetBoucleLarge(bool on) { boucleLarge_ = on && LargeDisponible(); }
    bool BoucleLarge() const { return boucleLarge_; }

    // Block road: n samples (at most the Init length) of input x gain into the
    // output buffer; a positive n becomes the frame length.
    void TraitementBuffer(float* input, float gain, int n);
    // The same without an input gain (the second plug-in's block entry).
    void TraitementBuffer(float* input, int n) { TraitementBuffer(input, 1.0f, n); }
    // The block road of two filters at once (the left and right channels):
    // each gets exactly what its own TraitementBuffer gives. When both run the
    // block in the same mode, rate and drive placement (over the same block
    // length and arctangent table), their loops run side by side, sub-sample by
    // sub-sample, so that the two serial chains overlap; otherwise each runs on
    // its own.
    static void TraitementBufferPaire(CFiltreDynamique& a, float* inputA, CFiltreDynamique& b, float* inputB,
                                      float gain, int n);
    // The block road cut into parts: DebutTrame once a frame of n samples (the
    // modulation, the glides and the coefficients that hold for the frame; answers
    // whether the filter runs it), then Morceau over samples debut .. debut + len - 1
    // of the frame, in order and as many times as it takes to cover it (input points
    // at the part's first sample; the output goes to the same samples of the output
    // buffer), then FinTrame. Whatever the cutting, the frame sounds as one
    // TraitementBuffer of n samples does.
    bool DebutTrame(int n);
    void Morceau(const float* input, float gain, int debut, int len);
    void FinTrame();
    // Morceau of two filters at once, side by side when they can (see TraitementBufferPaire).
    static void MorceauPaire(CFiltreDynamique& a, const float* inputA, CFiltreDynamique& b, const float* inputB,
                             float gain, int debut, int len);
    // A frame of n samples that nobody hears (its owner asleep): the drift, the cutoff's,
    // resonance's, drive's and level's glides and the smoothed modulation go where
    // DebutTrame and the frame's samples would take them; no coefficient and no sample
    // is computed, and the loop's states stay as they are (silent).
    void TrameMuette(int n);
    // Whether b's modulation inputs read a's output: b must then wait for a's
    // whole block, and the two cannot run side by side.
    bool LitSortieDe(const CFiltreDynamique& a) const;
    // Block road on the sum of input 1's connections.
    void Traitement();
    // Per-sample road: once a frame, then each sample i of the frame, then once.
    // Each sample goes through the input DC blocker, then the mode's loop.
    void InitTraitementFiltre();
    float TraitementFiltreEch(float x, int i);
    void FinTraitementFiltre();
    // The per-sample road's samples 0 .. n - 1 of the frame at once, between
    // InitTraitementFiltre and FinTraitementFiltre: y[i] is what TraitementFiltreEch(x[i], i)
    // gives, sample after sample (x and y may be one buffer). The filter's output record
    // is not written, as on the per-sample road.
    void TraitementFiltreBloc(const float* x, float* y, int n);
    // The same for two filters at once, their loops side by side when they can (see
    // TraitementBufferPaire); each gets exactly what its own TraitementFiltreBloc gives.
    static void TraitementFiltreBlocPaire(CFiltreDynamique& a, const float* xa, float* ya, CFiltreDynamique& b,
                                          const float* xb, float* yb, int n);

    int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, int spare, float amount);
    void DeconnectionEntree(int input, int identifier);
    stEchangeAudio* GetStructureEchangeSortie();
    void LibereStructureEchangeSortie();

    // Number of filters alive in the process.
    static int NombreInstances();

    static void FlushDenormalFloat(float* x) { Denormal::Flush(x, 1e-37f); }
    static void FlushDenormalDouble(double* x) { Denormal::Flush(x, 1e-38); }

    // The drive split at 504 Hz: a1, a2 shared, band-pass b0 (b1 = 0, b2 = -b0),
    // band-reject r0, r1 (= a1), r2 (= r0). The two add up to the identity.
    struct stCoeffDrive {
        double a1, a2, b0, b2, r0, r1, r2;
    };
    // Readings for tests and tools.
    const stCoeffDrive& CoeffDrive() const { return drive_; }
    double CoeffLissage(int which) const;  // 0: k 2 ms, 1: k 10 ms, 2: K 10 ms, 3: K 30 ms
    int CompteurVeille() const { return compteurVeille_; }
    float CutoffCourant() const { return cutoff_; }
    float ResonanceCourante() const { return resonance_; }
    double ResonanceEffective() const { return resonanceEffective_; }
    double DriveLisse() const { return driveLisse_; }
    float Derive() const { return derive_; }
    int LongueurTrame() const { return longueurTrame_; }
    const float* BufferModulation(int input) const;
    // The loop's coefficients for a modulated cutoff fc and resonance c in the
    // current mode and quality (what the per-sample step computes).
    CEM3320::stCoeffBoucle Coefficients(double fc, double c) const;
    // Largest magnitude among the recursive states (loop, extra section,
    // upsampler, drive split, DC blocker); NaN when one is.
    double EtatMax() const;
    // What bounds the filter's gain as it stands: its mode, quality and drive placement,
    // the larger of each glide's running value and target (level, drive, resonance), its
    // running cutoff, and whether a modulation reaches its cutoff, resonance or drive (a
    // connection with an amount, or one still gliding from it).
    struct stEtatGain {
        int mode, qualite, driveAvant;
        double niveau, drive, resonance, cutoff;
        bool module;
    };
    stEtatGain EtatGain() const {
        bool module = false;
        for (int e = 1; e < kNbrEntrees; ++e) {
            for (int k = 0; k < entrees_[e].count && k < kNbrSlots; ++k) {
                module = module || entrees_[e].slot[k].amount != 0.0f || entrees_[e].courant[k] != 0.0f;
            }
        }
        return {mode_,
                qualite_,
                driveAvant_,
                std::max({static_cast<double>(level_), static_cast<double>(levelCible_), levelLisse_}),
                std::max({static_cast<double>(driveCible_), static_cast<double>(driveReglage_), driveLisse_}),
                static_cast<double>(std::max(resonance_, resonanceCible_)),
                static_cast<double>(cutoff_),
                module};
    }
    // The loop's second section's last output.
    double SortieBoucle() const { return boucle_.y21; }
    double AtanL(double x) const { return CEM3320::AtanTable(x, tableAtan_); }

    // The plain 12 dB path: one second-order section designed from the
    // table-driven low-pass (a shelf fitted to it, looked up by frequency and
    // resonance), run over the block buffer with gliding coefficients. No mode
    // runs it; it is complete all the same.
    void Filtre12Db();
    // Designs the section for sample i of the block; answers whether input 2 has
    // a per-sample source (the design then follows every sample).
    int CalculCoeffIIR(int i);
    void InitParamTableLp();
    void RechercheInterpolation2D(const int* type, const float* freq, const float* gain, const float* q2,
                                  const float* q1, int resCount, int freqCount);
    void CalculCoefficientIIR(float frequency, float q1, float q2, float gainDb, int designType, Coefficients12dB* c);
    // Power-table lookup over -range..range, never past the last point.
    static double lookup_table(double x, const double* values, int count, double range, double scale, double low,
                               double high);
    double LookupPuissance(double x) const;
    const Coefficients12dB& Section12dB() const { return coeff12dB_; }
    const double* CoefficientsCourants12dB() const { return coeff12Courant_; }
    float FrequenceVoulue12dB() const { return freq12Voulue_; }
    float QVoulu12dB() const { return q12Voulu_; }
    int IndexResonance12dB() const { return indexRes12_; }
    float FractionResonance12dB() const { return fracRes12_; }
    const stJeuParam12dB& JeuTable12dB() const { return jeuTable12_; }
    const CFiltrage12dB& Filtrage12dB() const { return filtre12dB_; }

private:
    struct stEntrees {
        stEntree slot[kNbrSlots];
        float courant[kNbrSlots];  // running amounts
        int count;
    };
    struct stEtatBoucle {
        double v1, v2;      // first section input
        double y11, y12;    // first section output
        double y21, y22;    // second section output
        double ein1, ein2;  // extra section input
        double e1, e2;      // extra section output
        double x1, x2;      // upsampler history
        // At 8x, v1, y11 and y21 in two parts: vA - kv aPrec, y1A - ky1 aPrec, y2A -
        // ky2 aPrec, aPrec the last sub-sample's feedback (the loop's serial path).
        double aPrec, vA, y1A, y2A, kv, ky1, ky2;
    };
    struct stEtatDrive {
        double bpIn1, bpIn2, bpOut1, bpOut2;
        double brIn1, brIn2, brOut1, brOut2;
    };

    stEntrees* Entree(int input);
    // leger: the smoothed sum's state and the buffer's first sample only (a frame nobody hears).
    template <bool kLeger>
    bool Modulation(stEntrees& e, float* buffer, float* lisse);
    bool TraitementModulation(bool leger = false);
    bool Pret() const;
    float BloqueurDC(double s);
    // One step of the DC blocker whose state is etat (the filter's own, or a loop's copy).
    float PasDC(float& etat, double s) const;
    bool EffaceSiArrete();
    // len samples of the input times the gain, DC-blocked, into buf.
    void EntreeMorceau(const float* input, float gain, float* buf, int len);
    static void EntreeMorceauPaire(CFiltreDynamique& a, const float* inputA, float* bufA, CFiltreDynamique& b,
                                   const float* inputB, float* bufB, float gain, int len);
    void TraitementFiltre();
    void FinFiltre();
    void PasDeBloc(bool leger = false);
    void ChienDeGarde();
    void GardeEtats();
    void EffaceEtats();
    void RafraichitChemin12dB();
    void ReprendReglages();

    // Per-mode work (FiltreCEM3320*.cpp).
    void CalculCoeffFiltreDrive();
    void InitCalculEM3320();
    // The drive's target from the setting and input 4, and its glide's step of a frame.
    void GlisseDrive();
    // One frame of cutoffGlisse_'s glide toward the setting.
    void GlisseCutoff();
    void CalculFiltreCEM3320();
    // The mode's preparation of a frame, then its loop over samples debut .. debut + len - 1
    // of buf, in place (the frame's DC-blocked input in, the output out).
    void PreparationCEM3320();
    void BoucleCEM3320(float* buf, int debut, int len);
    float CalculFiltreCEM3320_Ech(float x, int i);
    // Coefficients derived once for a block whose cutoff modulation holds one value.
    struct stCoeffBloc {
        CEM3320::stCoeffBoucle k;
        bool bruit;  // the loop is fed back: the resonance noise goes into the input
    };
    template <int kMode, int kSurEch, bool kFma>
    float CalculFiltreCEM3320_Ech(float x, int i, const stCoeffBloc* bloc);
    // One sample through the loop in steps (before, the sub-samples, after), so
    // that two filters can run their sub-samples side by side.
    template <int kMode, int kSurEch, bool kFma>
    struct stPas;
    // The block's fixed coefficients into bloc when its cutoff modulation holds
    // one value; answers &bloc then, nullptr when they follow every sample.
    template <int kMode, int kSurEch>
    const stCoeffBloc* CoeffBloc(stCoeffBloc& bloc) const;
    static void BoucleCEM3320Paire(CFiltreDynamique& a, float* bufA, CFiltreDynamique& b, float* bufB, int debut,
                                   int len);
    // Whether two filters' frames can run side by side in the pair loop.
    static bool Appariables(const CFiltreDynamique& a, const CFiltreDynamique& b);
    bool ModeValide() const { return CEM3320::ModeValide(modeBloc_); }
    // BoucleCEM3320, CalculFiltreCEM3320_Ech and BoucleCEM3320Paire in one build
    // (kLarge: AVX2 with FMA) at one rate, each build and rate in a file of its own.
    template <bool kLarge, int kSurEch>
    void BoucleCEM3320Jeu(float* buf, int debut, int len);
    template <bool kLarge, int kSurEch>
    float CalculFiltreCEM3320_EchJeu(float x, int i);
    template <bool kLarge, int kSurEch>
    static void BoucleCEM3320PaireJeu(CFiltreDynamique& a, float* bufA, CFiltreDynamique& b, float* bufB, int debut,
                                      int len);
    template <int kMode, int kSurEch>
    void CalculParametre(double& x, double fc, double c, CEM3320::stCoeffBoucle& k, stCellule* depart = nullptr) const;
    template <int kMode, int kSurEch>
    bool CalculCoefficients(double fc, double c, CEM3320::stCoeffBoucle& k, stCellule* depart = nullptr) const;
    double BruitEntree() const;
    double lookup_table_Curtis_Borne14_1(double x) const { return CEM3320::AtanTable(x, tableAtan_); }

    // Rate and frame.
    float spms_ = 44.1f;
    float fs_ = 44100.0f;
    double demiT_ = 0.5 / 44100.0;
    double demiT2_ = demiT_ * demiT_;
    float periode_ = 1.0f / 44100.0f;
    int longueurTrame_ = 0;
    int longueurMax_ = 0;  // the length given to Init: no road goes past it
    float rapport44_ = 1.0f;
    float tune_ = 1.0f;
    int compatibiliteV111_ = 0;
    int qualite_ = kQualite8x;
    bool boucleLarge_ = false;
    // Inputs 1 audio, 2 cutoff (semitones), 3 resonance, 4 drive.
    int nbrSlots_;
    bool niveauDirect_;
    stEntrees entrees_[kNbrEntrees];
    // Silent record.
    stSortieEchange silence_;
    // Smoothing.
    float k2_ = 0.0f, k10_ = 0.0f, K10_ = 0.0f, K30_ = 0.0f;
    // (1 - k2) and (1 - k10) to the frame's length (longueurK2_): a frame of those glides at once.
    int longueurK2_ = 0;
    double resteK2_ = 1.0, resteK10_ = 1.0;
    // Flags.
    int actif_ = 0;
    int enUsage_ = 0;
    int aTourne_ = 0;
    // Output record and block buffer.
    stSortieEchange sortie_;
    // Settings and running values.
    float resonance_ = 0.707f, resonanceCible_ = 0.707f;
    // The cutoff: its setting, the setting glided in pitch (a jump takes each frame the
    // same share of the octaves left, so that it glides alike through every octave, however
    // far up the modulation then multiplies it), and that with the drift, glided again.
    float cutoffCible_ = 1000.0f, cutoffGlisse_ = 1000.0f, cutoff_ = 1000.0f;
    float level_ = 1.0f, levelCible_ = 1.0f;
    double levelLisse_ = 1.0;
    float etatDC_ = 0.0f;
    float poleDC_ = 0.0f, unMoinsPoleDC_ = 1.0f;
    // The table-driven 12 dB filter, set up and handed the rate, never run.
    CFiltrage12dB filtre12dB_;
    // The 12 dB path: lookup state, wanted values, the design values found in
    // the tables, the designed section, the working design set; the block's
    // effective resonance.
    int indexFreq12_ = 0, indexRes12_ = 0;
    float fracFreq12_ = 0.0f, fracRes12_ = 0.0f;
    float q12Voulu_ = 0.7f, freq12Voulue_ = 1000.0f, gainDefaut12_ = 0.0f;
    stJeuParam12dB jeuTable12_{0.7f, 0.7f, 1000.0f, 1.0f, 7};
    Coefficients12dB coeff12dB_{};
    CConception12dB conception12dB_;
    double resonanceEffective_ = 0.0;
    // The 12 dB path's states x1, x2, y1, y2 and running a1, a2, b0, b1, b2;
    // the watchdog and the loop.
    double etat12dB_[4] = {};
    double coeff12Courant_[5] = {0.0, 0.0, 1.0, 0.0, 0.0};
    int compteurVeille_ = 0;
    stEtatBoucle boucle_{};
    double bruitQuartique_ = 0.0;
    stCoeffDrive drive_{};
    stEtatDrive etatDrive_{};
    // Modulation buffers of inputs 2, 3, 4 and their smoothed control sums.
    float* modulation_[3] = {nullptr, nullptr, nullptr};
    float lisseControle_[3] = {0.0f, 0.0f, 0.0f};
    int cutoffParEchantillon_ = 0;
    // The frame under way (DebutTrame to FinTrame) and, when its cutoff modulation
    // holds one value, the coefficients every sample of it takes.
    int trameEnCours_ = 0;
    stCoeffBloc blocTrame_{};
    // The correction tables' last cell, where the next sample's search begins.
    stCellule celluleDepart_{-1, -1, 0.0f, 0.0f};
    int blocTrameFixe_ = 0;
    // Mode and noise.
    int mode_ = CEM3320::kModeLP12;
    int modeBloc_ = CEM3320::kModeLP12;
    int qualiteBloc_ = kQualite8x;
    double bruit_ = 0.1;
    double facteurBruit_ = 0.999;
    // Drift.
    float coeffDerive_ = 2e-6f;
    float profondeurDerive_ = 1.0f;
    double chaos_ = 0.1;
    double mu_ = 1.0;
    float derive_ = 0.0f;
    // Drive.
    float driveCible_ = 0.1f;
    float driveReglage_ = 0.1f;
    double driveLisse_ = 0.1;
    int driveAvant_ = 1;
    // Tables.
    const double* tableAtan_ = nullptr;
    const double* segmentsAtan_ = nullptr;  // its intervals as lines, for the loop's feedback
    const double* tablePow_ = nullptr;
    int tablePowPoints_ = 0;
    double tablePowRange_ = 0.0, tablePowScale_ = 0.0, tablePowBas_ = 0.0, tablePowHaut_ = 0.0;
    // Normalisers of the block.
    double invAtanDrive_ = 1.0, invAtan01_ = 1.0;
    // Fast maths helpers.
    COptimFunction maths_;
};

#endif
