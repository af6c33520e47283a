// Processing side of the table-driven 12 dB filter: the correction cycle (one
// step a block), the block filter with its coefficient glides, the FIR
// correction with its cross-fade, and the doubled input history.
//
// The kernel makes the main sections plus the FIR reproduce a reference
// designed at 4 fs: a windowed sinc band-limited to fs/2 is run through the
// reference sections; every fourth sample of the result from the sinc's centre
// on, minus the main section's impulse response, windowed, is the kernel.
#include <cmath>

#include "Communs/Filtrage/src/Filtre12db.h"

namespace {

constexpr double kSeuilGlisse = 0.001;
constexpr float kFonduFini = 0.99f;

}  // namespace

// Stores a design in the order a1, a2, b0, b1, b2; TraiteSection reads entries 2 to 4 as the
// feed-forward taps and entries 0 and 1 as the feedback taps.
void CFiltrage12dB::Cible(stSection& s, const Coefficients12dB& c) {
    s.cible[0] = c.a1;
    s.cible[1] = c.a2;
    s.cible[2] = c.b0;
    s.cible[3] = c.b1;
    s.cible[4] = c.b2;
}

// Points the section at the design CConception12dB::Neutre returns, so the section glides towards
// it.
void CFiltrage12dB::CibleNeutre(stSection& s) {
    Coefficients12dB n;
    CConception12dB::Neutre(&n);
    Cible(s, n);
}

// ---------------------------------------------------------------------------
// Block entry

template <class Bloc>
void CFiltrage12dB::EcritHistorique(const float* source, int n, Bloc bloc) {
    // The history holds each sample twice, at position_ and at positionMiroir_, which after a wrap
    // is S further on, so a window ending at positionMiroir_ can be read backwards without
    // wrapping. Example with S = 64, position_ = 60 and n = 10: four samples go to 60..63, then
    // six go to 0..5 and 64..69. Each part is written before bloc runs on it, so bloc always finds
    // its own samples in the history.
    const int S = periodeHistorique_;
    // The test is strict: a block that ends exactly on S takes the wrap path with m2 = 0, so the
    // second bloc call is skipped.
    if (position_ + n < S) {
        for (int i = 0; i < n; ++i) historique_[positionMiroir_ + i] = historique_[position_ + i] = source[i];
        position_ += n;
        positionMiroir_ += n;
        bloc(0, n);
        return;
    }
    // The block wraps: its first part ends the period, the rest starts it again.
    const int m1 = S - position_;
    for (int i = 0; i < m1; ++i) historique_[positionMiroir_ + i] = historique_[position_ + i] = source[i];
    positionMiroir_ = S;
    position_ = 0;
    bloc(0, m1);
    const int m2 = n - m1;
    for (int i = 0; i < m2; ++i) historique_[positionMiroir_ + i] = historique_[position_ + i] = source[m1 + i];
    position_ += m2;
    positionMiroir_ += m2;
    if (m2 > 0) bloc(m1, m2);
}

// With no initialisation, or with current and requested type 14 at zero gain, the input is copied
// through. Otherwise the requested parameters are latched, and any change sends the cycle back to
// design, even partway through.
void CFiltrage12dB::Filtrage12dB(const float* input, float* output, int n) {
    if (input == nullptr || output == nullptr || n <= 0) return;
    if (initialise_ == 0) {
        if (input != output) {
            for (int i = 0; i < n; ++i) output[i] = input[i];
        }
        return;
    }
    if (gainCourant_ == 0.0f && gainDemande_ == 0.0f && typeCourant_ == 14 && typeDemande_ == 14) {
        if (input != output) {
            for (int i = 0; i < n; ++i) output[i] = input[i];
        }
        return;
    }
    if (frequenceCourante_ != frequenceDemandee_) etape_ = kEtapeConception;
    frequenceCourante_ = frequenceDemandee_;
    if (resonanceCourante_ != resonanceDemandee_) etape_ = kEtapeConception;
    resonanceCourante_ = resonanceDemandee_;
    if (gainCourant_ != gainDemande_) etape_ = kEtapeConception;
    gainCourant_ = gainDemande_;
    if (typeChange_ != 0) {
        typeChange_ = 0;
        typeCourant_ = typeDemande_;
        etape_ = kEtapeConception;
    }
    // One step of the correction cycle per call, so a new kernel needs several calls before it is
    // committed.
    CalculImpulsion();
    // A call longer than the block length given to Init runs in pieces of that
    // length, so that the history always holds a piece and the kernel's past.
    for (int debut = 0; debut < n; debut += longueurBloc_) {
        const int m = n - debut < longueurBloc_ ? n - debut : longueurBloc_;
        float* out = output + debut;
        // In parallel mode the input goes into the history first, and the block filter reads it
        // from there because it gets a null input.
        if (serie_ == 0) {
            EcritHistorique(input + debut, m, [this, out](int d, int k) { FiltrageBloc12dB(out + d, nullptr, k); });
        } else {
            FiltrageBloc12dB(out, input + debut, m);
        }
    }
}

// Runs the cycle to its end at once. fondu_ = 1 lets the sine step go straight to the kernel, so
// three steps suffice and eight is a bound.
void CFiltrage12dB::CalculFiltreDirecte() {
    frequenceCourante_ = frequenceDemandee_;
    resonanceCourante_ = resonanceDemandee_;
    gainCourant_ = gainDemande_;
    typeCourant_ = typeDemande_;
    etape_ = kEtapeConception;
    fondu_ = 1.0f;
    complementFondu_ = 0.0f;
    for (int pas = 0; pas < 8 && etape_ != kEtapeFaite; ++pas) CalculImpulsion();
}

// ---------------------------------------------------------------------------
// Correction cycle

void CFiltrage12dB::CalculImpulsion() {
    if (initialise_ == 0) return;
    const int L = longueurCorrection_;
    switch (etape_) {
        case kEtapeConception:
            EtapeConception();
            if (longueurCorrection_ != 0) {
                // The sinc offset is 0.375 + (2 calage − 1)·0.5. For example, a calage of 0.5
                // gives 0.375, and 0.55115 gives about 0.477.
                CalculSinusCadinal(sinus_, 0.375f + (2.0f * calage_ - 1.0f) * 0.5f, longueurSinc_);
                etape_ = kEtapeSinus;
            } else {
                // With no correction length there is no kernel, and the new sections are committed
                // in this same step.
                Commit();
            }
            break;
        case kEtapeSinus:
            Correction12dB::Impulsion(impulsion1_, impulsion_, L);
            if (impulsion2On_ != 0) Correction12dB::SectionEnPlace(impulsion2_, impulsion_, L);
            InitFiltreSinCard();
            // The new kernel goes into the buffer the last cross-fade still reads as its previous
            // kernel, so it is built only once that fade has passed kFonduFini.
            etape_ = fondu_ > kFonduFini ? kEtapeNoyau : kEtapeAttente;
            break;
        case kEtapeAttente:
            if (fondu_ > kFonduFini) etape_ = kEtapeNoyau;
            break;
        case kEtapeNoyau: {
            CalculPonderationCorrection(tauxPlat_);
            // Double buffer: the buffer not active receives the new kernel, and the swap makes the
            // old active kernel the one faded out.
            float* noyau = bascule_ == 0 ? noyauB_ : noyauA_;
            Correction12dB::Noyau(ponderation_, reference_, impulsion_, longueurSinc_, L, noyau);
            // Taps past the new length are cleared: the cross-fade reads the longer
            // of the two kernels.
            for (int i = L; i < kLongueurCorrectionMax; ++i) noyau[i] = 0.0f;
            noyauPrecedent_ = noyauActif_;
            noyauActif_ = noyau;
            bascule_ = 1 - bascule_;
            // In series mode the kernel is changed in place by InverseEnPlace with the first main
            // section, and then gets a unit tap at 0.
            if (serie_ != 0) {
                Correction12dB::InverseEnPlace(impulsion1_, noyau, L);
                noyau[0] += 1.0f;
            }
            Commit();
            break;
        }
        default:
            break;
    }
}

// Publishes the designed targets, which the block filter then glides towards. It restarts the
// cross-fade from 0 and keeps the previous length, so the fade can cover the longer of the two
// kernels.
void CFiltrage12dB::Commit() {
    gainCible_ = gainSortieConception_;
    Cible(sections_[kPrincipale1], principale1_);
    principale2Commis_ = principale2On_;
    if (principale2On_ != 0) Cible(sections_[kPrincipale2], principale2_);
    extraCommis_ = extraOn_;
    if (extraOn_ != 0) {
        Cible(sections_[kExtra1], extra1_);
        if (principale2On_ != 0) Cible(sections_[kExtra2], extra2_);
    }
    iirCommis_ = iirOn_;
    etape_ = kEtapeFaite;
    nouvelleCorrection_ = 1;
    fondu_ = 0.0f;
    complementFondu_ = 1.0f;
    longueurPrecedente_ = longueurCommise_;
    longueurCommise_ = longueurCorrection_;
}

void CFiltrage12dB::InitFiltreSinCard() {
    const int L = longueurCorrection_;
    // Reference length is max(8L, sinc length), capped. For example, L = 24 gives 192 unless the
    // sinc is longer.
    int n = 8 * L > longueurSinc_ ? 8 * L : longueurSinc_;
    if (n > kLongueurSincMax) n = kLongueurSincMax;
    Correction12dB::Reference(sinus_, longueurSinc_, reference1_, reference_, n);
    if (reference2On_ != 0) Correction12dB::SectionEnPlace(reference2_, reference_, n);
    if (referencePHOn_ != 0) {
        Correction12dB::SectionEnPlace(referencePH1_, reference_, n);
        if (reference2On_ != 0) Correction12dB::SectionEnPlace(referencePH2_, reference_, n);
    }
}

void CFiltrage12dB::CalculPonderationCorrection(float flatRatio) {
    Correction12dB::Ponderation(ponderation_, longueurCorrection_, flatRatio);
}

// ---------------------------------------------------------------------------
// Block filter

void CFiltrage12dB::TraiteSection(stSection& s, const float* in, float* out, int n, bool glisse) {
    // A biquad run in double. While gliding, each coefficient closes the fraction k_ of its gap to
    // the target every sample. With k_ = 0.01 about 37 % of the gap is left after 100 samples.
    // Without a glide the targets are used and saved as current.
    double c[5], t[5];
    for (int i = 0; i < 5; ++i) {
        t[i] = s.cible[i];
        c[i] = glisse ? s.courant[i] : t[i];
    }
    double x1 = s.x1, x2 = s.x2, y1 = s.y1, y2 = s.y2;
    const double k = k_;
    for (int i = 0; i < n; ++i) {
        if (glisse) {
            for (int j = 0; j < 5; ++j) c[j] -= (c[j] - t[j]) * k;
        }
        const double x = in[i];
        const double y = c[2] * x + c[3] * x1 + c[4] * x2 - c[0] * y1 - c[1] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[i] = static_cast<float>(y);
    }
    for (int i = 0; i < 5; ++i) s.courant[i] = c[i];
    s.x1 = x1;
    s.x2 = x2;
    s.y1 = y1;
    s.y2 = y2;
}

// Looks only at the first output sample. A block whose first sample is at least 1e-20 resets the
// count, and 0 or NaN leave it unchanged. After more than 20 such tiny blocks in a row the block
// is flushed, and the count stays at 20, so each further tiny block is flushed too.
bool CFiltrage12dB::ChienDeGarde(int* compteur, float* out, int n) {
    const float v = out[0];
    if (v >= 1e-20f) {
        *compteur = 0;
        return false;
    }
    if (v == 0.0f || !(v == v)) return false;
    if (++*compteur <= 20) return false;
    *compteur = 20;
    for (int i = 0; i < n; ++i) FlushDenormalFloat(&out[i]);
    return true;
}

namespace {

// Sum of absolute differences over the indices from..to−1.
double Ecart(const double* a, const double* b, int from, int to) {
    double d = 0.0;
    for (int i = from; i < to; ++i) d += std::fabs(a[i] - b[i]);
    return d;
}

}  // namespace

// Order: test output or main sections, then correction, extra sections and output gain.
void CFiltrage12dB::FiltrageBloc12dB(float* output, const float* input, int n) {
    if (initialise_ == 0 || output == nullptr || n <= 0) return;
    // Test mode plays reference_ in a loop. When decimation_ is set it steps by 4 and restarts at
    // 2, otherwise it steps by 1 and restarts at 0.
    if (sortieTest_ != 0) {
        fondu_ = 1.0f;
        for (int i = 0; i < n; ++i) {
            output[i] = positionTest_ >= 0 && positionTest_ < longueurSinc_ ? reference_[positionTest_] : 0.0f;
            if (decimation_ != 0) {
                positionTest_ += 4;
                if (positionTest_ > 4 * periodeTest_) positionTest_ = 2;
            } else {
                positionTest_ += 1;
                if (positionTest_ > periodeTest_) positionTest_ = 0;
            }
        }
        return;
    }
    stSection& p1 = sections_[kPrincipale1];
    stSection& p2 = sections_[kPrincipale2];
    // With the IIR not committed, the main sections glide to neutral. iirEnCours_ keeps them
    // running until that glide settles, and after that the input is copied.
    if (iirCommis_ == 0) {
        CibleNeutre(p1);
        if (principale2On_ != 0) CibleNeutre(p2);
    } else {
        iirEnCours_ = 1;
    }
    // A null input means the block is the last n samples written to the history's mirror half.
    const float* in = input != nullptr ? input : historique_ + positionMiroir_ - n;
    if (iirEnCours_ != 0) {
        double d = Ecart(p1.courant, p1.cible, 0, 5);
        // Only coefficient 0 of the second section adds to the glide test, and both sections share
        // one glide flag.
        if (principale2On_ != 0) d += Ecart(p2.courant, p2.cible, 0, 1);
        const bool glisse = d > kSeuilGlisse;
        TraiteSection(p1, in, output, n, glisse);
        if (principale2Commis_ != 0) TraiteSection(p2, output, output, n, glisse);
        if (!glisse && iirCommis_ == 0) iirEnCours_ = 0;
        if (ChienDeGarde(&veille_[0], output, n)) {
            FlushDenormalDouble(&p1.y1);
            FlushDenormalDouble(&p1.y2);
            if (principale2On_ != 0) {
                FlushDenormalDouble(&p2.y1);
                FlushDenormalDouble(&p2.y2);
            }
        }
    } else if (in != output) {
        for (int i = 0; i < n; ++i) output[i] = in[i];
    }
    // Correction.
    if (serie_ == 0 || correctionOn_ == 0 || longueurCommise_ < 1 || serieSecond_ != 0) {
        if (correctionOn_ == 0) {
            // Without correction the fade counts as finished, so the cycle never waits in
            // kEtapeAttente.
            fondu_ = 1.0f;
        } else {
            ApplicationCorrection(output, n);
        }
    } else {
        EcritHistorique(output, n, [this, output](int d, int k) {
            for (int i = 0; i < k; ++i) output[d + i] = 0.0f;
            ApplicationCorrection(output + d, k);
        });
    }
    // Extra sections.
    if (extraCommis_ != 0) {
        stSection& e1 = sections_[kExtra1];
        stSection& e2 = sections_[kExtra2];
        // The extra sections' glide test looks only at coefficient 3 of the first and at
        // coefficients 0 and 3 of the second.
        double d = Ecart(e1.courant, e1.cible, 3, 4);
        if (principale2On_ != 0) d += Ecart(e2.courant, e2.cible, 0, 1) + Ecart(e2.courant, e2.cible, 3, 4);
        const bool glisse = d > kSeuilGlisse;
        TraiteSection(e1, output, output, n, glisse);
        if (principale2Commis_ != 0) TraiteSection(e2, output, output, n, glisse);
        if (ChienDeGarde(&veille_[2], output, n)) {
            FlushDenormalDouble(&e1.y1);
            FlushDenormalDouble(&e1.y2);
            if (principale2On_ != 0) {
                FlushDenormalDouble(&e2.y1);
                FlushDenormalDouble(&e2.y2);
            }
        }
    }
    // Output gain.
    if (std::fabs(gainSortie_ - gainCible_) > kSeuilGlisse) {
        float g = gainSortie_;
        const float cible = gainCible_;
        for (int i = 0; i < n; ++i) {
            g -= (g - cible) * k_;
            output[i] *= g;
        }
        gainSortie_ = g;
    } else {
        gainSortie_ = gainCible_;
        if (gainCible_ != 1.0f) {
            for (int i = 0; i < n; ++i) output[i] *= gainCible_;
        }
    }
}

// FIR over the history: x[-j] reaches back up to Lf − 1 samples before the block, into the
// mirrored past the history keeps.
void CFiltrage12dB::ApplicationCorrection(float* output, int n) {
    const int L = longueurCommise_ > kLongueurCorrectionMax ? kLongueurCorrectionMax : longueurCommise_;
    if (L < 1 || noyauActif_ == nullptr) {
        fondu_ = 1.0f;
        return;
    }
    const float* base = historique_ + positionMiroir_ - n;
    const float* actif = noyauActif_;
    const float* precedent = noyauPrecedent_;
    // During a cross-fade both kernels run over the longer of their lengths.
    const int Lf = longueurPrecedente_ > L && longueurPrecedente_ <= kLongueurCorrectionMax ? longueurPrecedente_ : L;
    const double k = k_;
    float g = fondu_, c = complementFondu_;
    for (int i = 0; i < n; ++i) {
        const float* x = base + i;
        if (g < kFonduFini) {
            // 1 − g shrinks by the factor (1 − k) each sample. With k = 0.01, g goes from 0 past
            // 0.99 in about 459 samples, and after that only the active kernel runs.
            g = static_cast<float>(k + (1.0 - k) * g);
            c = 1.0f - g;
            double sa = 0.0, sp = 0.0;
            for (int j = 0; j < Lf; ++j) {
                sa += x[-j] * actif[j];
                sp += x[-j] * precedent[j];
            }
            output[i] += static_cast<float>(sa * g + sp * c);
        } else {
            double sa = 0.0;
            for (int j = 0; j < L; ++j) sa += x[-j] * actif[j];
            output[i] += static_cast<float>(sa);
        }
    }
    fondu_ = g;
    complementFondu_ = c;
    // The result is unused here; the call only flushes tiny output blocks.
    ChienDeGarde(&veille_[1], output, n);
}

// Clears the section states, snaps coefficients to their targets and, once initialised, zeroes
// both halves of the history. The write positions are left unchanged.
void CFiltrage12dB::ReStart() {
    for (stSection& s : sections_) {
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
        for (int i = 0; i < 5; ++i) s.courant[i] = s.cible[i];
    }
    if (initialise_ != 0) {
        for (int i = 0; i < 2 * periodeHistorique_; ++i) historique_[i] = 0.0f;
    }
}
