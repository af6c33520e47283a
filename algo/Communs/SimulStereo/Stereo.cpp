// The simulator's life cycle, setters, per-frame smoothing and per-sample
// rendering of the taps.
#include "Communs/SimulStereo/Stereo.h"

#include "Communs/EtatSain.h"
#include "Communs/GestionFifo/Deux.h"

#include <cmath>
#include <new>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDemiPi = 1.5707964f;
constexpr float kProche = 0.001f;  // a difference below this is near: the value jumps
constexpr float kLoin = 3.0f;      // above this it is far: the slow glide
constexpr float kEcartVitesse = 3.0f;

float Abs(float v) { return v < 0.0f ? -v : v; }

// A tap's glide that took a bad target (a microphone or a source placed at no number)
// would stay there for good: the tap takes its target at once instead.
bool TapCasse(double gain, double delai) { return !EtatSain::Sain(gain) || !EtatSain::Sain(delai); }

// The delay a tap glides toward: its path's, shortened by the nearest direct path's.
double DelaiVise(const CStereo::Reflexion& r, float md) {
    const float d = r.delayMs - md;
    return d > 0.0f ? d : 0.0f;
}

// Within -7..7; a value that is not a number goes to the centre.
float DansLePlan(float v) {
    if (v != v) return 0.0f;
    return v < -CStereo::kLimitePlan ? -CStereo::kLimitePlan : (v > CStereo::kLimitePlan ? CStereo::kLimitePlan : v);
}

}  // namespace

CStereo::~CStereo() { Fin(); }

// ---------------------------------------------------------------------------
// Life cycle

float CStereo::Coefficient(float tMs, float n) const {
    return static_cast<float>(1.0 - std::exp(-static_cast<double>(n) / (static_cast<double>(tMs) * samplesPerMs)));
}

void CStereo::CalculCoefficients() {
    // What is owed glides with the coefficients it was owed under.
    Paie();
    const float trame = static_cast<float>(frameLength);
    coef100 = Coefficient(100.0f, 1.0f);
    coef80 = Coefficient(80.0f, trame);
    coef200 = Coefficient(200.0f, trame);
    coef1 = Coefficient(1.0f, trame);
    coef300 = Coefficient(300.0f, 1.0f);
    puissance100[0] = puissance300[0] = 1.0;
    for (int j = 1; j <= kBloc; ++j) {
        puissance100[j] = puissance100[j - 1] * (1.0 - static_cast<double>(coef100));
        puissance300[j] = puissance300[j - 1] * (1.0 - static_cast<double>(coef300));
    }
    reste100Trame = std::pow(1.0 - static_cast<double>(coef100), frameLength);
    reste300Trame = std::pow(1.0 - static_cast<double>(coef300), frameLength);
    coef60 = Coefficient(60.0f, trame);
    coef30 = Coefficient(30.0f, trame);
}

void CStereo::LiberationImages() {
    for (PointImage*& p : images) {
        delete[] p;
        p = nullptr;
    }
}

int CStereo::Init(float rate, int trame) {
    // The lines and the diffusion keep the buffers they hold, cleared.
    initialised = 0;
    LiberationImages();
    if (!(rate > 0.0f)) rate = 44100.0f;
    if (trame < 1) trame = 1;
    silenceCount = 0;
    sampleRate = rate;
    samplesPerMs = rate / 1000.0f;
    samplePeriod = 1.0 / rate;
    frameLength = trame;

    int echec = 0;
    for (CGestionFifo& f : fifo) {
        f.Init(rate, kFifoMs);
        f.SetTypeInterp(CGestionFifo::kInterpSplineInverse);
        if (f.Capacite() == 0) echec = 1;
    }
    constexpr int kTailles[kMaxOrdre + 1] = {kMaxMurs, kMaxMurs * kMaxMurs, kMaxMurs * kMaxMurs * kMaxMurs};
    for (int p = 0; p <= kMaxOrdre && echec == 0; ++p) {
        images[p] = new (std::nothrow) PointImage[kTailles[p]]();
        if (images[p] == nullptr) echec = 1;
    }
    if (echec == 0 && diffusion.Init(rate, trame) != 0) echec = 1;
    if (echec != 0) {
        Fin();
        return 1;
    }
    initialised = 1;
    InitialisationCoefficients();

    // Diffusion send.
    diffusionLevel = 0.5f;
    highPassChanged = 1;
    highPassFrequency = 80.0f;
    highPassGain = 1.0f;
    highPassMinusGain = 0.0f;
    highPassMinusPole = 0.0f;
    highPassOutL = highPassOutR = highPassInL = highPassInR = 0.0;
    // Pending changes: idle, the send at full gain so that the first change fades it out.
    glueState = 0;
    glueGain = 1.0f;
    sendGain = 1.0f;
    pendingDiffusionType = pendingRoom = pendingStudioSize = 0;
    diffusionDamping = diffusionFeedback = 0.1f;
    poleTarget = poleCurrent = feedbackTarget = feedbackCurrent = 0.1f;
    diffusionChanged = 0;
    diffusionType = diffusion.RetourneType();
    attenuationCount = 10;
    attenuation = 1.0f;
    return 0;
}

void CStereo::InitialisationCoefficients() {
    bypass = 0;
    bypassDiffusion = 1;
    modified = 1;
    moving = 1;
    CalculCoefficients();
    glueCoef = coef60;
    levelA = levelACurrent = levelB = levelBCurrent = levelLast = levelLastCurrent = 1.0f;
    normalise = 1;
    searchMinDelay = 1;
    fixedMinDelay = 0.0f;
    polarMode = 0;
    minDelay = 0.0f;
    normGain = 1.0f;
    // Every glide starts afresh below: nothing is owed.
    dusEchantillons = 0;
    prisesAuRepos = 0;
    for (int i = 0; i < kNbrSources; ++i) {
        active[i] = 0;
        panMode[i] = 0;
        pan[i] = panTarget[i] = 0.5f;
        resetSmoothing[i] = 1;
        positionChanged[i] = 0;
        for (int m = 0; m < kNbrMicros; ++m) {
            tapCount[m][i] = 0;
            tapsAJour[m][i] = 0;
            for (int t = 0; t < kMaxTaps; ++t) {
                taps[m][i][t] = Reflexion{0.0f, 0, 0.0f, 0};
                tapGain[m][i][t] = 0.0;
                tapDelay[m][i][t] = 0.0;
            }
        }
        sourceCurrent[i] = sourceTarget[i] = Coord{0.0f, 1.0f, 1.0f, kDemiPi};
    }
    InitialisationSalles();
    roomType = 3;
    SalleCourante();
    roomType = 0;
    reflectionOrder = kMaxOrdre;
    soundSpeedCurrent = soundSpeedTarget = 330.0f;
    microAngle[0][0] = microAngle[0][1] = kPi;
    microAngle[1][0] = microAngle[1][1] = 0.0f;
    micro[0][0] = micro[0][1] = Coord{-0.5f, 0.0f, 0.0f, 0.0f};
    micro[1][0] = micro[1][1] = Coord{0.5f, 0.0f, 0.0f, 0.0f};
    pendingStudio = studioGlide = 0.0f;
    CalculPosition();
}

void CStereo::ChgtFreq(float rate) {
    if (!(rate > 0.0f)) return;
    sampleRate = rate;
    samplesPerMs = rate / 1000.0f;
    samplePeriod = 1.0 / rate;
    for (CGestionFifo& f : fifo) f.ChgtFreq(rate);
    CalculCoefficients();
    glueCoef = coef60;
    CalculPosition();
    diffusion.ChgtFreq(rate);
}

void CStereo::ReStart() {
    highPassOutL = highPassOutR = highPassInL = highPassInR = 0.0;
    diffusion.ReStart();
}

void CStereo::Efface() {
    ReStart();
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] != 0) fifo[i].ReInitFifo();
    }
}

void CStereo::Fin() {
    initialised = 0;
    for (CGestionFifo& f : fifo) f.Fin();
    LiberationImages();
    diffusion.Fin();
}

// ---------------------------------------------------------------------------
// Setters

void CStereo::SetLeveldB(float a, float b, int norm) {
    levelA = static_cast<float>(std::pow(10.0, a / 20.0));
    levelB = static_cast<float>(std::pow(10.0, b / 20.0));
    normalise = norm;
    modified = 1;
}

void CStereo::SetLevelLastdB(float c) {
    levelLast = static_cast<float>(std::pow(10.0, c / 20.0));
    modified = 1;
}

void CStereo::ActivationSource(int source, int on) {
    if (!SourceValide(source)) return;
    const int avant = active[source];
    if (avant != on) CiblesBougent();
    active[source] = on;
    // A source coming back may have missed room or sound-speed changes while it
    // was off: its taps are brought up to date, and the smoothing looks again.
    if (avant == 0 && on != 0 && initialised != 0) {
        if (panMode[source] == 0) CalculPointsImage(source);
        modified = 1;
    }
}

void CStereo::ActivationSourcePr(int code) {
    if (code >= 5 && code <= 12) {
        ActivationSource(code - 5, 1);
    } else if (code >= 13 && code <= 20) {
        ActivationSource(code - 13, 0);
    }
}

void CStereo::EloigneDesMicros(int i) {
    Coord& t = sourceTarget[i];
    const Coord& c = sourceCurrent[i];
    for (int m = 0; m < kNbrMicros; ++m) {
        const float mx = micro[m][1].x, my = micro[m][1].y;
        if (Abs(t.x - mx) < kEcartSourceMicro && Abs(t.y - my) < kEcartSourceMicro) {
            t.x = c.x > mx ? mx + kEcartSourceMicro : mx - kEcartSourceMicro;
            t.y = c.y > my ? my + kEcartSourceMicro : my - kEcartSourceMicro;
        }
    }
}

void CStereo::PlaceCible(int i) {
    Coord& t = sourceTarget[i];
    const float x = t.x, y = t.y;
    t.x = DansLePlan(t.x);
    t.y = DansLePlan(t.y);
    EloigneDesMicros(i);
    // A polar glide runs on radius and angle: a moved point carries its polar
    // form along, so the glide ends where the point was put.
    if (t.x != x || t.y != y) {
        t.radius = std::sqrt(t.x * t.x + t.y * t.y);
        t.angle = std::atan2(t.y, t.x);
    }
}

void CStereo::SetPositionSourcePolaire(float r, float angle, int i) {
    if (!SourceValide(i)) return;
    modified = 1;
    positionChanged[i] = 1;
    Coord& t = sourceTarget[i];
    t.radius = kLimitePlan * r;
    t.angle = angle;
    t.x = std::cos(angle) * t.radius;
    t.y = std::sin(angle) * t.radius;
    PlaceCible(i);
}

void CStereo::SetPositionSource(float px, float py, int i) {
    if (!SourceValide(i)) return;
    modified = 1;
    positionChanged[i] = 1;
    sourceTarget[i] = Coord{14.0f * px - kLimitePlan, 14.0f * py - kLimitePlan, 0.0f, 0.0f};
    PlaceCible(i);
}

void CStereo::SetPositionMicro(float x0, float y0, float x1, float y1, float e) {
    attenuationDirty = 1;
    attenuationArmed = 0;
    modified = 1;
    const float xs[kNbrMicros] = {x0, x1};
    const float ys[kNbrMicros] = {y0, y1};
    for (int m = 0; m < kNbrMicros; ++m) {
        micro[m][1] =
            Coord{DansLePlan(14.0f * xs[m] - kLimitePlan), DansLePlan(14.0f * ys[m] - kLimitePlan), 0.0f, 0.0f};
    }
    microAngle[0][1] = kDemiPi + e / 2.0f;
    microAngle[1][1] = kDemiPi - e / 2.0f;
    for (int i = 0; i < kNbrSources; ++i) PlaceCible(i);
}

void CStereo::SetPanPot(int mode, float p, int i) {
    if (!SourceValide(i)) return;
    CiblesBougent();
    panTarget[i] = p;
    panMode[i] = mode;
    positionChanged[i] = 1;
}

// ---------------------------------------------------------------------------
// Smoothing

void CStereo::GlisseCoord(float* cx, float* cy, float tx, float ty) const {
    const float dx = tx - *cx, dy = ty - *cy;
    if (Abs(dx) < kProche || Abs(dy) < kProche) {
        *cx = tx;
        *cy = ty;
    } else {
        const float k = (Abs(dx) > kLoin || Abs(dy) > kLoin) ? coef200 : coef1;
        *cx += dx * k;
        *cy += dy * k;
    }
}

void CStereo::CalculPosition() {
    if (initialised == 0) return;
    // Sources.
    bool unePlacee = false;
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] == 0 || panMode[i] != 0) continue;
        unePlacee = true;
        Coord& c = sourceCurrent[i];
        const Coord& t = sourceTarget[i];
        if (polarMode == 0) {
            GlisseCoord(&c.x, &c.y, t.x, t.y);
        } else {
            GlisseCoord(&c.radius, &c.angle, t.radius, t.angle);
            if (c.radius == t.radius && c.angle == t.angle) {
                c.x = t.x;
                c.y = t.y;
            } else {
                c.x = std::cos(c.angle) * c.radius;
                c.y = std::sin(c.angle) * c.radius;
            }
        }
    }
    if (!unePlacee) return;
    CiblesBougent();
    // Microphones and their angles.
    for (int m = 0; m < kNbrMicros; ++m) {
        GlisseCoord(&micro[m][0].x, &micro[m][0].y, micro[m][1].x, micro[m][1].y);
        const float d = microAngle[m][1] - microAngle[m][0];
        if (Abs(d) > kProche) {
            microAngle[m][0] += d * coef80;
        } else {
            microAngle[m][0] = microAngle[m][1];
        }
    }
    // Sound speed.
    const float d = soundSpeedTarget - soundSpeedCurrent;
    if (Abs(d) > kEcartVitesse) {
        soundSpeedCurrent += d * coef80;
    } else {
        soundSpeedCurrent = soundSpeedTarget;
    }
    if (attenuationArmed == 0) {
        if (soundSpeedCurrent == soundSpeedTarget) attenuationDirty = 1;
        attenuationArmed = 1;
    }
    // Room and taps.
    SalleCourante();
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] != 0 && panMode[i] == 0) CalculPointsImage(i);
    }
    // Minimum delay and normalisation.
    if (searchMinDelay == 0) {
        normGain = 1.0f;
        minDelay = fixedMinDelay;
        return;
    }
    float best[kNbrMicros] = {200.0f, 200.0f};
    float found[kNbrMicros] = {400.0f, 400.0f};
    float g[kNbrMicros] = {1.0f, 1.0f};
    float foundGain[kNbrMicros] = {1.0f, 1.0f};
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] == 0 || panMode[i] != 0) continue;
        for (int m = 0; m < kNbrMicros; ++m) {
            for (int t = 0; t < tapCount[m][i]; ++t) {
                if (taps[m][i][t].gain > 0.0f) {
                    found[m] = taps[m][i][t].delayMs;
                    foundGain[m] = taps[m][i][t].gain;
                    break;
                }
            }
            if (best[m] > found[m]) {
                best[m] = found[m];
                g[m] = foundGain[m];
            }
        }
    }
    const int m = best[0] > best[1] ? 1 : 0;
    minDelay = best[m];
    normGain = 1.0f / g[m];
    if (normalise == 0 || fixedMinDelay > minDelay) normGain = 1.0f;
}

void CStereo::LissagePosition() {
    if (moving == 0 && modified == 0) return;
    moving = modified = 0;
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] == 0 || panMode[i] != 0) continue;
        if (sourceCurrent[i].x != sourceTarget[i].x || sourceCurrent[i].y != sourceTarget[i].y) moving = 1;
    }
    for (int m = 0; m < kNbrMicros; ++m) {
        if (micro[m][0].x != micro[m][1].x || micro[m][0].y != micro[m][1].y) moving = 1;
        if (microAngle[m][0] != microAngle[m][1]) moving = 1;
    }
    if (soundSpeedCurrent != soundSpeedTarget) moving = 1;
    if (moving != 0) CalculPosition();
    float* courants[3] = {&levelACurrent, &levelBCurrent, &levelLastCurrent};
    const float cibles[3] = {levelA, levelB, levelLast};
    for (int k = 0; k < 3; ++k) {
        if (Abs(*courants[k] - cibles[k]) > kProche) moving = 1;
    }
    for (int k = 0; k < 3; ++k) *courants[k] += (cibles[k] - *courants[k]) * coef200;
    if (moving == 0) {
        for (int k = 0; k < 3; ++k) *courants[k] = cibles[k];
    }
}

// ---------------------------------------------------------------------------
// Audio

void CStereo::Traitement(float** inputs, float* outL, float* outR, float* workL, float* workR, float* sendL,
                         float* sendR, int n) {
    DebutTrame(inputs);
    Morceau(inputs, outL, outR, workL, workR, sendL, sendR, n);
    FinTrame();
}

void CStereo::DebutTrame(float* const* inputs) {
    if (initialised == 0 || bypass != 0) return;
    TraitementGlueModif();
    LissagePosition();
    // A source with no input this frame starts its taps afresh when one comes back,
    // and takes a new place at once.
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] != 0 && inputs != nullptr && inputs[i] != nullptr) continue;
        if (active[i] != 0) {
            CiblesBougent();
            resetSmoothing[i] = 1;
        }
        if (positionChanged[i] != 0) {
            CiblesBougent();
            positionChanged[i] = 0;
            pan[i] = panTarget[i];
            sourceCurrent[i] = sourceTarget[i];
            CalculPointsImage(i);
        }
    }
    if (bypassDiffusion == 0) DebutDiffusion();
}

void CStereo::Morceau(float* const* inputs, float* outL, float* outR, float* workL, float* workR, float* sendL,
                      float* sendR, int n) {
    if (n < 0) n = 0;
    const bool pret = initialised != 0 && outL != nullptr && workL != nullptr && sendL != nullptr;
    if (!pret || bypass != 0) {
        for (int j = 0; j < n; ++j) {
            if (outL != nullptr) outL[j] = 0.0f;
            if (outR != nullptr) outR[j] = 0.0f;
        }
        if (!pret || inputs == nullptr) return;
        // Bypass: the plain sum of the active inputs on each output (on the one
        // output when there is no right one).
        for (int i = 0; i < kNbrSources; ++i) {
            // A caller passes entries for its active sources only: no other is read.
            if (active[i] == 0) continue;
            const float* in = inputs[i];
            if (in == nullptr) continue;
            for (int j = 0; j < n; ++j) {
                outL[j] += in[j];
                if (outR != nullptr) outR[j] += in[j];
            }
        }
        return;
    }
    CiblesBougent();
    // The right-hand side runs only with all three of its buffers.
    const bool droite = outR != nullptr && workR != nullptr && sendR != nullptr;
    float* wR = droite ? workR : nullptr;
    float* sR = droite ? sendR : nullptr;
    for (int j = 0; j < n; ++j) {
        workL[j] = 0.0f;
        sendL[j] = 0.0f;
        if (droite) workR[j] = sendR[j] = 0.0f;
    }
    for (int i = 0; i < kNbrSources; ++i) {
        const float* in = active[i] != 0 && inputs != nullptr ? inputs[i] : nullptr;
        if (in == nullptr) continue;
        if (panMode[i] != 0) {
            for (int j = 0; j < n; ++j) {
                TraiteStereoSource(in + j, i, workL + j, droite ? wR + j : nullptr, sendL + j,
                                   droite ? sR + j : nullptr);
            }
        } else {
            TraiteSourceBloc(in, i, workL, wR, sendL, sR, n);
        }
        resetSmoothing[i] = 0;
    }
    if (bypassDiffusion == 0) BoucleDiffusion(sendL, sR, workL, wR, n);
    for (int j = 0; j < n; ++j) outL[j] = workL[j];
    if (droite) {
        for (int j = 0; j < n; ++j) outR[j] = workR[j];
    } else if (outR != nullptr) {
        for (int j = 0; j < n; ++j) outR[j] = 0.0f;
    }
}

void CStereo::FinTrame() {
    if (initialised == 0 || bypass != 0 || bypassDiffusion != 0) return;
    FinDiffusion();
}

void CStereo::TrameMuette(float* const* inputs, int n, int micros) {
    if (initialised == 0 || bypass != 0 || n < 1) return;
    DebutTrame(inputs);
    if (prisesAuRepos != 0) return;
    // The frame's glides are owed, with those of the sleeping frames before it, while the
    // same sources glide toward the same places: they are stepped at once when something
    // moves a target or reads them. A source whose taps start afresh steps now.
    if (micros > kNbrMicros) micros = kNbrMicros;
    unsigned sources = 0;
    bool afresh = false;
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] == 0 || inputs == nullptr || inputs[i] == nullptr) continue;
        sources |= 1u << i;
        afresh = afresh || resetSmoothing[i] != 0;
    }
    const bool memes = dusEchantillons == 0 || (sources == dusSources && micros == dusMicros);
    if (afresh || !memes || dusEchantillons > kDusMax - n) {
        GlissePrises(inputs, n, micros);
        return;
    }
    dusSources = sources;
    dusMicros = micros;
    dusEchantillons += n;
}

void CStereo::CiblesBougent() {
    Paie();
    prisesAuRepos = 0;
}

void CStereo::Paie() {
    if (dusEchantillons == 0) return;
    const int n = dusEchantillons;
    dusEchantillons = 0;
    // The sources are told apart by their entries being given, never read.
    float marque = 0.0f;
    float* entrees[kNbrSources] = {};
    for (int i = 0; i < kNbrSources; ++i) entrees[i] = (dusSources >> i) & 1u ? &marque : nullptr;
    PasPrises(entrees, n, dusMicros);
}

void CStereo::GlissePrises(float* const* inputs, int n, int micros) {
    Paie();
    PasPrises(inputs, n, micros);
}

void CStereo::PasPrises(float* const* inputs, int n, int micros) {
    if (initialised == 0 || bypass != 0 || n < 1 || prisesAuRepos != 0) return;
    const double r100 = n == frameLength ? reste100Trame : std::pow(1.0 - static_cast<double>(coef100), n);
    const double r300 = n == frameLength ? reste300Trame : std::pow(1.0 - static_cast<double>(coef300), n);
    const double ng = normGain;
    // The gain's and the delay's steps (coef100, coef300) and what is left of their distances
    // after the n samples; below the floor the delay is 0 (the gain has none).
    const deux::Deux coefs = {coef100, coef300}, restes = {r100, r300};
    const deux::Deux plancher = {-HUGE_VAL, 1e-20}, zero = {0.0, 0.0};
    const float md = minDelay;
    if (micros > kNbrMicros) micros = kNbrMicros;
    // Whether a glide still moves: once none does, the next frames have nothing to step
    // until a target moves (CalculPosition, a pan, a source switched, a tap restarted).
    bool bouge = false;
    for (int i = 0; i < kNbrSources; ++i) {
        if (active[i] == 0 || inputs == nullptr || inputs[i] == nullptr) continue;
        const bool reset = resetSmoothing[i] != 0;
        resetSmoothing[i] = 0;
        if (panMode[i] != 0) {
            const float t = panTarget[i];
            float p = pan[i];
            if (Abs(t - p) >= kProche) p = static_cast<float>(t + (p - t) * r100);
            if (Abs(t - p) < kProche) p = t;
            pan[i] = p;
            bouge = bouge || p != t;
            continue;
        }
        for (int m = 0; m < micros; ++m) {
            const Reflexion* t = taps[m][i];
            double* gains = tapGain[m][i];
            double* delais = tapDelay[m][i];
            for (int k = 0; k < tapCount[m][i]; ++k) {
                const double G = ng * t[k].gain;
                double g = gains[k];
                if (G > 0.0) {
                    const double D = DelaiVise(t[k], md);
                    double d = delais[k];
                    if (reset || TapCasse(g, d)) {
                        g = G;
                        d = D;
                    } else {
                        // As a Morceau's steps: a step too small to change the value ends the
                        // glide. The gain and the delay side by side, each in its lane.
                        const deux::Deux cible = {G, D};
                        deux::Deux v = {g, d};
                        v = v + (cible - v) * coefs != v ? cible + (v - cible) * restes : v;
                        v = v + (cible - v) * coefs == v ? cible : v;
                        v = v < plancher ? zero : v;  // the delay 0 below 1e-20
                        g = v[0];
                        d = v[1];
                    }
                    gains[k] = g;
                    delais[k] = d;
                    bouge = bouge || g != G || d != D;
                } else if (g > 0.0) {
                    g = reset ? G : G + (g - G) * r100;
                    FlushDenormalDouble(&g);
                    gains[k] = g;
                    bouge = bouge || g > 0.0;
                }
            }
        }
    }
    prisesAuRepos = bouge ? 0 : 1;
}

void CStereo::TraiteStereoSource(const float* in, int i, float* workL, float* workR, float* sendL, float* sendR) {
    if (in == nullptr || !SourceValide(i) || workL == nullptr || sendL == nullptr) return;
    float x = *in;
    if (panMode[i] != 0) {
        float p = pan[i];
        const float t = panTarget[i];
        if (Abs(t - p) < kProche) {
            p = t;
        } else {
            p += (t - p) * coef100;
        }
        pan[i] = p;
        *workL += x * (1.0f - p) * 1.5f;
        if (workR != nullptr) *workR += x * p * 1.5f;
        return;
    }
    FlushDenormalFloat(&x);
    fifo[i].EntreeFifo(EtatSain::Garde(x));
    TraiteMicro(0, i, workL, sendL);
    if (workR != nullptr && sendR != nullptr) TraiteMicro(1, i, workR, sendR);
}

void CStereo::TraiteMicro(int m, int i, float* work, float* send) {
    double acc[kMaxOrdre + 1] = {};
    const int count = tapCount[m][i];
    const Reflexion* t = taps[m][i];
    double* gains = tapGain[m][i];
    double* delais = tapDelay[m][i];
    const bool reset = resetSmoothing[i] != 0;
    const double ng = normGain, k100 = coef100, k300 = coef300;
    const float md = minDelay;
    CGestionFifo& f = fifo[i];
    for (int k = 0; k < count; ++k) {
        const double G = ng * t[k].gain;
        double g = gains[k];
        if (G > 0.0) {
            const double D = DelaiVise(t[k], md);
            double d = delais[k];
            if (reset || TapCasse(g, d)) {
                g = G;
                d = D;
            } else {
                // A step too small to change the value ends the glide on its target.
                const double gn = g + (G - g) * k100;
                g = gn == g ? G : gn;
                const double dn = d + (D - d) * k300;
                d = dn == d ? D : dn;
                if (d < 1e-20) d = 0.0;
            }
            gains[k] = g;
            delais[k] = d;
        } else if (g > 0.0) {
            // A tap fading out keeps its delay.
            if (reset) {
                g = G;
            } else {
                g += (G - g) * k100;
                FlushDenormalDouble(&g);
            }
            gains[k] = g;
        } else {
            continue;
        }
        acc[t[k].order] += g * f.SortieFifoSplineInverse(static_cast<float>(delais[k]));
    }
    double reflexions = 0.0;
    for (int o = 1; o <= reflectionOrder; ++o) reflexions += acc[o];
    *send += static_cast<float>(levelLastCurrent * reflexions);
    *work += static_cast<float>(levelBCurrent * levelACurrent * (reflexions + acc[0]));
}

double CStereo::RetardMaxBloc(int i, int micros) const {
    const double ng = normGain;
    const float md = minDelay;
    double plusLong = 0.0;
    for (int m = 0; m < micros; ++m) {
        const Reflexion* t = taps[m][i];
        for (int k = 0; k < tapCount[m][i]; ++k) {
            // A glide moves the delay from where it is toward its target, never beyond.
            double d = tapDelay[m][i][k];
            if (ng * t[k].gain > 0.0) {
                const double D = DelaiVise(t[k], md);
                if (D > d) d = D;
            } else if (!(tapGain[m][i][k] > 0.0)) {
                continue;
            }
            if (d > plusLong) plusLong = d;
        }
    }
    return plusLong;
}

void CStereo::TraiteSourceBloc(const float* in, int i, float* workL, float* workR, float* sendL, float* sendR, int n) {
    const bool droite = workR != nullptr && sendR != nullptr;
    CGestionFifo& f = fifo[i];
    // Reads after a block of writes need the block's oldest sample's taps still
    // in the line: a very long delay shortens the blocks (down to one sample).
    int lisible = f.BlocLisible(static_cast<float>(RetardMaxBloc(i, droite ? 2 : 1)));
    if (lisible > kBloc) lisible = kBloc;
    if (lisible < 1) lisible = 1;
    for (int j0 = 0; j0 < n;) {
        const int l = n - j0 < lisible ? n - j0 : lisible;
        using namespace deux;
        double x[kBloc];
        // Tiny samples enter as 0, and so does a bad one, which would be read back at
        // every tap's delay (FlushDenormalFloat, then EtatSain::Garde, two at a time).
        const DeuxFloat seuil = {1e-15f, 1e-15f}, zero = {0.0f, 0.0f};
        const Deux max = Partout(EtatSain::kEtatMax), zeroDouble = Partout(0.0);
        int j = 0;
        for (; j + 2 <= l; j += 2) {
            DeuxFloat v = Charge(in + j0 + j);
            v = ((v > -seuil) & (v < seuil)) ? zero : v;
            const Deux d = __builtin_convertvector(v, Deux);
            Range(x + j, ((d <= max) & (d >= -max)) ? d : zeroDouble);
        }
        for (; j < l; ++j) {
            float v = in[j0 + j];
            FlushDenormalFloat(&v);
            x[j] = EtatSain::Garde(v);
        }
        f.EntreeFifoBloc(x, l);
        TraiteMicroBloc(0, i, workL + j0, sendL + j0, l);
        if (droite) TraiteMicroBloc(1, i, workR + j0, sendR + j0, l);
        j0 += l;
    }
}

namespace {

using namespace deux;

// One tap's glide over a block: its gain's and delay's targets and current
// values (the values after the block once it has run), the distances left at its
// start, and where the gain of each sample goes when the delay, as read, holds.
struct Glissement {
    double G, g, D, d;
    int tap;
    double* gain;
    // Set by Glisse.
    double eg, ed;
    bool delaiFixe;
    float delai;
};

// A glide toward its target by k per sample is a ramp in closed form: after j steps
// the distance left is the starting one times (1 - k)^j (puissances[j]), so the
// block's samples are independent of one another. A step that no longer changes the
// value ends the glide on its target, as the value stepped sample by sample does.
double FinGlissement(double courant, double cible, double k) {
    const double suivant = courant + (cible - courant) * k;
    return suivant == courant ? cible : courant;
}

// The gains cible - ecart x puissances[j + 1] of a block.
void RampeGain(double cible, double ecart, const double* puissances, double* gain, int n) {
    const Deux c = Partout(cible), e = Partout(ecart);
    int j = 0;
    for (; j + 2 <= n; j += 2) Range(gain + j, c - e * Charge(puissances + j + 1));
    for (; j < n; ++j) gain[j] = cible - ecart * puissances[j + 1];
}

// A gliding delay as read at the j-th sample: 0 below 1e-20, in single precision.
float DelaiLu(double cible, double ecart, const double* puissances, int j) {
    const double d = cible - ecart * puissances[j + 1];
    return static_cast<float>(d < 1e-20 ? 0.0 : d);
}

// Gliding taps (G > 0): the gain toward G by k100, the delay toward D by k300
// (0 below 1e-20). The delay as read moves one way only: when it is the same at the
// block's first and last samples it holds over the block, and only the gains are
// written out.
void Glisse(Glissement* t, int count, const double* p100, const double* p300, double k100, double k300, int n) {
    for (int k = 0; k < count; ++k) {
        Glissement& q = t[k];
        q.eg = q.G - q.g;
        q.ed = q.D - q.d;
        q.delai = DelaiLu(q.D, q.ed, p300, 0);
        q.delaiFixe = q.delai == DelaiLu(q.D, q.ed, p300, n - 1);
        if (q.delaiFixe) RampeGain(q.G, q.eg, p100, q.gain, n);
        q.g = FinGlissement(q.G - q.eg * p100[n], q.G, k100);
        const double d = FinGlissement(q.D - q.ed * p300[n], q.D, k300);
        q.d = d < 1e-20 ? 0.0 : d;
    }
}

// Fading taps (G <= 0): while the gain is above 0 it moves toward G by k100 and is
// 0 below 1e-15 in magnitude; once it is no longer above 0 it stays where it is and
// the samples after read at gain 0. The delay holds.
void Fond(Glissement* t, int count, const double* p100, int n) {
    for (int k = 0; k < count; ++k) {
        Glissement& q = t[k];
        double* gain = q.gain;
        RampeGain(q.G, q.G - q.g, p100, gain, n);
        for (int j = 0; j < n; ++j) {
            if (gain[j] < 1e-15 && gain[j] > -1e-15) gain[j] = 0.0;
        }
        int j = 0;
        while (j < n && gain[j] > 0.0) ++j;
        if (j < n) {
            q.g = gain[j];
            for (++j; j < n; ++j) gain[j] = 0.0;
        } else {
            q.g = gain[n - 1];
        }
    }
}

}  // namespace

void CStereo::TraiteMicroBloc(int m, int i, float* work, float* send, int n) {
    double acc[kMaxOrdre + 1][kBloc];
    for (double* a : acc) {
        for (int j = 0; j < n; ++j) a[j] = 0.0;
    }
    const int count = tapCount[m][i];
    const Reflexion* t = taps[m][i];
    double* gains = tapGain[m][i];
    double* delais = tapDelay[m][i];
    const bool reset = resetSmoothing[i] != 0;
    const double ng = normGain, k100 = coef100, k300 = coef300;
    const float md = minDelay;
    const CGestionFifo& f = fifo[i];

    // What each tap does over the block. A settled tap (or one starting
    // afresh) reads at one gain and one delay; a fading one at its delay, its
    // gains run ahead for the whole block into blocGain; a gliding one as its
    // glide goes.
    enum Etat : unsigned char { kMuet, kFixe, kFondu, kGlisse };
    Etat etat[kMaxTaps];
    int glissement[kMaxTaps];
    Glissement glissants[kMaxTaps], fondus[kMaxTaps];
    int nbrGlissants = 0, nbrFondus = 0;
    for (int k = 0; k < count; ++k) {
        const double G = ng * t[k].gain;
        const double g = gains[k];
        if (G > 0.0) {
            const double D = DelaiVise(t[k], md);
            const double d = delais[k];
            if (reset || TapCasse(g, d) || ((G - g) == 0.0 && (D - d) == 0.0 && (D == 0.0 || D >= 1e-20))) {
                gains[k] = G;
                delais[k] = D;
                etat[k] = kFixe;
            } else {
                etat[k] = kGlisse;
                glissement[k] = nbrGlissants;
                glissants[nbrGlissants++] = Glissement{G, g, D, d, k, blocGain[k], 0.0, 0.0, false, 0.0f};
            }
        } else if (!(g > 0.0)) {
            etat[k] = kMuet;
        } else if (reset) {
            // Takes its target at the first sample, then is silent.
            etat[k] = kFondu;
            gains[k] = G;
            blocGain[k][0] = G;
            for (int j = 1; j < n; ++j) blocGain[k][j] = 0.0;
        } else {
            etat[k] = kFondu;
            fondus[nbrFondus++] = Glissement{G, g, delais[k], delais[k], k, blocGain[k], 0.0, 0.0, false, 0.0f};
        }
    }
    Glisse(glissants, nbrGlissants, puissance100, puissance300, k100, k300, n);
    Fond(fondus, nbrFondus, puissance100, n);

    // The reads, in tap order. The read position moves only when the delay,
    // as read, changes within the block.
    for (int k = 0; k < count; ++k) {
        double* a = acc[t[k].order];
        if (etat[k] == kFixe) {
            f.AjouteSplineBloc(f.CalculPoidsSpline(static_cast<float>(delais[k]), 1.0), gains[k], a, n);
        } else if (etat[k] == kFondu) {
            f.AjouteSplineBloc(f.CalculPoidsSpline(static_cast<float>(delais[k]), 1.0), blocGain[k], a, n);
        } else if (etat[k] == kGlisse) {
            const Glissement& q = glissants[glissement[k]];
            if (q.delaiFixe) {
                f.AjouteSplineBloc(f.CalculPoidsSpline(q.delai, 1.0), blocGain[k], a, n);
            } else {
                f.AjouteSplineBloc(CGestionFifo::Rampe{q.D, q.ed, puissance300},
                                   CGestionFifo::Rampe{q.G, q.eg, puissance100}, 1.0, a, n);
            }
        }
    }
    for (int k = 0; k < nbrGlissants; ++k) {
        gains[glissants[k].tap] = glissants[k].g;
        delais[glissants[k].tap] = glissants[k].d;
    }
    for (int k = 0; k < nbrFondus; ++k) gains[fondus[k].tap] = fondus[k].g;
    const int ordre = reflectionOrder < kMaxOrdre ? reflectionOrder : kMaxOrdre;
    const float direct = levelBCurrent * levelACurrent;
    const Deux niveauSend = Partout(levelLastCurrent), niveauWork = Partout(direct);
    int j = 0;
    for (; j + 2 <= n; j += 2) {
        Deux reflexions = Partout(0.0);
        for (int o = 1; o <= ordre; ++o) reflexions += Charge(acc[o] + j);
        Range(send + j, Charge(send + j) + __builtin_convertvector(niveauSend * reflexions, DeuxFloat));
        Range(work + j,
              Charge(work + j) + __builtin_convertvector(niveauWork * (reflexions + Charge(acc[0] + j)), DeuxFloat));
    }
    for (; j < n; ++j) {
        double reflexions = 0.0;
        for (int o = 1; o <= ordre; ++o) reflexions += acc[o][j];
        send[j] += static_cast<float>(levelLastCurrent * reflexions);
        work[j] += static_cast<float>(direct * (reflexions + acc[0][j]));
    }
}

float CStereo::GetMicroSourceAttenuation(int i) {
    if (!SourceValide(i)) return attenuation;
    if (++attenuationCount < 10) return attenuation;
    attenuationCount = 0;
    if (attenuationDirty == 0) return attenuation;
    attenuationDirty = 0;
    float m = 0.0f;
    if (active[i] != 0) {
        for (int mic = 0; mic < kNbrMicros; ++mic) {
            for (int t = 0; t < tapCount[mic][i]; ++t) {
                if (taps[mic][i][t].gain > m) m = taps[mic][i][t].gain;
            }
        }
    }
    if (m == 0.0f) m = 1.0f;
    const float a = 1.0f + static_cast<float>(std::log(1.0 / m));
    attenuation = a < 6.0f ? a : 6.0f;
    return attenuation;
}

// ---------------------------------------------------------------------------
// Queries

float CStereo::AngleSource(int source) const { return SourceValide(source) ? sourceTarget[source].angle : 0.0f; }

int CStereo::RetourneNbrTaps(int m, int source) const {
    return MicroValide(m) && SourceValide(source) ? tapCount[m][source] : 0;
}

CStereo::Reflexion CStereo::RetourneTap(int m, int source, int tap) const {
    if (!MicroValide(m) || !SourceValide(source) || tap < 0 || tap >= tapCount[m][source]) return Reflexion{};
    return taps[m][source][tap];
}

float CStereo::RetourneTapGain(int m, int source, int tap) const {
    if (!MicroValide(m) || !SourceValide(source) || tap < 0 || tap >= kMaxTaps) return 0.0f;
    return static_cast<float>(tapGain[m][source][tap]);
}

float CStereo::RetourneTapDelay(int m, int source, int tap) const {
    if (!MicroValide(m) || !SourceValide(source) || tap < 0 || tap >= kMaxTaps) return 0.0f;
    return static_cast<float>(tapDelay[m][source][tap]);
}

CStereo::Coord CStereo::PositionSource(int source, int target) const {
    if (!SourceValide(source)) return Coord{};
    return target != 0 ? sourceTarget[source] : sourceCurrent[source];
}

CStereo::Coord CStereo::PositionMicro(int m, int target) const {
    return MicroValide(m) ? micro[m][target != 0 ? 1 : 0] : Coord{};
}

float CStereo::AngleMicro(int m, int target) const {
    return MicroValide(m) ? microAngle[m][target != 0 ? 1 : 0] : 0.0f;
}

float CStereo::Level(int which, int target) const {
    switch (which) {
        case 0:
            return target != 0 ? levelA : levelACurrent;
        case 1:
            return target != 0 ? levelB : levelBCurrent;
        case 2:
            return target != 0 ? levelLast : levelLastCurrent;
        default:
            return 0.0f;
    }
}
