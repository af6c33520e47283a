// A delay line of the delays of both plug-ins, with its restart mask: the shared
// interpolating line read with the spline at positive polarity (its weights sum to 1,
// centred half a sample after the delay), sized for its rate.
//
// Forgetting its content (a restart) clears nothing at once (a few milliseconds of
// memset for a 10 s line, more than one 44-sample frame is allowed): the line counts
// the samples written since and reads everything older as silence. The writes
// themselves overwrite the old content, the whole line within one line length, after
// which the count is no longer consulted.
#ifndef QUARVIN_ALGO_DELAY_LIGNEDELAI_H
#define QUARVIN_ALGO_DELAY_LIGNEDELAI_H

#include "Communs/GestionFifo/GestionFifo.h"

class CLigneDelai {
public:
    // Sized for maxMs at this rate (it allocates: not for the audio thread), empty. A line
    // that holds a buffer of that length already keeps it and forgets what it holds, at
    // once. Answers 1 when the line has its buffer, 0 otherwise (it then reads silence).
    int Init(float sampleRate, float maxMs);
    // Sized anew (then empty) when its length in samples changes.
    void ChgtFreq(float sampleRate);
    // The buffer a new rate will take, made ready off to the side while the line may run,
    // and the buffers a change of length left aside given back (see CGestionFifo).
    void PrepareTaux(float sampleRate) { fifo_.PrepareTaux(sampleRate); }
    void LibereReserve() { fifo_.LibereReserve(); }
    // The content written so far now reads as silence.
    void Oublie();
    void Fin() { fifo_.Fin(); }
    int Capacite() const { return fifo_.Capacite(); }
    double Lit(float delayMs);
    // The sample written `recul` writes before the next one (1: the newest), unchanged, at
    // most a line's length back; silence where it was forgotten.
    double LitEntier(int recul) const;
    void Ecrit(double x);
    // A frame's n reads at one delay, each before its write, made at once where the
    // reads reach only samples already written (the delay is at least the frame
    // long) and, while the line is masked, written since the restart, or only samples
    // forgotten at the restart (silence); false, and nothing read, otherwise.
    bool LitAvantEcritures(float delayMs, double* out, int n) const;
    // The same at a delay per read (delaysMs[j] before the j-th write), made at once
    // where every delay is at least the n samples long.
    bool LitAvantEcritures(const float* delaysMs, double* out, int n) const;
    // The n samples written one after the other.
    void EcritBloc(const double* x, int n);
    // Every sample written over the last `portee` (at most the line's length) was silence.
    bool Silencieuse(int portee) const { return calme_ >= (portee < fifo_.Capacite() ? portee : fifo_.Capacite()); }

private:
    bool Recente(float delayMs) const;
    // The spline read's own position: whole delay i kept within 0..C - 3, the fraction f.
    void Position(float delayMs, int* i, double* f) const;
    // Whether the j-th read of a frame, at delay(j) before the j-th write, reaches only
    // samples forgotten at the restart, for every j < n: the reads are silence (out).
    template <class D>
    bool Oubliees(D delay, double* out, int n) const;

    CGestionFifo fifo_;
    float samplesPerMs_ = 44.1f;
    // Samples written since the restart while the mask applies; the mask is off
    // once a whole line length has been rewritten.
    int ecrits_ = 0;
    bool masque_ = false;
    // The first two samples written since the restart, for reads that straddle
    // the boundary between new and forgotten content.
    double premier_ = 0.0, second_ = 0.0;
    // Samples written since the last one that is heard, up to the line's length:
    // at its length, nothing in the line is heard.
    int calme_ = 0;
};

#endif
