// Calibrates the dynamic filter's correction tables from the loop itself and
// writes the table source file the build uses.
//
//   quarvin-filter-calibration [output.cpp]
//
// The loop is the filter's: two bilinear Butterworth sections designed by
// CEM3320::Sections, run at the oversampled rate R fs (fs = 44.1 kHz, R = 8 or
// 2), with the feedback C x atan(y2) taken D sub-samples back (see kBoucle2 on
// the choice of D at 2x). For small signals the arctangent is the identity, so the loop's response
// at a frequency F is exactly
//     G(F) = L H^2 / (1 + C z^-D H^2),  z = exp(j 2 pi F / (R fs)),
// and the tool measures that response at each grid point (f, c) of the tables
// (cutoff f on the oversampled scale, so the wanted cutoff is R f):
//   - threshold: the feedback C* at which the loop oscillates, 1 / |H^2| where
//     the phase of z^-D H^2 reaches -180 degrees;
//   - C factor: C* / 2, so that the loop stands as far from oscillation as the
//     analog prototype does (which oscillates at C = 2, that is c = 4); the row
//     of c = 4 keeps the full uncorrected feedback so that a setting of 4 (4.14
//     once stretched) self-oscillates at every frequency;
//   - Freq: the design frequency for which the loop's output lags its input by
//     half a cycle at R f. In the analog prototype this point is the sections'
//     cutoff whatever the resonance: the -3 dB point of each section at low
//     resonance and the resonant peak near oscillation. At c = 4, where the loop
//     sits on its threshold, it is the oscillation frequency;
//   - L factor: (1 + C0 Cf) / (1 + C0) with C0 = c / 2 and Cf the C factor
//     (threshold based, also at c = 4): the loop's passband gain L / (1 + C)
//     then stays that of the uncorrected design, 1 / (1 + C0).
// Freq and the C factor depend on each other; they are iterated to a fixed point.
// The rows given with the model are the reference: they are written as they
// are, and the tool prints how close its own values come to them.
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "Communs/Delay/Filtrage/FiltreCEM3320.h"
#include "Communs/Delay/Filtrage/FiltreCEM3320Tables.h"

namespace {

using Complexe = std::complex<double>;
constexpr double kFs = 44100.0;
constexpr double kFreqMax = 200000.0;  // design frequencies are held below this

struct Boucle {
  int R;  // oversampling
  int D;  // feedback delay in sub-samples
};

// The 2x tables are measured with the feedback one sub-sample back: that is the
// loop the given 2x rows were made for (they agree with it within 2 %, and are
// up to five times off a loop with the feedback two sub-samples back), and the
// rows must agree with one another to interpolate across the resonance.
constexpr Boucle kBoucle8{8, 1};
constexpr Boucle kBoucle2{2, 1};

// One section's response at angle theta of the oversampled rate.
Complexe Section(double freq, double theta) {
  CEM3320::stCoeffBoucle k{};
  CEM3320::Sections(0.5 / kFs * 2.0 * CEM3320::kPi * freq, CEM3320::kRacine2, CEM3320::Numerateur::Aucun, &k);
  const Complexe zi = std::polar(1.0, -theta);
  return (k.b0 + k.b1 * zi + k.b2 * zi * zi) / (1.0 + k.a1 * zi + k.a2 * zi * zi);
}

// Phase of H(theta), continuous from 0 down to -pi for these low-pass sections.
double PhaseSection(double freq, double theta) { return std::arg(Section(freq, theta)); }

// Open-loop phase (unwrapped): -D theta + 2 arg H.
double PhaseOuverte(const Boucle& b, double freq, double theta) {
  return -b.D * theta + 2.0 * PhaseSection(freq, theta);
}

// Angle where the open loop lags by half a cycle (it falls monotonically).
double AngleDemiCycle(const Boucle& b, double freq) {
  double lo = 1e-9, hi = CEM3320::kPi;
  for (int i = 0; i < 80; ++i) {
    const double m = 0.5 * (lo + hi);
    (PhaseOuverte(b, freq, m) > -CEM3320::kPi ? lo : hi) = m;
  }
  return 0.5 * (lo + hi);
}

// Feedback at which the loop designed at freq oscillates.
double Seuil(const Boucle& b, double freq) {
  const Complexe h = Section(freq, AngleDemiCycle(b, freq));
  return 1.0 / std::norm(h);
}

// Closed-loop phase at angle theta for feedback C below the threshold: the
// denominator then never winds around 0, so its principal argument is exact.
double PhaseFermee(const Boucle& b, double freq, double C, double theta) {
  const Complexe h = Section(freq, theta);
  const Complexe q = 1.0 + C * std::polar(1.0, -b.D * theta) * h * h;
  return 2.0 * std::arg(h) - std::arg(q);
}

// Design frequency whose loop lags by half a cycle at the wanted cutoff; the
// lag at a fixed frequency shrinks as the design frequency rises.
template <class Phase>
double Resout(double f, Phase phase) {
  double lo = 0.5 * f, hi = kFreqMax;
  if (phase(hi) < -CEM3320::kPi) return kFreqMax;
  for (int i = 0; i < 100; ++i) {
    const double m = std::sqrt(lo * hi);
    (phase(m) < -CEM3320::kPi ? lo : hi) = m;
  }
  return std::sqrt(lo * hi);
}

struct Point {
  double freq, L, C;
};

Point Calibre(const Boucle& b, double f, double c) {
  const double c0 = 0.5 * c;
  const double theta = 2.0 * CEM3320::kPi * b.R * f / (b.R * kFs);
  const bool seuil = c >= 4.0;
  double freq = f, facteurC = 1.0;
  for (int it = 0; it < 12; ++it) {
    facteurC = Seuil(b, freq) / 2.0;
    if (seuil) {
      freq = Resout(f, [&](double q) { return PhaseOuverte(b, q, theta); });
    } else {
      const double C = c0 * facteurC;
      freq = Resout(f, [&](double q) { return PhaseFermee(b, q, C, theta); });
    }
  }
  return {freq, (1.0 + c0 * facteurC) / (1.0 + c0), seuil ? 1.0 : facteurC};
}

// ---------------------------------------------------------------------------
// The reference rows.

struct Reference {
  int surEch;
  char kind;  // 'F', 'L', 'C'
  float res;
  std::vector<float> values;
};

const std::vector<Reference>& References() {
  static const std::vector<Reference> refs = {
      {8, 'F', 2.0f, {50, 60, 70, 80, 90, 100, 201, 304, 406, 510, 615, 720, 830, 932.1f, 1038.5f, 1585.5f, 2161.5f,
                      2460.5f, 2550.5f, 2754.2f}},
      {8, 'F', 4.0f, {50.1f, 60, 70, 80, 90, 100, 202, 305, 409, 513, 619, 726, 834, 943, 1054.1f, 1624.5f, 2228.1f,
                      2543.6f, 2639.8f, 2868.5f}},
      {8, 'L', 4.0f, {1, 1, 1, 1, 1, 1, 0.99f, 0.98f, 0.975f, 0.97f, 0.96f, 0.96f, 0.95f, 0.945f, 0.94f, 0.914f,
                      0.889f, 0.878f, 0.876f, 0.869f}},
      {8, 'C', 3.98f, {1, 1, 1, 0.99f, 0.98f, 0.98f, 0.98f, 0.97f, 0.96f, 0.95f, 0.94f, 0.932f, 0.925f, 0.917f,
                       0.908f, 0.869f, 0.832f, 0.816f, 0.813f, 0.801f}},
      {8, 'C', 4.0f, std::vector<float>(20, 1.0f)},
      {2, 'F', 0.0f, {10,  20,  30,  40,   50,   60,   70,   80,   90,   100,  200,   300,   400,   500,   600,
                      700, 800, 900, 1000, 2000, 3050, 4100, 5100, 6200, 7500, 8600, 10000, 11000, 20000, 200000}},
      {2, 'F', 4.0f, {10,  20,  30,  40,   50,   60,   70,   80,    90,    101,   202,   305,   409,   513,   619,
                      726, 834, 943, 1055, 2230, 3550, 5050, 6770, 8790, 11140, 13980, 17400, 21600, 74700, 200000}},
      {2, 'L', 4.0f, {1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    0.99f, 0.98f, 0.975f, 0.97f, 0.96f,
                      0.96f, 0.95f, 0.94f, 0.94f, 0.89f, 0.85f, 0.81f, 0.77f, 0.76f, 0.74f, 0.72f, 0.71f, 0.69f, 0.67f,
                      0.67f}},
      {2, 'C', 0.0f, {1,     1,     1,     1,     1,     1,     1,     1,     1,     1,     1,     1,     1,     1,    1,
                      0.99f, 0.98f, 0.97f, 0.94f, 0.87f, 0.86f, 0.75f, 0.71f, 0.69f, 0.67f, 0.65f, 0.65f, 0.61f, 0.51f,
                      0.5f}},
  };
  return refs;
}

const Reference* TrouveReference(int surEch, char kind, float res) {
  for (const Reference& r : References()) {
    if (r.surEch == surEch && r.kind == kind && r.res == res) return &r;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Output

std::string NomResonance(float res) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%g", static_cast<double>(res));
  std::string s = texte;
  for (char& ch : s) {
    if (ch == '.') ch = '_';
  }
  return s;
}

std::string NomLigne(int surEch, char kind, float res) {
  const std::string base = std::string("sTableSurEch") + (surEch == 8 ? "8" : "2");
  const std::string sorte = kind == 'F' ? "FreqSeparation4_" : (kind == 'L' ? "_L_Separation4_" : "_C_Separation4_");
  return base + sorte + NomResonance(res);
}

struct Jeu {
  int surEch;
  const float* freqs;
  int nbrFreq;
  const float* res;
  int nbrRes;
  int longueur;
};

using Mesures = std::vector<std::vector<Point>>;

Mesures Mesure(const Boucle& b, const Jeu& j) {
  Mesures m(j.nbrRes, std::vector<Point>(j.nbrFreq));
  for (int r = 0; r < j.nbrRes; ++r) {
    for (int k = 0; k < j.nbrFreq; ++k) m[r][k] = Calibre(b, j.freqs[k], j.res[r]);
  }
  return m;
}

double Valeur(const Point& p, char kind) { return kind == 'F' ? p.freq : (kind == 'L' ? p.L : p.C); }

// Largest and mean relative gap of a measured row to its reference, over the
// columns the filter reads (up to 2500 at 8x, 10000 at 2x).
void Ecart(const Jeu& j, const std::vector<Point>& ligne, char kind, const Reference& ref, double* max, double* moy) {
  const int utile = j.surEch == 8 ? j.nbrFreq - 1 : j.nbrFreq - 3;
  *max = *moy = 0.0;
  for (int k = 0; k <= utile; ++k) {
    const double e = std::fabs(Valeur(ligne[k], kind) / ref.values[k] - 1.0);
    *max = std::fmax(*max, e);
    *moy += e / (utile + 1);
  }
}

double EcritJeu(std::FILE* out, const Jeu& j, const Boucle& b) {
  const Mesures mesure = Mesure(b, j);
  double ecartMax = 0.0;
  for (char kind : {'F', 'L', 'C'}) {
    for (int r = 0; r < j.nbrRes; ++r) {
      const Reference* ref = TrouveReference(j.surEch, kind, j.res[r]);
      std::fprintf(out, "static const float %s[%d] = {", NomLigne(j.surEch, kind, j.res[r]).c_str(), j.longueur);
      for (int k = 0; k < j.longueur; ++k) {
        double v = 0.0;
        if (k < j.nbrFreq) v = ref != nullptr ? ref->values[k] : Valeur(mesure[r][k], kind);
        char nombre[32];
        std::snprintf(nombre, sizeof nombre, "%.6g", v);
        const bool entier = std::string(nombre).find_first_of(".e") == std::string::npos;
        std::fprintf(out, "%s%s%sf", k == 0 ? "" : ", ", nombre, entier ? ".0" : "");
      }
      std::fprintf(out, "};\n");
      if (ref != nullptr) {
        double max, moy;
        Ecart(j, mesure[r], kind, *ref, &max, &moy);
        std::printf("%dx %c row c = %-4g: given row kept; calibrated values within %.1f %% of it (mean %.2f %%)\n",
                    j.surEch, kind, static_cast<double>(j.res[r]), 100.0 * max, 100.0 * moy);
        ecartMax = std::fmax(ecartMax, max);
      }
    }
    const char* nomTable = kind == 'F' ? "FreqSeparationTable" : (kind == 'L' ? "LSeparationTable" : "CSeparationTable");
    std::fprintf(out, "const float* const sTableSurEch%dAdr%s[%d] = {\n", j.surEch, nomTable, j.nbrRes);
    for (int r = 0; r < j.nbrRes; ++r) {
      std::fprintf(out, "    %s,\n", NomLigne(j.surEch, kind, j.res[r]).c_str());
    }
    std::fprintf(out, "};\n\n");
  }
  return ecartMax;
}

// How far the given 2x rows are from a loop with the feedback two sub-samples back.
double EcartAutreRetard(const Jeu& j, const Boucle& b) {
  const Mesures mesure = Mesure(b, j);
  double ecartMax = 0.0;
  for (const Reference& ref : References()) {
    if (ref.surEch != j.surEch) continue;
    for (int r = 0; r < j.nbrRes; ++r) {
      if (j.res[r] != ref.res) continue;
      double max, moy;
      Ecart(j, mesure[r], ref.kind, ref, &max, &moy);
      ecartMax = std::fmax(ecartMax, max);
    }
  }
  return ecartMax;
}

}  // namespace

int main(int argc, char** argv) {
  const char* chemin = argc > 1 ? argv[1] : "FiltreCEM3320TablesValeurs.cpp";
  std::FILE* out = std::fopen(chemin, "w");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", chemin);
    return 1;
  }
  std::fprintf(out,
               "// Generated by tools/filter_calibration (quarvin-filter-calibration); do not edit by hand.\n"
               "//\n"
               "// Correction rows of the dynamic filter's loop, one per resonance of the axis, one value per\n"
               "// frequency of the axis. Method: at each grid point (f, c) the tool measures the small-signal\n"
               "// response of the loop (bilinear sections at R x 44.1 kHz, feedback one sub-sample back; the\n"
               "// given 2x rows were made for that loop, not for the 2x step's two sub-samples back):\n"
               "//   Freq  design frequency at which the fed-back loop lags its input by half a cycle at R f,\n"
               "//         the sections' cutoff of the analog prototype (the -3 dB point of each section at\n"
               "//         low resonance, the resonant peak near oscillation; at c = 4 the oscillation frequency);\n"
               "//   C     the loop's oscillation threshold over 2, so that it stands as far from oscillation as\n"
               "//         the analog prototype; 1 at c = 4, so that the top setting always self-oscillates;\n"
               "//   L     (1 + C0 C) / (1 + C0), C0 = c / 2: the passband gain of the uncorrected design.\n"
               "// The rows given with the model (8x: Freq at 2 and 4, L at 4, C at 3.98 and 4; 2x: Freq at 0\n"
               "// and 4, L at 4, C at 0) are kept as they are; the tool reports how close it comes to them.\n\n"
               "#include \"Communs/Delay/Filtrage/FiltreCEM3320Tables.h\"\n\n");
  const Jeu jeu8{8, sTableSurEch8ListeFreq, kSurEch8NbrFreq, sTableSurEch8ListeRes, kSurEch8NbrRes,
                 kSurEch8LongueurLigne};
  const Jeu jeu2{2, sTableSurEch2ListeFreq, kSurEch2NbrFreq, sTableSurEch2ListeRes, kSurEch2NbrRes,
                 kSurEch2LongueurLigne};
  const double ecart8 = EcritJeu(out, jeu8, kBoucle8);
  const double ecart2 = EcritJeu(out, jeu2, kBoucle2);
  std::fclose(out);
  std::printf("largest gap to a given row: 8x %.1f %%, 2x %.1f %%\n", 100.0 * ecart8, 100.0 * ecart2);
  std::printf("(2x with the feedback two sub-samples back: %.1f %%)\nwrote %s\n",
              100.0 * EcartAutreRetard(jeu2, Boucle{2, 2}), chemin);
  return 0;
}
