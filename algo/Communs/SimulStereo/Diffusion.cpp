/*
 * Runs a three-stage stereo diffusion network. Each CDiffusionSimple keeps one circular line of
 * kTaille doubles per channel: it writes each input into the line, runs its nested all-pass
 * sections in place on older positions of that line, and reads a weighted sum of taps as its
 * output. For each sample, CDiffusion drives the stages in a fixed order. Every stage takes the
 * input, then every stage's feedback sample is read, then each stage gets back a weighted mix of
 * all three through its two-pole low-pass, and only then do the write indices advance. Preset
 * tables give delays in milliseconds, converted to samples at the current rate. The network type
 * picks the cross-feedback weights and whether stage C is bypassed.
 */
#include "Communs/SimulStereo/Diffusion.h"

#include <cmath>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------
// One stage

CDiffusionSimple::~CDiffusionSimple() { Fin(); }

int CDiffusionSimple::Init(float rate, int) {
    // A rate that is zero, negative or NaN falls back to 44100 Hz, so samplesPerMs is never zero.
    if (!(rate > 0.0f)) rate = 44100.0f;
    // Bypassed until a network preset calls SetByPass(0), so an Init on its own leaves the stage
    // silent.
    bypass = 1;
    size = kTaille;
    mask = kTaille - 1;
    int echec = 0;
    if (Initialise() != 0) {
        // Kept: cleared where they hold something.
        ReStart();
    } else {
        // A lone surviving buffer is released first, then both are allocated afresh and
        // zero-filled; if either allocation fails, Fin below releases the other too, so Actif
        // stays false.
        Fin();
        for (double*& b : buffer) {
            b = new (std::nothrow) double[kTaille]();
            if (b == nullptr) echec = 1;
        }
    }
    if (echec != 0) Fin();
    ChgtFreq(rate);
    hasData = 0;
    for (int c = 0; c < 2; ++c) {
        gainCurrent[c] = 0.0;
        write[c] = 0;
        // Each section is reset to delays of 0 and 1 sample (1/samplesPerMs ms) with coefficient
        // 0; allPassCount 0 keeps them unused until a preset.
        for (PasseTout& s : allPass[c]) s = PasseTout{0, 0.0f, 1, 1.0f / samplesPerMs, 0.0f};
        for (int t = 0; t < kMaxTaps; ++t) {
            tapDelay[c][t] = 0;
            tapGain[c][t] = 0.0f;
        }
        // A stage switched on before any preset passes each sample as written.
        tapGain[c][0] = 1.0f;
        state[c][0] = state[c][1] = 0.0;
    }
    allPassCount = 0;
    tapCount = 1;
    feedbackGain = 0.5f;
    feedbackPole = 0.8f;
    // Pole 0.8 and gain 0.5 give gainTarget = 0.2² × 0.5 = 0.02, while gainCurrent starts at 0 and
    // glides up to it.
    CalculFiltreRetour(0.8f, 0.5f);
    return echec;
}

void CDiffusionSimple::ChgtFreq(float rate) {
    if (!(rate > 0.0f)) return;
    sampleRate = rate;
    samplesPerMs = rate / 1000.0f;
    // The longest all-pass delay follows the rate so that a preset applied
    // later never wraps around the line.
    maxDelayMs = static_cast<float>(size) / samplesPerMs;
    // One-pole smoothing step for a 20 ms time constant: at 44100 Hz, 1 − exp(−1/882) ≈ 0.00113
    // per sample; maxDelayMs is then 65536/44.1 ≈ 1486 ms.
    coef20 = static_cast<float>(1.0 - std::exp(-1.0 / (20.0 * samplesPerMs)));
}

void CDiffusionSimple::ReStart() {
    // hasData is set only by Entree, so an untouched line skips the two full memsets.
    if (hasData == 0) return;
    hasData = 0;
    for (double* b : buffer) {
        if (b != nullptr) std::memset(b, 0, sizeof(double) * kTaille);
    }
    for (auto& s : state) s[0] = s[1] = 0.0;
}

void CDiffusionSimple::Fin() {
    for (double*& b : buffer) {
        delete[] b;
        b = nullptr;
    }
}

void CDiffusionSimple::ParametrageDiffusion(int taps, int sections) {
    // Counts are clamped to the table sizes; set them before ParametrageSortie and
    // ParametragePasseTout, which ignore indices at or beyond them.
    tapCount = taps < 0 ? 0 : (taps > kMaxTaps ? kMaxTaps : taps);
    allPassCount = sections < 0 ? 0 : (sections > kMaxPasseTout ? kMaxPasseTout : sections);
}

int CDiffusionSimple::Echantillons(float ms) const {
    // Rounds to nearest: 9.1 ms at 44100 Hz is 401.31 + 0.5, so 401 samples; zero, negative or NaN
    // gives 0, and anything from mask up gives 65535.
    const double v = 0.5 + static_cast<double>(sampleRate) * ms / 1000.0;
    if (!(v > 0.0)) return 0;
    return v >= mask ? mask : static_cast<int>(v);
}

void CDiffusionSimple::ParametrageSortie(int channel, int tap, float ms, float gain) {
    if (!CanalValide(channel) || tap < 0 || tap >= tapCount) return;
    tapDelay[channel][tap] = Echantillons(ms);
    tapGain[channel][tap] = gain;
}

void CDiffusionSimple::ParametragePasseTout(int channel, int section, float msA, float msB, float coefficient) {
    if (!CanalValide(channel) || section < 0 || section >= allPassCount) return;
    if (msA > maxDelayMs) msA = maxDelayMs;
    if (msB > maxDelayMs) msB = maxDelayMs;
    PasseTout& s = allPass[channel][section];
    s.delayAMs = msA;
    s.delayA = Echantillons(msA);
    s.delayBMs = msB;
    s.delayB = Echantillons(msB);
    s.coefficient = coefficient;
}

void CDiffusionSimple::ParametrageGains(int channel, float readMs, float writeMs) {
    if (!CanalValide(channel)) return;
    feedbackRead[channel] = Echantillons(readMs);
    feedbackWrite[channel] = Echantillons(writeMs);
}

void CDiffusionSimple::SetRetour(float pole, float gain) {
    // Pole is kept in 0.1..0.7 and gain in 0..0.8; a NaN takes the lower bound, since both
    // comparisons fail.
    feedbackPole = pole >= 0.1f ? (pole > 0.7f ? 0.7f : pole) : 0.1f;
    feedbackGain = gain >= 0.0f ? (gain > 0.8f ? 0.8f : gain) : 0.0f;
    CalculFiltreRetour(feedbackPole, feedbackGain);
}

void CDiffusionSimple::CalculFiltreRetour(float pole, float gain) {
    const double p = pole;
    // Two equal real poles at p give y = g·v + 2p·y1 − p²·y2, with DC gain g/(1 − p)²; scaling g
    // by (1 − p)² makes the DC gain equal gain. For p = 0.5 and gain = 0.5, g = 0.25 × 0.5 =
    // 0.125.
    twoPole = 2.0 * p;
    poleSquared = p * p;
    gainTarget = (1.0 - 2.0 * p + p * p) * (gain < 0.99999f ? gain : 0.99999f);
}

void CDiffusionSimple::Entree(int c, float x) {
    if (!Actif()) return;
    hasData = 1;
    double* b = buffer[c];
    const int w = write[c];
    const int m = mask;
    // The new sample goes in first; each section then rewrites two older positions of the same
    // line in place, in order, so later sections see earlier ones' results.
    b[w] = x;
    const PasseTout* s = allPass[c];
    for (int k = 0; k < allPassCount; ++k) {
        // Delays never exceed mask, so the masked difference stays inside the line, wrapping back
        // past index 0.
        const int iA = (w - s[k].delayA) & m;
        const int iB = (w - s[k].delayB) & m;
        const double g = s[k].coefficient;
        const double v = b[iA];
        // One lattice step: u = b[B] − g·v goes to B and v + g·u to A; when delayA equals delayB,
        // the write to B is the one that stays.
        const double u = b[iB] - g * v;
        b[iA] = v + g * u;
        b[iB] = u;
    }
}

double CDiffusionSimple::EchRetour(int c) const {
    if (!Actif()) return 0.0;
    // Called before MiseAJourIndice, so write[c] still points at the current sample and this reads
    // feedbackRead samples behind it.
    return buffer[c][(write[c] - feedbackRead[c]) & mask];
}

void CDiffusionSimple::InsertEchRetour(int c, double v) {
    if (!Actif()) return;
    // The gain glides toward gainTarget by coef20 each sample, so a SetRetour change fades in over
    // about 20 ms instead of stepping.
    gainCurrent[c] += (gainTarget - gainCurrent[c]) * coef20;
    double y = gainCurrent[c] * v + twoPole * state[c][0] - poleSquared * state[c][1];
    Denormal::Flush(&y, 1e-15);
    state[c][1] = state[c][0];
    state[c][0] = y;
    // Added, not written over: with feedbackWrite 0, as every preset sets it, the filtered
    // feedback joins the sample just written, after its sections ran.
    buffer[c][(write[c] - feedbackWrite[c]) & mask] += y;
}

void CDiffusionSimple::MiseAJourIndice(int c) {
    if (!Actif()) return;
    write[c] = (write[c] + 1) & mask;
}

float CDiffusionSimple::Sortie(int c) const {
    if (!Actif()) return 0.0f;
    const double* b = buffer[c];
    // write[c] was already advanced, so last is the newest sample; a tap delay of 0 with gain 1
    // (the Init state) returns that sample unchanged.
    const int last = write[c] - 1;
    double sum = 0.0;
    for (int t = 0; t < tapCount; ++t) sum += tapGain[c][t] * b[(last - tapDelay[c][t]) & mask];
    return static_cast<float>(sum);
}

CDiffusionSimple::PasseTout CDiffusionSimple::RetournePasseTout(int channel, int section) const {
    // Bounded by capacity rather than allPassCount, so a slot beyond the count returns what it
    // last held.
    if (!CanalValide(channel) || section < 0 || section >= kMaxPasseTout) return PasseTout{};
    return allPass[channel][section];
}

int CDiffusionSimple::RetourneTapDelay(int channel, int tap) const {
    return CanalValide(channel) && tap >= 0 && tap < kMaxTaps ? tapDelay[channel][tap] : 0;
}

float CDiffusionSimple::RetourneTapGain(int channel, int tap) const {
    return CanalValide(channel) && tap >= 0 && tap < kMaxTaps ? tapGain[channel][tap] : 0.0f;
}

int CDiffusionSimple::RetourneRetourLecture(int channel) const {
    return CanalValide(channel) ? feedbackRead[channel] : 0;
}

// ---------------------------------------------------------------------------
// The network

namespace {

// Stage parameters of the Medium, Large and Small networks: delays in ms.
struct stPresetEtage {
    // Number of tap and section rows each channel uses, at most 3 and 8 (the array sizes); the
    // zeroed rest is never read.
    int taps;
    int sections;
    float retour[2];         // feedback read, per channel
    float tap[2][3][2];      // [channel][tap]: delay, gain
    float section[2][8][3];  // [channel][section]: first delay, second delay, coefficient
};

constexpr stPresetEtage sPresetEtages[CDiffusion::kNbrEtages] = {
    // Stage A.
    {2,
     6,
     {101.3f, 105.7f},
     {{{9.1f, 0.7f}, {81.3f, 0.1f}, {}}, {{9.3f, 0.7f}, {85.1f, 0.1f}, {}}},
     {{{0.6f, 8.3f, 0.1f},
       {1.3f, 4.1f, 0.4f},
       {5.1f, 7.3f, 0.3f},
       {16.1f, 71.1f, 0.1f},
       {19.7f, 31.5f, 0.7f},
       {41.8f, 59.5f, 0.5f},
       {},
       {}},
      {{0.7f, 8.1f, 0.1f},
       {1.1f, 4.7f, 0.4f},
       {5.5f, 7.1f, 0.3f},
       {17.1f, 71.1f, 0.3f},
       {18.7f, 30.7f, 0.7f},
       {42.3f, 59.9f, 0.5f},
       {},
       {}}}},
    // Stage B.
    {3,
     6,
     {299.1f, 305.1f},
     {{{36.1f, 0.34f}, {137.1f, 0.3f}, {192.1f, 0.28f}}, {{37.1f, 0.34f}, {137.9f, 0.3f}, {191.2f, 0.28f}}},
     {{{1.0f, 35.1f, 0.3f},
       {2.0f, 10.3f, 0.7f},
       {11.3f, 33.3f, 0.5f},
       {40.0f, 70.1f, 0.5f},
       {152.1f, 191.1f, 0.3f},
       {153.5f, 162.8f, 0.6f},
       {},
       {}},
      {{1.1f, 34.1f, 0.3f},
       {2.3f, 9.7f, 0.7f},
       {10.5f, 32.7f, 0.5f},
       {40.1f, 89.6f, 0.5f},
       {150.7f, 189.1f, 0.3f},
       {154.1f, 160.9f, 0.6f},
       {},
       {}}}},
    // Stage C.
    {3,
     8,
     {287.1f, 301.5f},
     {{{28.1f, 0.34f}, {163.7f, 0.14f}, {288.9f, 0.14f}}, {{28.1f, 0.34f}, {160.7f, 0.14f}, {295.1f, 0.14f}}},
     {{{1.0f, 9.1f, 0.3f},
       {10.1f, 22.3f, 0.3f},
       {45.1f, 132.1f, 0.5f},
       {50.3f, 112.5f, 0.25f},
       {166.9f, 286.1f, 0.5f},
       {170.1f, 246.7f, 0.25f},
       {250.7f, 280.3f, 0.25f},
       {0.7f, 26.5f, 0.1f}},
      {{1.0f, 9.1f, 0.3f},
       {10.1f, 22.3f, 0.3f},
       {46.7f, 133.3f, 0.5f},
       {50.1f, 115.1f, 0.25f},
       {167.3f, 285.3f, 0.5f},
       {170.3f, 243.2f, 0.25f},
       {250.7f, 282.5f, 0.25f},
       {0.7f, 26.4f, 0.1f}}}},
};

// Feedback weights [type][channel][into stage][from stage a, b, c]; the Test
// type and unknown types feed nothing back.
constexpr int kNbrTypes = 4;
// For example, Medium, channel 0, into stage B gives 1.0·rA + 1.0·rB + 0.05·rC; the empty rows
// mean stage C gets no feedback in Medium, and only stage A gets any in Small.
constexpr float sPoidsRetour[kNbrTypes][2][CDiffusion::kNbrEtages][CDiffusion::kNbrEtages] = {
    // 0 Test.
    {},
    // 1 Medium.
    {{{0.2f, 0.2f, 0.05f}, {1.0f, 1.0f, 0.05f}, {}}, {{0.2f, 0.195f, 0.055f}, {1.0f, 0.95f, 0.055f}, {}}},
    // 2 Large.
    {{{0.0205f, 0.1f, 0.2f}, {1.0f, 0.1f, 0.5f}, {0.45f, 1.0f, 0.5f}},
     {{0.0205f, 0.11f, 0.19f}, {1.0f, 0.11f, 0.49f}, {0.45f, 1.0f, 0.5f}}},
    // 3 Small.
    {{{1.0f, 0.1f, 0.0f}, {}, {}}, {{1.0f, 0.11f, 0.0f}, {}, {}}},
};

}  // namespace

int CDiffusion::Init(float rate, int frameLength) {
    if (!(rate > 0.0f)) rate = 44100.0f;
    sampleRate = rate;
    samplesPerMs = rate / 1000.0f;
    int echec = 0;
    // Every stage is initialised even after one fails, and each leaves itself bypassed.
    for (CDiffusionSimple* s : stage) echec |= s->Init(rate, frameLength);
    // A network with a missing stage is silent as a whole.
    if (echec != 0) Fin();
    // Set before loading, so a later SetType(kTypeLarge) returns at once instead of reloading.
    type = kTypeLarge;
    ParametrageLarge();
    return echec;
}

void CDiffusion::SetType(int t) {
    // The same type reapplies nothing; an unknown type is stored but loads no preset, and Entree
    // then feeds nothing back.
    if (t == type) return;
    type = t;
    switch (t) {
        case kTypeTest:
            ParametrageTest();
            break;
        case kTypeMedium:
            ParametrageMedium();
            break;
        case kTypeLarge:
            ParametrageLarge();
            break;
        case kTypeSmall:
            ParametrageSmall();
            break;
        default:
            break;
    }
}

// Leaves the bypasses as the last preset set them: one tap at 100 ms with gain 0.5, no sections,
// and a feedback read at 80 ms whose all-zero weights return nothing.
void CDiffusion::ParametrageTest() {
    for (CDiffusionSimple* s : stage) {
        s->ParametrageDiffusion(1, 0);
        for (int c = 0; c < 2; ++c) {
            s->ParametrageSortie(c, 0, 100.0f, 0.5f);
            s->ParametrageGains(c, 80.0f, 0.0f);
        }
    }
}

// Medium and Large load the same stages and differ only in their feedback weights.
void CDiffusion::ParametrageMedium() { ParametrageEtages(0); }
void CDiffusion::ParametrageLarge() { ParametrageEtages(0); }
// Small bypasses stage C.
void CDiffusion::ParametrageSmall() { ParametrageEtages(1); }

void CDiffusion::ParametrageEtages(int bypassC) {
    // A bypassed stage still takes the parameters below and keeps them for when it is switched
    // back on.
    stageA.SetByPass(0);
    stageB.SetByPass(0);
    stageC.SetByPass(bypassC);
    for (int k = 0; k < kNbrEtages; ++k) {
        const stPresetEtage& p = sPresetEtages[k];
        CDiffusionSimple* s = stage[k];
        // Counts come first, since the per-tap and per-section setters ignore indices beyond them.
        s->ParametrageDiffusion(p.taps, p.sections);
        for (int c = 0; c < 2; ++c) {
            for (int t = 0; t < p.taps; ++t) s->ParametrageSortie(c, t, p.tap[c][t][0], p.tap[c][t][1]);
        }
        for (int c = 0; c < 2; ++c) {
            for (int j = 0; j < p.sections; ++j) {
                s->ParametragePasseTout(c, j, p.section[c][j][0], p.section[c][j][1], p.section[c][j][2]);
            }
            s->ParametrageGains(c, p.retour[c], 0.0f);
        }
    }
}

void CDiffusion::SetRetour(float pole, float gain) {
    for (CDiffusionSimple* s : stage) s->SetRetour(pole, gain);
}

void CDiffusion::ChgtFreq(float rate) {
    if (!(rate > 0.0f)) return;
    sampleRate = rate;
    samplesPerMs = rate / 1000.0f;
    for (CDiffusionSimple* s : stage) s->ChgtFreq(rate);
}

void CDiffusion::ReStart() {
    for (CDiffusionSimple* s : stage) s->ReStart();
}

void CDiffusion::Fin() {
    for (CDiffusionSimple* s : stage) s->Fin();
}

void CDiffusion::Entree(int c, float x) {
    // A tiny input is flushed before it reaches any line.
    FlushDenormalFloat(&x);
    if (c == 0) {
        for (CDiffusionSimple* s : stage) s->EntreeFifo0(x);
    } else {
        for (CDiffusionSimple* s : stage) s->EntreeFifo1(x);
    }
    // Every stage's feedback sample is taken before any stage receives its mix, so each mix is
    // built from this sample's reads alone.
    float r[kNbrEtages];
    for (int k = 0; k < kNbrEtages; ++k) {
        // A bypassed or unallocated stage reads 0 here and so feeds nothing to any stage.
        r[k] = static_cast<float>(c == 0 ? stage[k]->GetEchRetour0() : stage[k]->GetEchRetour1());
    }
    const bool connu = type >= 0 && type < kNbrTypes;
    for (int k = 0; k < kNbrEtages; ++k) {
        float v = 0.0f;
        if (connu) {
            const float* w = sPoidsRetour[type][c][k];
            v = w[0] * r[0] + w[1] * r[1] + w[2] * r[2];
        }
        if (c == 0) {
            stage[k]->InsertEchRetour0(v);
        } else {
            stage[k]->InsertEchRetour1(v);
        }
    }
    // Indices advance only after every stage has received its feedback, so Sortie then reads the
    // completed sample.
    for (CDiffusionSimple* s : stage) {
        if (c == 0) {
            s->MiseAJourIndice0();
        } else {
            s->MiseAJourIndice1();
        }
    }
}

float CDiffusion::Sortie(int c) const {
    float sum = 0.0f;
    // A bypassed or unallocated stage adds 0.
    for (const CDiffusionSimple* s : stage) sum += c == 0 ? s->SortieDiffusion0() : s->SortieDiffusion1();
    return sum;
}
