// The simulator's diffusion send (high-passed reflections through the network,
// added back to the outputs) and the pending-change step that fades the send
// out, applies a new room or network type, and fades it back in.
#include <cmath>

#include "Communs/SimulStereo/Stereo.h"

namespace {

constexpr int kPointsTable = 11;

// Feedback pole (damping) and gain (feedback) per network size, over 0..1;
// the three sizes share one damping table.
constexpr float sTableAmortissementLarge[16] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.85f, 0.9f};
// References, not copies: the medium and small sizes read the large damping table itself.
constexpr const float (&sTableAmortissementMedium)[16] = sTableAmortissementLarge;
constexpr const float (&sTableAmortissementSmall)[16] = sTableAmortissementLarge;
constexpr float sTableRetourSmall[16] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f};
constexpr float sTableRetourMedium[16] = {0.0f, 0.01f, 0.05f, 0.07f, 0.1f, 0.15f, 0.17f, 0.2f, 0.25f, 0.3f, 0.4f};
constexpr float sTableRetourLarge[16] = {0.0f, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.6f, 0.7f};

// Below this magnitude a frame's send sum and its last output count as silent.
constexpr float kSilence = 1e-20f;
constexpr int kBlocsSilence = 11;  // silent blocks before the network is cleared

}  // namespace

void CStereo::SetHighPassDiffusion(float hz) {
    highPassFrequency = hz;
    highPassChanged = 1;
}

// Linear interpolation over n evenly spaced points. An x at or above 1 gives the last point; an x
// at or below 0, or NaN (the negated test), gives the first. Example with n = 11 and x = 0.25: p =
// 2.5, i = 2, f = 0.5, so the result is the mean of table[2] and table[3], which is 0.225 for the
// large feedback table.
float CStereo::ParamVersTable(float x, const float* table, int n) {
    if (table == nullptr || n < 1) return 0.0f;
    if (x >= 1.0f) return table[n - 1];
    if (!(x > 0.0f)) return table[0];
    const float p = static_cast<float>(n - 1) * x;
    const int i = static_cast<int>(p);
    if (i >= n - 1) return table[n - 1];
    const float f = p - static_cast<float>(i);
    return (1.0f - f) * table[i] + f * table[i + 1];
}

// Keeps the raw 0..1 settings so that a type change can map them again, then picks the tables for
// the current type. Any type other than medium or large uses the small tables. Only the targets
// move here; DebutDiffusion glides the current values toward them.
void CStereo::SetDiffusion(float damping, float feedback) {
    diffusionDamping = damping;
    diffusionFeedback = feedback;
    const float* amortissement = sTableAmortissementSmall;
    const float* retour = sTableRetourSmall;
    if (diffusionType == CDiffusion::kTypeMedium) {
        amortissement = sTableAmortissementMedium;
        retour = sTableRetourMedium;
    } else if (diffusionType == CDiffusion::kTypeLarge) {
        amortissement = sTableAmortissementLarge;
        retour = sTableRetourLarge;
    }
    poleTarget = ParamVersTable(damping, amortissement, kPointsTable);
    feedbackTarget = ParamVersTable(feedback, retour, kPointsTable);
    diffusionChanged = 1;
}

void CStereo::SetTypeDiffusion(int type) {
    diffusionType = type;
    diffusion.SetType(type);
    SetDiffusion(diffusionDamping, diffusionFeedback);
}

// Asking for the type already in use starts no fade. Otherwise the fade-out begins, and the type
// is applied at its silent point in TraitementGlueModif.
void CStereo::SetTypeDiffusionPending(int type) {
    if (type == diffusionType) return;
    pendingDiffusionTypeValue = type;
    glueState = 1;
    pendingDiffusionType = 1;
}

void CStereo::SetRoomPending(int type, float soundSpeed, int search, float fixedDelay, int polar) {
    pendingRoomType = type;
    pendingSoundSpeed = soundSpeed;
    pendingSearchMinDelay = search;
    pendingFixedMinDelay = fixedDelay;
    pendingPolarMode = polar;
    glueState = 1;
    pendingRoom = 1;
}

// No fade here: the size glides toward this value on each TraitementGlueModif call.
void CStereo::SetStudioSizePending(float s) {
    pendingStudio = s;
    pendingStudioSize = 1;
}

// Called once a frame. glueState runs 1 (fade-out), 2 (apply pending changes at zero send), 3
// (fade-in), then 0 (idle at full send). sendGain takes glueGain before each step, so a change
// lands while the send is silent.
void CStereo::TraitementGlueModif() {
    if (pendingStudioSize != 0) {
        // Each call closes a coef60 fraction of the gap and snaps once within 0.01, marking the
        // attenuation figure for refresh. The room is rebuilt at every intermediate size.
        studioGlide -= (studioGlide - pendingStudio) * coef60;
        if (std::fabs(studioGlide - pendingStudio) < 0.01f) {
            pendingStudioSize = 0;
            studioGlide = pendingStudio;
            attenuationDirty = 1;
        }
        SetStudioSize(studioGlide);
    }
    switch (glueState) {
        case 0:
            sendGain = 1.0f;
            return;
        case 1:
            sendGain = glueGain;
            glueGain -= glueGain * glueCoef;
            if (glueGain < 0.001f) {
                glueGain = 0.0f;
                glueState = 2;
            }
            return;
        case 2:
            sendGain = glueGain;
            // When both a room and a type are pending, the type's coef60 fade-in rate replaces the
            // room's coef30.
            if (pendingRoom != 0) {
                SetRoom(pendingRoomType, pendingSoundSpeed, pendingSearchMinDelay, pendingFixedMinDelay,
                        pendingPolarMode);
                glueCoef = coef30;
                pendingRoom = 0;
                attenuationDirty = 1;
            }
            if (pendingDiffusionType != 0) {
                SetTypeDiffusion(pendingDiffusionTypeValue);
                diffusion.ReStart();
                glueCoef = coef60;
                pendingDiffusionType = 0;
            }
            glueState = 3;
            // break, not return: the first fade-in step is taken in this same call.
            break;
        case 3:
            sendGain = glueGain;
            break;
        default:
            return;
    }
    // Fading in.
    glueGain -= (glueGain - 1.0f) * glueCoef;
    if (glueGain > 0.99f) {
        glueGain = 1.0f;
        glueState = 0;
    }
}

void CStereo::HighPass(float* gain, float* minusGain, float* minusPole) const {
    if (gain != nullptr) *gain = highPassGain;
    if (minusGain != nullptr) *minusGain = highPassMinusGain;
    if (minusPole != nullptr) *minusPole = highPassMinusPole;
}

namespace {

// First-order high-pass applied to the buffer in place. The last input and output persist in the
// caller's state, so consecutive parts of a frame filter as one run.
void PasseHaut(float* buffer, int n, double g, double p, double* lastIn, double* lastOut) {
    double in = *lastIn, out = *lastOut;
    for (int j = 0; j < n; ++j) {
        const double x = buffer[j];
        double y = g * (x - in) + p * out;
        CStereo::FlushDenormalDouble(&y);
        in = x;
        out = y;
        buffer[j] = static_cast<float>(y);
    }
    *lastIn = in;
    *lastOut = out;
}

}  // namespace

// When bypassed, the network is cleared and the send buffers and work outputs are left untouched.
void CStereo::TraitementDiffusion(float* sendL, float* sendR, float* workL, float* workR, int n) {
    if (bypass != 0) {
        diffusion.ReStart();
        return;
    }
    DebutDiffusion();
    BoucleDiffusion(sendL, sendR, workL, workR, n);
    FinDiffusion();
}

void CStereo::DebutDiffusion() {
    if (highPassChanged != 0) {
        highPassChanged = 0;
        // Example at 80 Hz and 44100 Hz: w ≈ -0.9943, p ≈ 0.9886, g ≈ 0.9888. The pole and gain
        // are stored negated; BoucleDiffusion negates the pole back.
        const double w = highPassFrequency * 3.14159265358979 * samplePeriod - 1.0;
        const double p = w * w;
        const double g = 1.0 / (2.0 - p);
        highPassGain = static_cast<float>(g);
        highPassMinusGain = static_cast<float>(-g);
        highPassMinusPole = static_cast<float>(-p);
    }
    if (diffusionChanged != 0) {
        // Each value snaps once within 0.01 of its target, otherwise it closes a coef60 fraction
        // of its gap. The change flag clears only when both values snap in the same frame.
        int settled = 0;
        if (std::fabs(feedbackCurrent - feedbackTarget) < 0.01f) {
            feedbackCurrent = feedbackTarget;
            settled = 1;
        }
        if (std::fabs(poleCurrent - poleTarget) < 0.01f) {
            poleCurrent = poleTarget;
        } else {
            settled = 0;
        }
        feedbackCurrent += (feedbackTarget - feedbackCurrent) * coef60;
        poleCurrent += (poleTarget - poleCurrent) * coef60;
        if (settled != 0) diffusionChanged = 0;
    }
    // Sent every frame, settled or not. The silence sums restart here and accumulate over the
    // frame's parts.
    diffusion.SetRetour(poleCurrent, feedbackCurrent);
    sommeDiffusion = 0.0;
    sortieDiffusion = 0.0f;
}

void CStereo::BoucleDiffusion(float* sendL, float* sendR, float* workL, float* workR, int n) {
    if (n < 0) n = 0;
    // y = g·(x - last input) + p·(last output)
    const double g = highPassGain, p = -static_cast<double>(highPassMinusPole);
    // The caller's send buffers are overwritten with their high-passed form.
    if (sendL != nullptr) PasseHaut(sendL, n, g, p, &highPassInL, &highPassOutL);
    if (sendR != nullptr) PasseHaut(sendR, n, g, p, &highPassInR, &highPassOutR);
    // An absent send buffer reads as silence.
    const float G = sendGain, niveau = diffusionLevel;
    double somme = sommeDiffusion;
    float yL = 0.0f, yR = 0.0f;
    // Left and right alternate sample by sample, so cutting the frame into parts feeds the network
    // in the same order. sendGain scales both what enters the network and what leaves it.
    for (int j = 0; j < n; ++j) {
        const float xL = sendL != nullptr ? sendL[j] * G : 0.0f;
        somme += xL;
        diffusion.EntreeFifo0(xL);
        yL = diffusion.SortieDiffusion0() * G;
        if (workL != nullptr) workL[j] += niveau * yL;
        const float xR = sendR != nullptr ? sendR[j] * G : 0.0f;
        somme += xR;
        diffusion.EntreeFifo1(xR);
        yR = diffusion.SortieDiffusion1() * G;
        if (workR != nullptr) workR[j] += niveau * yR;
    }
    sommeDiffusion = somme;
    // A part of zero samples keeps the previous output reading.
    if (n > 0) sortieDiffusion = yL + yR;
}

void CStereo::FinDiffusion() {
    // Silence: a send that stays silent clears the network once.
    if (std::fabs(sommeDiffusion) > kSilence) silenceCount = 0;
    if (std::fabs(sortieDiffusion) >= kSilence) {
        silenceCount = 0;
    } else {
        // The count climbs to one past kBlocsSilence and stays there. A silent stretch therefore
        // clears the network once, on its eleventh silent frame.
        if (silenceCount <= kBlocsSilence) ++silenceCount;
        if (silenceCount == kBlocsSilence) diffusion.ReStart();
    }
}
