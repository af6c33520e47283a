// Table-driven 12 dB filter for one audio channel: up to two main second-order
// sections, up to two extra sections behind them, and a short FIR correction
// kernel that makes the whole match a reference designed at four times the
// sample rate. Types (SetTypeFiltre):
//    2 first-order high-pass        3, 5 second/fourth-order high-pass (no tables)
//    6, 7, 8, 9 first- to fourth-order low-pass
//   10, 12 high shelf, 11, 13 low shelf (with correction / by the section alone)
//   14 bell    15, 16, 17, 18 band-pass of 6 to 24 dB    19 double bell
//   20 loudness (low and high shelf)
// For most types the main section and the correction are looked up in tables
// by frequency, resonance and gain (Filtre12dbRecherche.cpp). A new kernel is
// built over several blocks, one step a block, and cross-faded in
// (Filtre12dbTraitement.cpp). The owner serialises all calls; no block path
// allocates.
#ifndef QUARVIN_ALGO_FILTRAGE_FILTRE12DB_H
#define QUARVIN_ALGO_FILTRAGE_FILTRE12DB_H

#include <cstdint>

#include "Communs/Filtrage/src/Conception12dB.h"
#include "Communs/Filtrage/src/Correction12dB.h"

// Report of the designed filter (GetCoefficients).
struct CoeffFiltre {
    int32_t type;
    float correctionOn;
    int32_t longueurFIR;
    Coefficients12dB principale1;
    Coefficients12dB principale2;  // pass-through without a second main section
    Coefficients12dB extra1;       // pass-through without extra sections
    float gainSortie;
    float extraOn;
    float principale2On;
    float iirOn;
    float fir[Correction12dB::kLongueurCorrectionMax];
};

// Sinc lengths by sinc index.
constexpr int kNbrTaillesSinCard = 14;
extern const int sTableTailleSinCard[kNbrTaillesSinCard];

class CFiltrage12dB {
public:
    static constexpr int kLongueurCorrectionMax = Correction12dB::kLongueurCorrectionMax;
    static constexpr int kLongueurSincMax = Correction12dB::kLongueurSincMax;
    // Correction cycle stages.
    static constexpr int kEtapeConception = 0;
    static constexpr int kEtapeSinus = 2;
    static constexpr int kEtapeAttente = 4;
    static constexpr int kEtapeNoyau = 6;
    static constexpr int kEtapeFaite = 11;

    CFiltrage12dB();
    ~CFiltrage12dB();
    CFiltrage12dB(const CFiltrage12dB&) = delete;
    CFiltrage12dB& operator=(const CFiltrage12dB&) = delete;

    // 0 when ready, 1 when an allocation failed (the filter then stays
    // uninitialised and its block call passes the input).
    int Init(float sampleRate, int blockLength);
    void ChgtFreq(float sampleRate);
    void ReStart();
    void Fin();

    void SetTypeFiltre(int type);
    void SetParamFiltre(float frequencyHz, float gainDb, float resonance);
    void SetActif(int on) { actif_ = on; }
    void SetChaos(float a, float b) {
        chaos1_ = a;
        chaos2_ = b;
    }
    void SetTableOn(int on);
    void SetCorrection(int on);
    void SetIIR(int on);
    void SetInversionAutorise(int on);
    void SetFIRSurIIR(int series, int second);
    // The length is held within 0..kLongueurCorrectionMax.
    void SetLongueurCorrection(int length, int unused, float flatRatio);
    void SetCalageCorrection(float calage, int sincLength);
    void SetSortieSinusCard(float periodFraction, int on, int decimate);
    void SetParamFiltreSepare(int part, float frequency, float gainDb, float q1, float q2, int designType,
                              float levelDb, int highPass, int b18dB, int b24dB);

    void GetCoefficients(CoeffFiltre* report) const;
    int GetNewCorrection();
    const float* GetCorrection(int* length) const;
    int RetourneLongueurImpulsion() const { return longueurCorrection_; }
    int RetourneLongueurSinusCard() const { return longueurSinc_; }

    // Designs (working design set of the filter).
    static void InitCoeff(Coefficients12dB* c) { CConception12dB::InitCoeff(c); }
    void CalculCoefficientIIR(float frequency, float q1, float q2, float gainDb, int designType, Coefficients12dB* c);
    void CalculCoefficientSurEch(float frequency, float q1, float q2, float gainDb, int designType,
                                 Coefficients12dB* c);

    // Lookups (the current frequency, resonance and gain).
    void InitParamTableHp6(int type);
    void InitParamTableLp6(int type);
    void InitParamTableLp(int type);
    void InitParamTableShelf(int type);
    void InitParamTableBell(int type);
    void InitParamTableLoud(int shelf);
    static float ParamVersTable(float x, const float* table, int count);
    void RechercheInterpolation1D(const int* len, const float* calage, const int* sinc, const float* flat,
                                  const int* type, const float* freq, const float* gain, const float* q2,
                                  const float* q1, int count);
    void RechercheInterpolation2D(const int* len, const float* calage, const int* sinc, const float* flat,
                                  const int* type, const float* freq, const float* gain, const float* q2,
                                  const float* q1, int resCount, int freqCount);
    void RechercheInterpolation3D(const int* len, const float* calage, const int* sinc, const float* flat,
                                  const int* type, const float* freq, const float* q1, const float* q2,
                                  const float* gain, const float* vol, int gainCount, int resCount, int freqCount);

    // Processing.
    void Filtrage12dB(const float* input, float* output, int n);
    void CalculFiltreDirecte();
    void CalculImpulsion();
    void FiltrageBloc12dB(float* output, const float* input, int n);
    void ApplicationCorrection(float* output, int n);
    static void CalculSinusCadinal(float* buffer, float fraction, int length) {
        Correction12dB::SinusCardinal(buffer, fraction, length);
    }
    void CalculPonderationCorrection(float flatRatio);
    void InitFiltreSinCard();
    static void FlushDenormalDouble(double* x) { Correction12dB::FlushDenormalDouble(x); }
    static void FlushDenormalFloat(float* x) { Correction12dB::FlushDenormalFloat(x); }

    // Readings for tests and tools.
    int Etape() const { return etape_; }
    float PositionFondu() const { return fondu_; }
    int Initialise() const { return initialise_; }
    int TypeCourant() const { return typeCourant_; }
    int IIRActif() const { return iirOn_; }
    int IIREnCours() const { return iirEnCours_; }
    const stJeuParam12dB& JeuIIR() const { return jeuIIR_; }
    const stJeuParam12dB& JeuReference() const { return jeuRef_; }
    float Calage() const { return calage_; }
    int IndexSinc() const { return indexSinc_; }
    float TauxPlat() const { return tauxPlat_; }
    float GainSortieConception() const { return gainSortieConception_; }
    float GainSortieCourant() const { return gainSortie_; }
    float GainSortieCible() const { return gainCible_; }
    int LongueurCorrectionActive() const { return longueurCommise_; }
    const float* NoyauActif() const { return noyauActif_; }
    const float* NoyauPrecedent() const { return noyauPrecedent_; }
    const float* ReferenceFiltree() const { return reference_; }
    const float* Historique() const { return historique_; }
    int PeriodeHistorique() const { return periodeHistorique_; }
    int PositionHistorique() const { return position_; }
    int PositionMiroir() const { return positionMiroir_; }
    const CConception12dB& Conception() const { return conception_; }
    // 0, 1 main sections, 2, 3 extra sections, 4, 5 reference, 6, 7 reference
    // high-pass, 8, 9 impulse sections.
    const Coefficients12dB& Section(int which) const;
    float CoeffLissage() const { return k_; }

private:
    struct stSection {
        double courant[5];  // running a1, a2, b0, b1, b2
        double cible[5];    // target a1, a2, b0, b1, b2
        double x1, x2, y1, y2;
    };
    enum { kPrincipale1, kPrincipale2, kExtra1, kExtra2, kNbrSections };

    void Rates(float sampleRate);
    void NouveauCycle() { etape_ = kEtapeConception; }
    void EtapeConception();
    void Commit();
    void Cible(stSection& s, const Coefficients12dB& c);
    void CibleNeutre(stSection& s);
    // Runs a section over n samples from `in` into `out` (may be the same),
    // gliding its coefficients towards their targets when `glisse`.
    void TraiteSection(stSection& s, const float* in, float* out, int n, bool glisse);
    bool ChienDeGarde(int* compteur, float* out, int n);
    template <class Bloc>
    void EcritHistorique(const float* source, int n, Bloc bloc);
    void Libere();
    struct stFamille1D;
    void RechercheUnAxe(const stFamille1D& tables, int code, bool seulementAvecCorrection);
    void RechercheFrequence(const float* axe, int count, float echelle);
    void RechercheResonance(const float* axe, int count);
    void RechercheGain(float gain, float epsilon);

    // Rates.
    float fs_ = 44100.0f;
    float periode_ = 1.0f / 44100.0f;
    float spms_ = 44.1f;
    float rapport44_ = 1.0f;
    int longueurBloc_ = 0;
    float k_ = 0.0f;
    // Parameters.
    float frequenceDemandee_ = 1000.0f, frequenceCourante_ = 1000.0f;
    float gainDemande_ = 1.0f, gainCourant_ = 1.0f;
    float resonanceDemandee_ = 0.7f, resonanceCourante_ = 0.7f;
    int typeDemande_ = 7, typeCourant_ = 7;
    int typeChange_ = 0;
    // Switches.
    int tableOn_ = 1;
    int correctionOn_ = 0;
    int iirOn_ = 0;
    int iirCommis_ = 0;
    int iirEnCours_ = 0;
    int serie_ = 0, serieSecond_ = 0;
    int actif_ = 0;
    // The chaos settings (SetChaos).
    float chaos1_ = 1.0f, chaos2_ = 0.000002f;
    // Parameter sets and the working design set.
    stJeuParam12dB jeuIIR_{0.7f, 0.7f, 1000.0f, 1.0f, 7};
    stJeuParam12dB jeuRef_{0.7f, 0.7f, 1000.0f, 1.0f, 7};
    CConception12dB conception_;
    // Correction settings.
    int longueurCorrection_ = 0;
    float calage_ = 0.5f;
    int indexSinc_ = kNbrTaillesSinCard - 1;
    int longueurSinc_ = 401;
    float tauxPlat_ = 0.0f;
    float gainSortieConception_ = 1.0f;
    // Lookup state.
    int indexFreq_ = 0, indexRes_ = 0, indexGain_ = 0;
    float fracFreq_ = 0.0f, fracRes_ = 0.0f, fracGain_ = 0.0f;
    // Designed sections.
    Coefficients12dB principale1_{}, principale2_{}, extra1_{}, extra2_{};
    Coefficients12dB reference1_{}, reference2_{}, referencePH1_{}, referencePH2_{};
    Coefficients12dB impulsion1_{}, impulsion2_{};
    // Section flags.
    int extraOn_ = 0;
    int referencePHOn_ = 0;
    int reference2On_ = 0;
    int impulsion2On_ = 0;
    int principale2On_ = 0;
    int extraCommis_ = 0;
    int principale2Commis_ = 0;
    // Processing.
    stSection sections_[kNbrSections]{};
    float gainCible_ = 1.0f, gainSortie_ = 1.0f;
    int veille_[3] = {0, 0, 0};
    int longueurCommise_ = 0;
    int longueurPrecedente_ = 0;
    int nouvelleCorrection_ = 0;
    int etape_ = kEtapeConception;
    float* noyauA_ = nullptr;
    float* noyauB_ = nullptr;
    int bascule_ = 0;
    float* noyauActif_ = nullptr;
    float* noyauPrecedent_ = nullptr;
    float fondu_ = 1.0f, complementFondu_ = 0.0f;
    float* impulsion_ = nullptr;
    float* sinus_ = nullptr;
    float* reference_ = nullptr;
    float* ponderation_ = nullptr;
    float* historique_ = nullptr;
    int periodeHistorique_ = 0;
    int position_ = 0;
    int positionMiroir_ = 0;
    int sortieTest_ = 0, decimation_ = 0, positionTest_ = 0, periodeTest_ = 4400;
    int initialise_ = 0;
};

#endif
