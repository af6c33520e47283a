// Second-order section designs of the 12 dB filters: low-pass and high-pass of
// first and second order, shelves, peaking, notch and band-pass sections and two
// bells with a prescribed gain at the Nyquist frequency. A design reads the
// working design set (frequency, Qs, gain, type, rate) and writes one section.
//
// The table-driven filter designs at its sample rate (the sections that run)
// and at four times it (the reference its FIR correction is built from); the
// dynamic filter's plain 12 dB path designs with the same code at its rate.
#ifndef QUARVIN_ALGO_FILTRAGE_CONCEPTION12DB_H
#define QUARVIN_ALGO_FILTRAGE_CONCEPTION12DB_H

#include <complex>

// One second-order section. Digital: H(z) = (b0 + b1 z^-1 + b2 z^-2) /
// (1 + a1 z^-1 + a2 z^-2), run as y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
// Before the bilinear transform the same places hold the analog denominator
// (a0, a1, a2) and numerator (b0, b1, b2) in ascending powers of s.
struct Coefficients12dB {
    double a0, a1, a2, b0, b1, b2;
};

// A set of design parameters: the main sections' (IIR set) or the reference's.
struct stJeuParam12dB {
    float q1, q2, frequence, gain;
    int type;
};

// Design types.
enum : int {
    kConceptionPasseHaut6 = 2,
    kConceptionPasseHaut = 3,
    kConceptionPasseBas6 = 4,
    kConceptionPasseBas = 5,
    kConceptionPlateauHautDecale = 6,
    kConceptionPlateauHaut = 7,
    kConceptionPlateauBasDecale = 8,
    kConceptionPlateauBas = 9,
    kConceptionCloche = 10,
    kConceptionOrfanidis = 11,
    kConceptionOrfanidis2 = 12,
    kConceptionCoupeBande = 13,
    kConceptionNeutre = 14,
    kConceptionPasseBande = 15,
};

class CConception12dB {
public:
    // Working design set.
    float q1 = 0.7f;
    float q2 = 0.7f;
    float frequence = 1000.0f;
    float gain = 1.0f;  // dB
    int type = kConceptionPlateauHaut;
    float taux = 44100.0f;            // design rate R
    float periode = 1.0f / 44100.0f;  // T = 1/R
    int formeNormalisee = 0;
    int inversionAutorisee = 0;
    // 10^0.15 and 10^0.075 in single precision: their product (+4.5 dB) scales
    // the first-order sections in normalised form.
    float gainConstante1 = 1.4125376f;
    float gainConstante2 = 1.1885022f;

    void InitGains();
    // Copies a parameter set in, at design rate R; the frequency is held inside
    // (0, 0.49 R) (below any frequency a design can take without a pole on the
    // unit circle or a tangent at infinity). The first-order high-pass keeps
    // frequencies from R/2 up: it has its own rule for them.
    void Prend(float frequence, float q1, float q2, float gain, int type, float taux);
    // Runs the design of the working type; any other type leaves the record.
    void Conception(Coefficients12dB* c) const;

    // b0 = 1, the rest 0 (a0 too).
    static void InitCoeff(Coefficients12dB* c);
    // The pass-through section: a0 = b0 = 1.
    static void Neutre(Coefficients12dB* c);
    float TransformationFrequence(float f) const;
    void TransformationBilineaire(Coefficients12dB* c) const;
    static void Normalise(Coefficients12dB* c);
    void PasseHaut6(Coefficients12dB* c) const;
    void PasseHaut(Coefficients12dB* c) const;
    void PasseBas6(Coefficients12dB* c) const;
    void PasseBas(Coefficients12dB* c) const;
    void FiltrePlateau(Coefficients12dB* c) const;
    void PasseBande(Coefficients12dB* c) const;
    void BellOrfanidis(Coefficients12dB* c) const;
    void BellOrfanidis2(Coefficients12dB* c) const;

private:
    void SecondOrdre(Coefficients12dB* c, bool haut) const;
    void Orfanidis(double G, double GB, double w0, double dw, Coefficients12dB* c) const;
};

// Response of a digital section at angle theta (radians per sample).
inline std::complex<double> Reponse12dB(const Coefficients12dB& c, double theta) {
    const std::complex<double> z1 = std::polar(1.0, -theta);
    return (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
}

// Response of the analog stage at angular frequency w (rad/s).
inline std::complex<double> ReponseAnalogique12dB(const Coefficients12dB& c, double w) {
    const std::complex<double> s(0.0, w);
    return (c.b0 + c.b1 * s + c.b2 * s * s) / (c.a0 + c.a1 * s + c.a2 * s * s);
}

#endif
