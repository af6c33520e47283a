#include "Communs/Delay/LigneDelai.h"

#include "Communs/Silence.h"

namespace {

// The sign of the line's spline weights: +1, so that the weights sum to 1 and every
// echo (and every pass of a frozen loop) keeps the polarity of what went in.
constexpr double kSigne = 1.0;

}  // namespace

int CLigneDelai::Init(float sampleRate, float maxMs) {
    samplesPerMs_ = sampleRate * 0.001f;
    const bool garde = fifo_.InitAuTauxGarde(sampleRate, maxMs);
    // The spline read with positive polarity: an echo keeps its source's sign.
    fifo_.SetTypeInterp(CGestionFifo::kInterpSplineInverse);
    fifo_.AllocationFifo();
    ecrits_ = 0;
    premier_ = second_ = 0.0;
    calme_ = fifo_.Capacite();
    // A kept buffer's old samples read as the silence a new one holds.
    masque_ = garde && fifo_.Capacite() > 0;
    return fifo_.Capacite() > 0 ? 1 : 0;
}

void CLigneDelai::ChgtFreq(float sampleRate) {
    samplesPerMs_ = sampleRate * 0.001f;
    const int avant = fifo_.Capacite();
    fifo_.ChgtFreq(sampleRate);
    if (fifo_.Capacite() == avant) return;
    // Re-sized for the new rate: the line starts empty.
    ecrits_ = 0;
    masque_ = false;
    premier_ = second_ = 0.0;
    calme_ = fifo_.Capacite();
}

void CLigneDelai::Oublie() {
    ecrits_ = 0;
    premier_ = second_ = 0.0;
    masque_ = fifo_.Capacite() > 0;
    calme_ = fifo_.Capacite();
}

void CLigneDelai::Ecrit(double x) {
    fifo_.EntreeFifo(x);
    if (::Silence::Sonore(x)) {
        calme_ = 0;
    } else if (calme_ < fifo_.Capacite()) {
        ++calme_;
    }
    if (!masque_) return;
    if (ecrits_ == 0) {
        premier_ = x;
    } else if (ecrits_ == 1) {
        second_ = x;
    }
    // Once a whole line length has been written since the restart, every place a
    // read can reach holds new content.
    if (++ecrits_ >= fifo_.Capacite()) masque_ = false;
}

// Whether a read at this delay, masked or not, reaches only samples written since the
// restart (Lit's plain read).
bool CLigneDelai::Recente(float delayMs) const {
    return !masque_ || static_cast<double>(samplesPerMs_ * delayMs) + 2.0 < ecrits_;
}

template <class D>
bool CLigneDelai::Oubliees(D delay, double* out, int n) const {
    // Before the j-th write, j more samples have been written since the restart, and the
    // mask still holds while they are fewer than the line's length.
    if (!masque_ || n < 1 || ecrits_ + n > fifo_.Capacite()) return false;
    for (int j = 0; j < n; ++j) {
        int i = 0;
        double f = 0.0;
        Position(delay(j), &i, &f);
        if (i < ecrits_ + j) return false;
    }
    for (int j = 0; j < n; ++j) out[j] = 0.0;
    return true;
}

bool CLigneDelai::LitAvantEcritures(float delayMs, double* out, int n) const {
    if (Oubliees([delayMs](int) { return delayMs; }, out, n)) return true;
    if (!Recente(delayMs)) return false;
    return fifo_.LitSplineAvantEcritures(fifo_.CalculPoidsSpline(delayMs, kSigne), out, n);
}

bool CLigneDelai::LitAvantEcritures(const float* delaysMs, double* out, int n) const {
    if (Oubliees([delaysMs](int j) { return delaysMs[j]; }, out, n)) return true;
    for (int j = 0; j < n; ++j) {
        if (!Recente(delaysMs[j])) return false;
    }
    return fifo_.LitSplineAvantEcritures(delaysMs, kSigne, out, n);
}

void CLigneDelai::EcritBloc(const double* x, int n) {
    if (n < 1) return;
    fifo_.EntreeFifoBloc(x, n);
    // Ecrit's count of samples written since the restart, over the block.
    if (masque_) {
        if (ecrits_ == 0) premier_ = x[0];
        if (ecrits_ <= 1 && n > 1 - ecrits_) second_ = x[1 - ecrits_];
        const int capacite = fifo_.Capacite();
        ecrits_ = ecrits_ < capacite - n ? ecrits_ + n : capacite;
        if (ecrits_ >= capacite) masque_ = false;
    }
    // Ecrit's count of silent samples, over the block.
    int dernier = -1;
    for (int k = 0; k < n; ++k) {
        if (::Silence::Sonore(x[k])) dernier = k;
    }
    const int calme = dernier >= 0 ? n - 1 - dernier : calme_ + n;
    calme_ = calme < fifo_.Capacite() ? calme : fifo_.Capacite();
}

double CLigneDelai::LitEntier(int recul) const {
    const int pas = recul - 1;
    // Samples 0 .. ecrits_ - 1 before the newest were written since the restart.
    if (masque_ && pas >= ecrits_) return 0.0;
    return fifo_.Recul(pas);
}

void CLigneDelai::Position(float delayMs, int* i, double* f) const {
    const int limite = fifo_.Capacite() - 3;
    const float d = samplesPerMs_ * delayMs;
    *i = 0;
    *f = 0.0;
    if (!(d > 0.0f)) {
        *i = 0;
    } else if (static_cast<double>(d) >= limite + 1.0) {
        *i = limite;
    } else {
        *i = static_cast<int>(d);
        *f = static_cast<double>(d) - *i;
    }
}

double CLigneDelai::Lit(float delayMs) {
    if (!masque_) return fifo_.SortieFifo(delayMs);
    // The three samples i, i + 1 and i + 2 before the newest, at the spline's position.
    int i = 0;
    double f = 0.0;
    Position(delayMs, &i, &f);
    // Samples 0 .. ecrits_ - 1 before the newest were written since the restart.
    if (i + 2 < ecrits_) return fifo_.SortieFifo(delayMs);
    if (i >= ecrits_) return 0.0;
    // The read straddles the boundary: the forgotten samples count as 0, the new
    // ones are the first (or first two) written since the restart. Same weights,
    // same order of operations as the line's spline read.
    double p0 = premier_;
    double p1 = 0.0;
    if (i == ecrits_ - 2) {
        p0 = second_;
        p1 = premier_;
    }
    const double p2 = 0.0;
    const double sign = kSigne;
    const double g = 1.0 - f;
    const double h = f + 1.0;
    return sign * 0.5 * g * g * p0 + sign * (0.5 * h * h - 1.5 * f * f) * p1 + sign * 0.5 * f * f * p2;
}
