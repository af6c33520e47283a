// Fits the parameter tables of the table-driven 12 dB filter that are not
// given point by point (Lp, Shelf, ShelfIIR, Bell) and writes their sources.
//
//   quarvin-filter12-fit [output folder]     (default: the current folder)
//
// Every grid point (frequency on the 44.1 kHz axis, resonance, gain) is
// designed against the filter's own reference: the same design type at
// 4 x 44.1 kHz, whose magnitude the filter's output should have. The error of
// a candidate is the largest gap in dB between its magnitude and the
// reference's at 48 log-spaced frequencies (20 Hz up to 0.45 fs for the main
// section alone, up to 0.4 fs with a correction, whose band-limited kernel
// cannot follow the last octave part). Magnitudes are floored at -80 dB.
//   Lp        a high shelf (type 7) at fs standing for the second-order
//             low-pass: its frequency, gain and two Qs (Nelder-Mead), where
//             the current frequency and resonance are kept (written as 0, the
//             missing marker) whenever fitting them gains under 0.05 dB;
//   ShelfIIR  the high shelf (type 6) at fs with fitted frequency, gain and
//             Qs, likewise with missing markers where the plain design is as good;
//   Shelf     the correction of the plain shelf: for each candidate length
//             the calage is searched (golden section) and the kernel built as
//             the filter builds it; the main section may be dropped (type 1);
//             the candidate with the least error + 0.01 dB a tap wins;
//   Bell      the same for bells, over the peaking section (type 10), the
//             bell with prescribed Nyquist gain (type 11, its Q fitted) and the
//             kernel alone (type 1).
// The points the model gives are written as given (and constrain the fits of
// their own points: forced types and lengths); the tool prints how close its
// own values come to them.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Communs/Filtrage/src/Conception12dB.h"
#include "Communs/Filtrage/src/Correction12dB.h"
#include "Communs/Filtrage/src/TablesFiltre12db.h"

namespace {

using Complexe = std::complex<double>;
constexpr double kFs = 44100.0;
constexpr double kPi = 3.141592653589793;
constexpr int kNbrPoints = 48;
constexpr double kPlancher = 1e-4;  // -80 dB
const int kTailleSinc[14] = {5, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 201, 301, 401};

double Gain(int k) { return 2.0 * k - 30.0; }

// Frequencies where errors are measured.
struct Grille {
    std::vector<double> freq;
    explicit Grille(double haut) {
        for (int i = 0; i < kNbrPoints; ++i) freq.push_back(20.0 * std::pow(haut / 20.0, i / (kNbrPoints - 1.0)));
    }
};
const Grille kGrilleIIR(0.45 * kFs);
const Grille kGrilleFIR(0.40 * kFs);

Coefficients12dB Conception(double f, double q1, double q2, double g, int type, double rate) {
    CConception12dB c;
    c.InitGains();
    c.Prend(static_cast<float>(f), static_cast<float>(q1), static_cast<float>(q2), static_cast<float>(g), type,
            static_cast<float>(rate));
    Coefficients12dB r;
    CConception12dB::Neutre(&r);
    c.Conception(&r);
    return r;
}

double Db(double m) { return 20.0 * std::log10(std::max(m, kPlancher)); }

std::vector<double> Magnitudes(const Coefficients12dB& s, double rate, const Grille& g) {
    std::vector<double> m;
    for (double f : g.freq) m.push_back(Db(std::abs(Reponse12dB(s, 2.0 * kPi * f / rate))));
    return m;
}

double EcartMax(const std::vector<double>& a, const std::vector<double>& b) {
    double e = 0.0;
    for (size_t i = 0; i < a.size(); ++i) e = std::max(e, std::fabs(a[i] - b[i]));
    return e;
}

// Nelder-Mead over n parameters.
std::vector<double> Simplexe(const std::function<double(const std::vector<double>&)>& cout, std::vector<double> x0,
                             const std::vector<double>& pas, int iterations, double* meilleur) {
    const int n = static_cast<int>(x0.size());
    std::vector<std::vector<double>> p(n + 1, x0);
    std::vector<double> v(n + 1);
    for (int i = 0; i < n; ++i) p[i + 1][i] += pas[i];
    for (int i = 0; i <= n; ++i) v[i] = cout(p[i]);
    for (int it = 0; it < iterations; ++it) {
        std::vector<int> o(n + 1);
        for (int i = 0; i <= n; ++i) o[i] = i;
        std::sort(o.begin(), o.end(), [&](int a, int b) { return v[a] < v[b]; });
        const int h = o[n], l = o[0];
        std::vector<double> c(n, 0.0);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < n; ++k) c[k] += p[o[i]][k] / n;
        }
        auto Point = [&](double t) {
            std::vector<double> r(n);
            for (int k = 0; k < n; ++k) r[k] = c[k] + t * (p[h][k] - c[k]);
            return r;
        };
        const std::vector<double> r = Point(-1.0);
        const double vr = cout(r);
        if (vr < v[l]) {
            const std::vector<double> e = Point(-2.0);
            const double ve = cout(e);
            if (ve < vr) {
                p[h] = e, v[h] = ve;
            } else {
                p[h] = r, v[h] = vr;
            }
        } else if (vr < v[o[n - 1]]) {
            p[h] = r, v[h] = vr;
        } else {
            const std::vector<double> k = Point(0.5);
            const double vk = cout(k);
            if (vk < v[h]) {
                p[h] = k, v[h] = vk;
            } else {
                for (int i = 1; i <= n; ++i) {
                    for (int d = 0; d < n; ++d) p[o[i]][d] = p[l][d] + 0.5 * (p[o[i]][d] - p[l][d]);
                    v[o[i]] = cout(p[o[i]]);
                }
            }
        }
    }
    int b = 0;
    for (int i = 1; i <= n; ++i) {
        if (v[i] < v[b]) b = i;
    }
    *meilleur = v[b];
    return p[b];
}

double SectionOr(const std::function<double(double)>& cout, double a, double b, int iterations, double* x) {
    const double r = 0.6180339887498949;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = cout(c), fd = cout(d);
    for (int i = 0; i < iterations; ++i) {
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = b - r * (b - a), fc = cout(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + r * (b - a), fd = cout(d);
        }
    }
    *x = fc < fd ? c : d;
    return std::min(fc, fd);
}

// ---------------------------------------------------------------------------
// Main section fits (Lp, ShelfIIR)

struct Ajustement {
    float freq, gain, q1, q2;  // as written: 0 (or the gain marker) where missing
    double erreur;
};

// Fits a shelf of design type `type` at fs to the reference magnitudes `ref`.
// Parameters: log frequency, gain dB, log Q1, log Q2; `libres` says which are
// fitted (the others keep the current value and are written as missing).
Ajustement AjusteSection(int type, double f, double q, double g, const std::vector<double>& ref,
                         const std::vector<double>& depart, float gainManquant) {
    const int modeles[3][4] = {{0, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
    Ajustement choix{};
    double erreurs[3];
    Ajustement resultats[3];
    for (int m = 0; m < 3; ++m) {
        const int* libre = modeles[m];
        std::vector<double> x0, pas;
        const double base[4] = {std::log(depart[0]), depart[1], std::log(depart[2]), std::log(depart[3])};
        const double pasBase[4] = {0.3, 6.0, 0.4, 0.4};
        for (int k = 0; k < 4; ++k) {
            if (libre[k]) x0.push_back(base[k]), pas.push_back(pasBase[k]);
        }
        auto Params = [&](const std::vector<double>& x, double* p) {
            const double courant[4] = {f, g, q, q};
            int i = 0;
            for (int k = 0; k < 4; ++k) p[k] = libre[k] ? x[i++] : courant[k];
            if (libre[0]) p[0] = std::exp(p[0]);
            if (libre[2]) p[2] = std::exp(p[2]);
            if (libre[3]) p[3] = std::exp(p[3]);
        };
        auto Cout = [&](const std::vector<double>& x) {
            double p[4];
            Params(x, p);
            if (p[0] < 1.0 || p[0] > 0.49 * kFs || p[2] < 0.01 || p[2] > 100.0 || p[3] < 0.01 || p[3] > 100.0 ||
                p[1] < -150.0 || p[1] > 80.0) {
                return 1e9;
            }
            return EcartMax(Magnitudes(Conception(p[0], p[2], p[3], p[1], type, kFs), kFs, kGrilleIIR), ref);
        };
        // Several starts: the neighbour's solution and shelves of deep, mild and
        // no cut with the current frequency and resonance; each polished twice.
        double e = 1e18;
        std::vector<double> x = x0;
        for (double gDepart : {depart[1], g - 60.0, g - 20.0, g}) {
            std::vector<double> essai = x0;
            int idx = 0;
            for (int k = 0; k < 4; ++k) {
                if (!libre[k]) continue;
                if (k == 1) essai[idx] = gDepart;
                if (gDepart != depart[1] && k == 0) essai[idx] = std::log(f);
                if (gDepart != depart[1] && k == 2) essai[idx] = std::log(q);
                if (gDepart != depart[1] && k == 3) essai[idx] = std::log(0.4);
                ++idx;
            }
            double ee;
            essai = Simplexe(Cout, essai, pas, 300, &ee);
            essai = Simplexe(Cout, essai, pas, 300, &ee);
            // The neighbour's solution is kept unless another start is clearly
            // better, so that neighbouring points interpolate between alike designs.
            if (e > 1e17 || ee < e - 0.05) e = ee, x = essai;
        }
        double p[4];
        Params(x, p);
        resultats[m] = Ajustement{libre[0] ? static_cast<float>(p[0]) : 0.0f, static_cast<float>(p[1]),
                                  libre[2] ? static_cast<float>(p[2]) : 0.0f, static_cast<float>(p[3]), e};
        erreurs[m] = e;
    }
    const double meilleure = std::min({erreurs[0], erreurs[1], erreurs[2]});
    for (int m = 0; m < 3; ++m) {
        if (erreurs[m] <= meilleure + 0.05) {
            choix = resultats[m];
            break;
        }
    }
    (void)gainManquant;
    return choix;
}

// ---------------------------------------------------------------------------
// Correction fits (Shelf, Bell)

struct Correction {
    int longueur = 0;
    float calage = 0.5f;
    int sinc = 0;
    float taux = 0.0f;
    int type = 0;
    float res = 0.0f;
    double erreur = 0.0;
};

// Error of main section (or none) plus the kernel the filter would build.
double ErreurCorrection(const Coefficients12dB* principale, const Coefficients12dB& reference, int L, float calage,
                        int sinc, float taux, const std::vector<double>& ref) {
    const int N = kTailleSinc[sinc];
    float s[401], r[401], h[64], w[64], k[64];
    Correction12dB::SinusCardinal(s, 0.375f + (2.0f * calage - 1.0f) * 0.5f, N);
    const int n = std::min(401, std::max(8 * L, N));
    Correction12dB::Reference(s, N, reference, r, n);
    Coefficients12dB neutre;
    CConception12dB::Neutre(&neutre);
    Correction12dB::Impulsion(principale != nullptr ? *principale : neutre, h, L);
    Correction12dB::Ponderation(w, L, taux);
    Correction12dB::Noyau(w, r, h, N, L, k);
    double e = 0.0;
    for (size_t i = 0; i < kGrilleFIR.freq.size(); ++i) {
        const double theta = 2.0 * kPi * kGrilleFIR.freq[i] / kFs;
        Complexe H = principale != nullptr ? Reponse12dB(*principale, theta) : Complexe(1.0, 0.0);
        for (int j = 0; j < L; ++j) H += static_cast<double>(k[j]) * std::polar(1.0, -theta * j);
        e = std::max(e, std::fabs(Db(std::abs(H)) - ref[i]));
    }
    return e;
}

struct Contraintes {
    int type = 0;        // forced main type, 0: free
    int longueur = -2;   // forced length, -2: free
    float taux = -1.0f;  // forced flat ratio
};

// Best correction for one main section (null: none) against the reference.
Correction MeilleureCorrection(const Coefficients12dB* principale, const Coefficients12dB& reference,
                               const std::vector<double>& ref, const int* longueurs, int nbrLongueurs, float calageBas,
                               float calageHaut, const float* taux, int nbrTaux, int longueurForcee) {
    Correction best;
    best.erreur = 1e9;
    double meilleurCout = 1e9;
    if (principale != nullptr && longueurForcee < 0) {
        const double e0 = EcartMax(Magnitudes(*principale, kFs, kGrilleFIR), ref);
        best = Correction{};
        best.erreur = e0;
        meilleurCout = e0;
    }
    for (int li = 0; li < nbrLongueurs; ++li) {
        const int L = longueurForcee >= 0 ? longueurForcee : longueurs[li];
        if (L <= 0) continue;
        for (int ti = 0; ti < nbrTaux; ++ti) {
            double calage;
            const double e = SectionOr(
                [&](double c) {
                    return ErreurCorrection(principale, reference, L, static_cast<float>(c), 11, taux[ti], ref);
                },
                calageBas, calageHaut, 18, &calage);
            const double cout = e + 0.01 * L;
            if (cout < meilleurCout) {
                meilleurCout = cout;
                best = Correction{L, static_cast<float>(calage), 11, taux[ti], 0, 0.0f, e};
            }
        }
        if (longueurForcee >= 0) break;
    }
    return best;
}

// ---------------------------------------------------------------------------
// Output

template <class T>
void EcritTableau(std::FILE* out, const char* type, const char* nom, const std::vector<T>& v) {
    std::fprintf(out, "const %s %s[%zu] = {", type, nom, v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 12 == 0) std::fprintf(out, "\n   ");
        if constexpr (std::is_same_v<T, int>) {
            std::fprintf(out, " %d,", v[i]);
        } else {
            char b[32];
            std::snprintf(b, sizeof b, "%.6g", static_cast<double>(v[i]));
            std::string s = b;
            if (s.find_first_of(".e") == std::string::npos) s += ".0";
            std::fprintf(out, " %sf,", s.c_str());
        }
    }
    std::fprintf(out, "\n};\n");
}

std::FILE* Ouvre(const std::string& dossier, const char* nom, const char* description) {
    const std::string chemin = dossier + "/" + nom;
    std::FILE* out = std::fopen(chemin.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", chemin.c_str());
        return nullptr;
    }
    std::fprintf(out,
                 "// Generated by tools/filter12_fit (quarvin-filter12-fit); do not edit by hand.\n//\n%s\n"
                 "#include \"Communs/Filtrage/src/TablesFiltre12db.h\"\n\n",
                 description);
    return out;
}

void Parallele(int n, const std::function<void(int)>& travail) {
    std::vector<std::thread> fils;
    const int nbr = std::max(1u, std::thread::hardware_concurrency());
    for (int t = 0; t < nbr; ++t) {
        fils.emplace_back([&, t] {
            for (int i = t; i < n; i += nbr) travail(i);
        });
    }
    for (auto& f : fils) f.join();
}

int IndexDe(const float* axe, int n, float v) {
    for (int i = 0; i < n; ++i) {
        if (axe[i] == v) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Families

bool Lp(const std::string& dossier) {
    std::vector<int> longueur(kNbrPointsLp, 0), sinc(kNbrPointsLp, 0), type(kNbrPointsLp, 7);
    std::vector<float> calage(kNbrPointsLp, 0.5f), taux(kNbrPointsLp, 0.0f), freq(kNbrPointsLp), gain(kNbrPointsLp),
        q1(kNbrPointsLp), q2(kNbrPointsLp);
    std::vector<double> erreur(kNbrPointsLp);
    Parallele(kNbrResLp, [&](int j) {
        const double q = sTableResLp[j];
        std::vector<double> depart{sTableFreqLp[0], -60.0, q, 0.4};
        for (int i = 0; i < kNbrFreqLp; ++i) {
            const double f = sTableFreqLp[i];
            const auto ref =
                Magnitudes(Conception(f, q, q, 0.0, kConceptionPasseBas, 4.0 * kFs), 4.0 * kFs, kGrilleIIR);
            depart[0] = f;
            const Ajustement a = AjusteSection(kConceptionPlateauHaut, f, q, 0.0, ref, depart, kGainManquant12);
            const int p = i * kNbrResLp + j;
            freq[p] = a.freq, gain[p] = a.gain, q1[p] = a.q1, q2[p] = a.q2, erreur[p] = a.erreur;
            depart = {a.freq > 0.0f ? a.freq : f, a.gain, a.q1 > 0.0f ? a.q1 : q, a.q2};
        }
    });
    // Points given with the model: frequency, resonance, FreqIIR, GainIIR, Res1IIR, Res2IIR.
    const float donnes[][6] = {{20, 0.01f, 2, -102, 0.16f, 0.18f}, {1000, 0.01f, 80, -68, 0.16f, 0.18f},
                               {1000, 1, 0, -54, 0, 0.41f},        {7000, 1, 6500, -19, 0.86f, 0.4f},
                               {7000, 40, 0, -19, 31, 0.4f},       {20000, 1, 15000, -1, 0.36f, 0.3f},
                               {20000, 40, 0, 14, 5, 0.31f}};
    std::printf("Lp: largest fit error %.2f dB, mean %.2f dB\n", *std::max_element(erreur.begin(), erreur.end()), [&] {
        double s = 0;
        for (double e : erreur) s += e;
        return s / erreur.size();
    }());
    for (const auto& d : donnes) {
        const int p = IndexDe(sTableFreqLp, kNbrFreqLp, d[0]) * kNbrResLp + IndexDe(sTableResLp, kNbrResLp, d[1]);
        const double f = d[0], q = d[1];
        const auto ref = Magnitudes(Conception(f, q, q, 0.0, kConceptionPasseBas, 4.0 * kFs), 4.0 * kFs, kGrilleIIR);
        const double eDonne = EcartMax(
            Magnitudes(Conception(d[2] > 0 ? d[2] : f, d[4] > 0 ? d[4] : q, d[5], d[3], 7, kFs), kFs, kGrilleIIR), ref);
        std::printf("  %6.0f Hz Q %-5g given %g %g %g %g (error %.2f dB), fitted %g %g %g %g (error %.2f dB)\n", f, q,
                    d[2], d[3], d[4], d[5], eDonne, freq[p], gain[p], q1[p], q2[p], erreur[p]);
        freq[p] = d[2], gain[p] = d[3], q1[p] = d[4], q2[p] = d[5];
    }
    std::FILE* out = Ouvre(dossier, "TablesFiltreLp.cpp",
                           "// Second-order low-pass (24 frequencies x 15 resonances, frequency-major): a high shelf\n"
                           "// (type 7) at fs fitted to the magnitude of the second-order low-pass designed at 4 fs,\n"
                           "// without correction. FreqIIR and Res1IIR are 0 (the current frequency and resonance)\n"
                           "// where fitting them gained under 0.05 dB. The points given with the model are kept.");
    if (out == nullptr) return false;
    EcritTableau(out, "int", "sTableLongCorr_Lp", longueur);
    EcritTableau(out, "float", "sTableDecalSinCard_Lp", calage);
    EcritTableau(out, "int", "sTableLongSinCard_Lp", sinc);
    EcritTableau(out, "float", "sTableTauxFenetre_Lp", taux);
    EcritTableau(out, "int", "sTableTypeIIR_Lp", type);
    EcritTableau(out, "float", "sTableFreqIIR_Lp", freq);
    EcritTableau(out, "float", "sTableGainIIR_Lp", gain);
    EcritTableau(out, "float", "sTableRes2IIR_Lp", q2);
    EcritTableau(out, "float", "sTableRes1IIR_Lp", q1);
    std::fclose(out);
    return true;
}

int IndexPlateau(int i, int j, int k) { return (i * kNbrResShelf + j) * kNbrGain + k; }
int IndexCloche(int i, int j, int k) { return (i * kNbrResBell + j) * kNbrGain + k; }

bool ShelfIIR(const std::string& dossier) {
    const int n = kNbrPointsShelf;
    std::vector<int> zero(n, 0), type(n, 6);
    std::vector<float> calage(n, 0.5f), taux(n, 0.0f), freq(n, 0.0f), gain(n, 0.0f), q1(n, 0.0f), q2(n, 0.0f);
    std::vector<double> erreur(n, 0.0);
    Parallele(kNbrFreqShelf * kNbrResShelf, [&](int ij) {
        const int i = ij / kNbrResShelf, j = ij % kNbrResShelf;
        const double f = sTableFreqShelf[i], q = sTableResShelf[j];
        for (int sens : {1, -1}) {
            std::vector<double> depart{f, 0.0, q, q};
            for (int k = 15 + sens; k >= 0 && k < kNbrGain; k += sens) {
                const double g = Gain(k);
                const auto ref =
                    Magnitudes(Conception(f, q, q, g, kConceptionPlateauHautDecale, 4.0 * kFs), 4.0 * kFs, kGrilleIIR);
                depart[1] = depart[1] == 0.0 ? g : depart[1] + 2.0 * sens;
                // The plain design first: nothing to write when it is as good as a fit.
                const double e0 = EcartMax(
                    Magnitudes(Conception(f, q, q, g, kConceptionPlateauHautDecale, kFs), kFs, kGrilleIIR), ref);
                const Ajustement a = AjusteSection(kConceptionPlateauHautDecale, f, q, g, ref, depart, 0.0f);
                const int p = IndexPlateau(i, j, k);
                if (e0 <= a.erreur + 0.05) {
                    erreur[p] = e0;
                    continue;
                }
                freq[p] = a.freq, gain[p] = a.gain, q1[p] = a.q1, q2[p] = a.q2, erreur[p] = a.erreur;
                // A fitted value equal to the current one is written as missing.
                if (std::fabs(gain[p] - g) < 0.005) gain[p] = 0.0f;
                if (std::fabs(q2[p] - q) < 0.0005) q2[p] = 0.0f;
                depart = {a.freq > 0.0f ? a.freq : f, a.gain, a.q1 > 0.0f ? a.q1 : q, a.q2};
            }
        }
    });
    std::printf("ShelfIIR: largest fit error %.2f dB\n", *std::max_element(erreur.begin(), erreur.end()));
    const int i19 = IndexDe(sTableFreqShelf, kNbrFreqShelf, 19000), j07 = IndexDe(sTableResShelf, kNbrResShelf, 0.7f);
    const float donnes[][5] = {{-30, 10156, -17.1f, 0.62f, 0.4f},
                               {-10, 11396, -6.2f, 0.49f, 0.4f},
                               {0, 12560, 0, 0.43f, 0.43f},
                               {10, 11396, 6.2f, 0.4f, 0.49f},
                               {30, 10156, 17.1f, 0.4f, 0.62f}};
    for (const auto& d : donnes) {
        const int p = IndexPlateau(i19, j07, static_cast<int>(d[0] / 2 + 15));
        std::printf("  19000 Hz Q 0.7 %+3.0f dB: given %g %g %g %g, fitted %g %g %g %g (error %.2f dB)\n", d[0], d[1],
                    d[2], d[3], d[4], freq[p], gain[p], q1[p], q2[p], erreur[p]);
        freq[p] = d[1], gain[p] = d[2], q1[p] = d[3], q2[p] = d[4];
    }
    int manquants = 0;
    for (float v : q2) manquants += v == 0.0f ? 1 : 0;
    std::printf("  Res2IIR missing at %d %% of the points\n", 100 * manquants / n);
    std::FILE* out = Ouvre(dossier, "TablesFiltreShelfIIR.cpp",
                           "// Shelves by the main section alone (21 frequencies x 6 resonances x 31 gains): the high\n"
                           "// shelf (type 6) at fs fitted to the magnitude of the same shelf designed at 4 fs, no\n"
                           "// correction. 0 (missing: the current value) wherever the plain design or a value equal\n"
                           "// to the current one does as well. The points given with the model are kept.");
    if (out == nullptr) return false;
    EcritTableau(out, "int", "sTableLongCorr_ShelfIIR", zero);
    EcritTableau(out, "float", "sTableDecalSinCard_ShelfIIR", calage);
    EcritTableau(out, "int", "sTableLongSinCard_ShelfIIR", zero);
    EcritTableau(out, "float", "sTableTauxFenetre_ShelfIIR", taux);
    EcritTableau(out, "int", "sTableTypeIIR_ShelfIIR", type);
    EcritTableau(out, "float", "sTableFreqIIR_ShelfIIR", freq);
    EcritTableau(out, "float", "sTableGainIIR_ShelfIIR", gain);
    EcritTableau(out, "float", "sTableRes1IIR_ShelfIIR", q1);
    EcritTableau(out, "float", "sTableRes2IIR_ShelfIIR", q2);
    std::fclose(out);
    return true;
}

bool Shelf(const std::string& dossier) {
    const int n = kNbrPointsShelf;
    std::vector<int> longueur(n, 0), sinc(n, 0), type(n, 6);
    std::vector<float> calage(n, 0.5f), taux(n, 0.0f), zero(n, 0.0f);
    std::vector<double> erreur(n, 0.0);
    const int i19 = IndexDe(sTableFreqShelf, kNbrFreqShelf, 19000);
    const int i1k = IndexDe(sTableFreqShelf, kNbrFreqShelf, 1000),
              i10k = IndexDe(sTableFreqShelf, kNbrFreqShelf, 10000);
    const int j07 = IndexDe(sTableResShelf, kNbrResShelf, 0.7f);
    const int longueurs[] = {4, 6, 8, 10, 13, 16, 18, 22, 26, 30, 34, 40};
    const float tauxListe[] = {0.8f};
    Parallele(kNbrFreqShelf * kNbrResShelf, [&](int ij) {
        const int i = ij / kNbrResShelf, j = ij % kNbrResShelf;
        const double f = sTableFreqShelf[i], q = sTableResShelf[j];
        for (int k = 0; k < kNbrGain; ++k) {
            const int p = IndexPlateau(i, j, k);
            const double g = Gain(k);
            if (g == 0.0) continue;  // both sides pass: nothing to correct
            const Coefficients12dB refSection = Conception(f, q, q, g, kConceptionPlateauHautDecale, 4.0 * kFs);
            const auto ref = Magnitudes(refSection, 4.0 * kFs, kGrilleFIR);
            const Coefficients12dB principale = Conception(f, q, q, g, kConceptionPlateauHautDecale, kFs);
            const bool seule = i == i19 && j == j07;  // given: the kernel alone at every gain
            Correction avec;
            avec.erreur = 1e9;
            if (!seule)
                avec =
                    MeilleureCorrection(&principale, refSection, ref, longueurs, 12, 0.168f, 0.832f, tauxListe, 1, -1);
            const Correction sans =
                MeilleureCorrection(nullptr, refSection, ref, longueurs, 12, 0.168f, 0.832f, tauxListe, 1, -1);
            const bool fir = seule || sans.erreur + 0.01 * sans.longueur < avec.erreur + 0.01 * avec.longueur;
            const Correction& c = fir ? sans : avec;
            type[p] = fir ? 1 : 6;
            longueur[p] = c.longueur;
            calage[p] = c.longueur > 0 ? c.calage : 0.5f;
            sinc[p] = c.longueur > 0 ? c.sinc : 0;
            taux[p] = c.longueur > 0 ? c.taux : 0.0f;
            erreur[p] = c.erreur;
        }
    });
    std::printf("Shelf: largest error after correction %.2f dB\n", *std::max_element(erreur.begin(), erreur.end()));
    for (int k = 0; k < kNbrGain; ++k) {
        // Given: no correction at 1000 Hz, Q 0.7.
        const int p = IndexPlateau(i1k, j07, k);
        if (longueur[p] != 0)
            std::printf("  1000 Hz Q 0.7 %+3.0f dB: fitted length %d, given 0\n", Gain(k), longueur[p]);
        longueur[p] = 0, type[p] = 6, calage[p] = 0.5f, sinc[p] = 0, taux[p] = 0.0f;
    }
    const float donnes[][4] = {
        {-30, 22, 0.33f, 6}, {-10, 13, 0.453f, 6}, {0, 10, 0.5f, 1}, {10, 13, 0.551f, 1}, {30, 22, 0.67f, 1}};
    for (const auto& d : donnes) {
        const int p = IndexPlateau(i10k, j07, static_cast<int>(d[0] / 2 + 15));
        std::printf(
            "  10000 Hz Q 0.7 %+3.0f dB: given %g taps calage %g type %g, fitted %d taps calage %.3f type %d "
            "(error %.2f dB)\n",
            d[0], d[1], d[2], d[3], longueur[p], calage[p], type[p], erreur[p]);
        longueur[p] = static_cast<int>(d[1]), calage[p] = d[2], sinc[p] = 11, taux[p] = 0.8f;
        type[p] = static_cast<int>(d[3]);
    }
    for (int k = 0; k < kNbrGain; ++k) {
        // Given at 19000 Hz, Q 0.7: lengths 18 to 8, calage 0.274 to 0.726.
        const int p = IndexPlateau(i19, j07, k);
        const int l = std::clamp(longueur[p], 8, 18);
        const float c = std::clamp(calage[p], 0.274f, 0.726f);
        if (l != longueur[p] || c != calage[p]) {
            std::printf("  19000 Hz Q 0.7 %+3.0f dB: fitted %d taps calage %.3f, held to %d, %.3f\n", Gain(k),
                        longueur[p], calage[p], l, c);
        }
        longueur[p] = l, calage[p] = c, sinc[p] = 11, type[p] = 1;
        if (taux[p] == 0.0f) taux[p] = 0.8f;
    }
    std::FILE* out =
        Ouvre(dossier, "TablesFiltreShelf.cpp",
              "// Shelves with correction (21 frequencies x 6 resonances x 31 gains): the plain high shelf\n"
              "// (type 6) at fs, or no section (type 1), plus the kernel that brings it closest to the\n"
              "// shelf designed at 4 fs (least error + 0.01 dB a tap; sinc 201 taps, flat ratio 0.8,\n"
              "// calage by golden section). The section's parameters are the current ones (0) and the\n"
              "// volume 0 (the filter sets the output gain to 1). The points given with the model are kept.");
    if (out == nullptr) return false;
    EcritTableau(out, "int", "sTableLongCorr_Shelf", longueur);
    EcritTableau(out, "float", "sTableDecalSinCard_Shelf", calage);
    EcritTableau(out, "int", "sTableLongSinCard_Shelf", sinc);
    EcritTableau(out, "float", "sTableTauxFenetre_Shelf", taux);
    EcritTableau(out, "int", "sTableTypeIIR_Shelf", type);
    EcritTableau(out, "float", "sTableFreqIIR_Shelf", zero);
    EcritTableau(out, "float", "sTableGainIIR_Shelf", zero);
    EcritTableau(out, "float", "sTableResIIR_Shelf", zero);
    EcritTableau(out, "float", "sTableVol_Shelf", zero);
    std::fclose(out);
    return true;
}

bool Bell(const std::string& dossier) {
    const int n = kNbrPointsBell;
    std::vector<int> longueur(n, 0), sinc(n, 0), type(n, 10);
    std::vector<float> calage(n, 0.5f), taux(n, 0.0f), res(n, 0.0f), gainIIR(n, 0.0f), freqIIR(n, 0.0f), vol(n, 1.0f);
    std::vector<double> erreur(n, 0.0);
    const int i1k = IndexDe(sTableFreqBell, kNbrFreqBell, 1000), i10k = IndexDe(sTableFreqBell, kNbrFreqBell, 10000);
    const int j1 = IndexDe(sTableResBell, kNbrResBell, 1.0f), j7 = IndexDe(sTableResBell, kNbrResBell, 7.0f);
    const int longueurs[] = {3, 5, 8, 10, 13, 16, 20, 24, 28};
    const float tauxListe[] = {0.5f, 0.8f};
    auto Contrainte = [&](int i, int j, int k) {
        Contraintes c;
        const double g = Gain(k);
        if (i == i1k && j == j1) {
            c.type = (g == -30 || g == 30) ? 10 : 11;
            c.taux = 0.5f;
        }
        if (i == i10k && j == j1) {
            if (g >= -20 && g <= 20) c.longueur = 26;
            if (g == -20 || g == -10) c.type = 11;
            if (g >= -2) c.type = 1;
            if (g < 0) c.taux = 0.8f;
        }
        return c;
    };
    Parallele(kNbrFreqBell * kNbrResBell, [&](int ij) {
        const int i = ij / kNbrResBell, j = ij % kNbrResBell;
        const double f = sTableFreqBell[i], q = sTableResBell[j];
        for (int k = 0; k < kNbrGain; ++k) {
            const int p = IndexCloche(i, j, k);
            const double g = Gain(k);
            const Contraintes ct = Contrainte(i, j, k);
            if (g == 0.0 && ct.type == 0) {
                type[p] = 10;
                continue;
            }
            const Coefficients12dB refSection = Conception(f, q, q, g, kConceptionCloche, 4.0 * kFs);
            const auto ref = Magnitudes(refSection, 4.0 * kFs, kGrilleFIR);
            const float* listeTaux = ct.taux > 0.0f ? &ct.taux : tauxListe;
            const int nbrTaux = ct.taux > 0.0f ? 1 : 2;
            Correction best;
            best.erreur = 1e9;
            double meilleurCout = 1e9;
            for (int t : {10, 11, 1}) {
                if (ct.type != 0 && t != ct.type) continue;
                Coefficients12dB principale;
                float qFit = 0.0f;
                if (t == 10) principale = Conception(f, q, q, g, kConceptionCloche, kFs);
                if (t == 11) {
                    // The Q of the bell with prescribed Nyquist gain that meets the reference best.
                    double lq;
                    SectionOr(
                        [&](double x) {
                            return EcartMax(Magnitudes(Conception(f, std::exp(x), 0, g, kConceptionOrfanidis, kFs), kFs,
                                                       kGrilleFIR),
                                            ref);
                        },
                        std::log(0.3 * q), std::log(std::min(4.0 * q, 13.98)), 30, &lq);
                    qFit = static_cast<float>(std::exp(lq));
                    principale = Conception(f, qFit, 0, g, kConceptionOrfanidis, kFs);
                }
                const Correction c = MeilleureCorrection(t == 1 ? nullptr : &principale, refSection, ref, longueurs, 9,
                                                         0.375f, 0.702f, listeTaux, nbrTaux, ct.longueur);
                const double cout = c.erreur + 0.01 * c.longueur;
                if (cout < meilleurCout) {
                    meilleurCout = cout;
                    best = c;
                    best.type = t;
                    best.res = qFit;
                }
            }
            type[p] = best.type;
            longueur[p] = best.longueur;
            calage[p] = best.longueur > 0 ? best.calage : 0.5f;
            sinc[p] = best.longueur > 0 ? best.sinc : 0;
            taux[p] = best.longueur > 0 ? best.taux : 0.0f;
            res[p] = best.res;
            erreur[p] = best.erreur;
        }
    });
    std::printf("Bell: largest error after correction %.2f dB\n", *std::max_element(erreur.begin(), erreur.end()));
    const float donnes1k[][4] = {{-30, 0, 0, 10},     {-20, 10, 1.055f, 11}, {-10, 8, 1.195f, 11}, {0, 3, 1.73f, 11},
                                 {10, 8, 1.195f, 11}, {20, 10, 1.055f, 11},  {30, 0, 0, 10}};
    for (const auto& d : donnes1k) {
        const int p = IndexCloche(i1k, j1, static_cast<int>(d[0] / 2 + 15));
        std::printf(
            "  1000 Hz Q 1 %+3.0f dB: given %g taps Q %g type %g, fitted %d taps Q %.3f type %d (error %.2f dB)\n",
            d[0], d[1], d[2], d[3], longueur[p], res[p], type[p], erreur[p]);
        longueur[p] = static_cast<int>(d[1]), res[p] = d[2], type[p] = static_cast<int>(d[3]);
        sinc[p] = 11, taux[p] = 0.5f;
    }
    const float donnes10k[][4] = {{-20, -19.32f, 1.365f, 11}, {-10, -9.79f, 1.51f, 11}};
    for (const auto& d : donnes10k) {
        const int p = IndexCloche(i10k, j1, static_cast<int>(d[0] / 2 + 15));
        std::printf("  10000 Hz Q 1 %+3.0f dB: given Q %g, fitted Q %.3f (error %.2f dB)\n", d[0], d[2], res[p],
                    erreur[p]);
        gainIIR[p] = d[1], res[p] = d[2], type[p] = 11;
    }
    const float donnes7[][2] = {{-30, 12}, {-20, 5}, {-10, -1}, {0, -1}, {10, -1}, {20, 4}, {30, 8}};
    for (const auto& d : donnes7) {
        const int p = IndexCloche(i1k, j7, static_cast<int>(d[0] / 2 + 15));
        std::printf("  1000 Hz Q 7 %+3.0f dB: given %g taps, fitted %d taps, Q %.3f type %d\n", d[0], d[1], longueur[p],
                    res[p], type[p]);
        longueur[p] = static_cast<int>(d[1]);
        if (longueur[p] <= 0) sinc[p] = 0, taux[p] = 0.0f, calage[p] = 0.5f;
        // Given: the Q lies within 7.15 to 11.9 there.
        if (res[p] != 0.0f) res[p] = std::clamp(res[p], 7.15f, 11.9f);
    }
    std::FILE* out =
        Ouvre(dossier, "TablesFiltreBell.cpp",
              "// Bells (21 frequencies x 12 resonances x 31 gains): the peaking section (type 10), the bell\n"
              "// with prescribed Nyquist gain (type 11, its Q fitted) or no section (type 1), plus the\n"
              "// kernel that brings it closest to the peaking section designed at 4 fs (least error +\n"
              "// 0.01 dB a tap; sinc 201 taps, flat ratio 0.5 or 0.8, calage by golden section). Frequency\n"
              "// and gain are the current ones (0) but where given; volume 1. The points given with the\n"
              "// model are kept.");
    if (out == nullptr) return false;
    EcritTableau(out, "int", "sTableLongCorr_Bell", longueur);
    EcritTableau(out, "float", "sTableDecalSinCard_Bell", calage);
    EcritTableau(out, "int", "sTableLongSinCard_Bell", sinc);
    EcritTableau(out, "float", "sTableTauxFenetre_Bell", taux);
    EcritTableau(out, "int", "sTableTypeIIR_Bell", type);
    EcritTableau(out, "float", "sTableFreqIIR_Bell", freqIIR);
    EcritTableau(out, "float", "sTableGainIIR_Bell", gainIIR);
    EcritTableau(out, "float", "sTableResIIR_Bell", res);
    EcritTableau(out, "float", "sTableVol_Bell", vol);
    std::fclose(out);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dossier = argc > 1 ? argv[1] : ".";
    const std::string quoi = argc > 2 ? argv[2] : "all";
    bool ok = true;
    if (quoi == "all" || quoi == "lp") ok = Lp(dossier) && ok;
    if (quoi == "all" || quoi == "shelfiir") ok = ShelfIIR(dossier) && ok;
    if (quoi == "all" || quoi == "shelf") ok = Shelf(dossier) && ok;
    if (quoi == "all" || quoi == "bell") ok = Bell(dossier) && ok;
    return ok ? 0 : 1;
}
