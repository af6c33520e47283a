#include "Communs/Delay/Delai.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Communs/Delay/NiveauxDelai.h"
#include "Communs/EtatSain.h"
#include "Communs/Silence.h"

namespace {

inline float Glisse(float v, float cible, float coef) { return v + coef * (cible - v); }

inline float Borne01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// Delay times after modulation: 1 to 10000 ms (a NaN reads as the shortest).
inline float BorneTemps(float t) {
    if (!(t >= CDelai::kDelaiMinMs)) return CDelai::kDelaiMinMs;
    return t > CDelai::kDelaiMaxMs ? CDelai::kDelaiMaxMs : t;
}

// The offset lengthens the right time when positive and shortens the left one when
// negative; both are then held to 1..10000 ms.
inline void Decale(float* tL, float* tR, float off) {
    if (off > 0.0f) *tR += off;
    if (off < 0.0f) *tL += off;
    *tR = BorneTemps(*tR);
    *tL = BorneTemps(*tL);
}

// What enters the loop: tiny values become 0, and so does a value no state may hold
// (a NaN, an endless or absurdly large sample), which would otherwise circulate in
// the line for as long as the feedback lasts.
inline double GardeBoucle(double x) {
    const double a = std::fabs(x);
    return a >= 1e-38 && a <= EtatSain::kEtatMax ? x : 0.0;
}

// Beat-synced time: the beat times the factor, or divided by minus a negative factor.
inline double TempsSynchro(float beat, double factor) { return factor >= 0.0 ? beat * factor : -beat / factor; }

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

int CDelai::Init(float sampleRate, int frameLength) {
    LibereTrames();
    if (!(sampleRate > 0.0f) || frameLength < 1) {
        Fin();
        return 0;
    }
    // Rate, frame, mix, glide coefficients.
    frameLength_ = frameLength;
    wet_ = lisse_.wet = 1.0f;
    Coefficients(sampleRate);
    // Lines of 10 s read with the spline.
    bool ok = lineL_.Init(sampleRate, kDelaiMaxMs) != 0;
    ok = (lineR_.Init(sampleRate, kDelaiMaxMs) != 0) && ok;
    // Times.
    readTimeL_ = readTimeR_ = 1000.0;
    monoTimeL_ = monoTimeR_ = 1000.0f;
    timeL_ = timeR_ = 1000.0f;
    offsetMs_ = 0.0f;
    // The damping filter starts as a plain gain of 0.5.
    dampA_ = 0.0f;
    dampB_ = 0.0f;
    dampC_ = 0.5f;
    dampStateL1_ = dampStateL2_ = dampStateR1_ = dampStateR2_ = 0.0f;
    // Levels: no feedback and no cross-feedback until the first SetLevel (a
    // loop gain above 1 before the owner sets its level would run away).
    feedbackL_ = feedbackR_ = crossIntoL_ = crossIntoR_ = 0.0f;
    lisse_.feedbackL = lisse_.feedbackR = lisse_.crossIntoL = lisse_.crossIntoR = 0.0f;
    // Silent record and empty inputs.
    silentOutput_.Init(kModeParEchantillon, frameLength);
    entrees_.Vide(&silentOutput_.record);
    ok = ok && silentOutput_.buffer != nullptr;
    // Modulation buffers and the sink.
    for (stBlocModulation* b : {&offsetMod_, &timeModR_, &timeModL_, &mixMod_, &feedbackMod_}) {
        b->buffer = EchangeAudio::AllocationTrame(frameLength + 1);
        b->connected = 0;
        b->lisse = 0.0f;
        ok = ok && b->buffer != nullptr;
    }
    puits_ = EchangeAudio::AllocationTrame(frameLength);
    ok = ok && puits_ != nullptr;
    if (!ok) {
        Fin();
        return 0;
    }
    initialise_ = 1;
    return 0;
}

void CDelai::Coefficients(float sampleRate) {
    sampleRate_ = sampleRate;
    samplesPerMs_ = sampleRate / 1000.0f;
    // 30 ms for levels, mix and control-rate modulation, 100 ms for the read times.
    modCoef_ = static_cast<float>(1.0 - std::exp(-1.0 / (30.0 * samplesPerMs_)));
    timeCoef_ = static_cast<float>(1.0 - std::exp(-1.0 / (100.0 * samplesPerMs_)));
}

void CDelai::ChgtFreq(float sampleRate) {
    if (!(sampleRate > 0.0f)) return;
    Coefficients(sampleRate);
    lineL_.ChgtFreq(sampleRate);
    lineR_.ChgtFreq(sampleRate);
}

void CDelai::Restart() {
    // Forgetting costs nothing here: the lines read their old content as silence
    // and overwrite it as they go.
    lineL_.Oublie();
    lineR_.Oublie();
    for (stBlocModulation* b : {&offsetMod_, &timeModR_, &timeModL_, &mixMod_, &feedbackMod_}) {
        if (b->buffer != nullptr) {
            for (int k = 0; k <= frameLength_; ++k) b->buffer[k] = 0.0f;
        }
        b->lisse = 0.0f;
    }
    // Nothing is heard from before: the levels and the read times start at their
    // targets, not gliding from where the last sound (or Init) left them.
    lisse_ = Cibles(wet_, feedbackL_, feedbackR_);
    float tL = timeL_, tR = timeR_;
    Decale(&tL, &tR, offsetMs_);
    readTimeL_ = tL;
    readTimeR_ = tR;
    monoTimeL_ = BorneTemps(timeL_);
    monoTimeR_ = BorneTemps(timeR_);
}

void CDelai::Efface() {
    Restart();
    dampStateL1_ = dampStateL2_ = dampStateR1_ = dampStateR2_ = 0.0f;
}

double CDelai::PorteeMs() const {
    if (timeModL_.connected != 0 || timeModR_.connected != 0 || offsetMod_.connected != 0) return kDelaiMaxMs;
    const double decalage = std::fabs(offsetMs_);
    const double ms = std::max(
        {readTimeL_, readTimeR_, static_cast<double>(timeL_) + decalage, static_cast<double>(timeR_) + decalage});
    return ms <= kDelaiMaxMs ? ms : kDelaiMaxMs;
}

bool CDelai::Silencieux() const { return NiveauxDelai::LignesSilencieuses(lineL_, lineR_, PorteeMs(), samplesPerMs_); }

double CDelai::DureeEchosMs() const {
    // One pass through the loop: the damping filter's gain at DC (its largest) times the
    // feedback and the cross-feedback into the line (set or glided, whichever is larger),
    // the larger of the two lines.
    const double amortissement = std::fabs(dampC_ / (1.0 - dampA_ + dampB_));
    const float modulation = feedbackMod_.connected != 0 ? 1.0f : 0.0f;
    const double boucleL =
        std::max({feedbackL_, lisse_.feedbackL, modulation}) + std::max(crossIntoL_, lisse_.crossIntoL);
    const double boucleR =
        std::max({feedbackR_, lisse_.feedbackR, modulation}) + std::max(crossIntoR_, lisse_.crossIntoR);
    return NiveauxDelai::DureeEchosMs(amortissement * std::max(boucleL, boucleR), PorteeMs());
}

void CDelai::Endort() {
    lineL_.Oublie();
    lineR_.Oublie();
    dampStateL1_ = dampStateL2_ = dampStateR1_ = dampStateR2_ = 0.0f;
}

void CDelai::TrameMuette() {
    if (initialise_ == 0) return;
    // With no modulation connected nor left from an earlier frame the stage has nothing
    // to give: its buffers hold zeros and its blocks stand unconnected.
    bool module = entrees_.UneConnexion();
    for (const stBlocModulation* b : {&offsetMod_, &timeModR_, &timeModL_, &mixMod_, &feedbackMod_}) {
        module = module || b->connected != 0;
    }
    if (module) EtageModulation(nullptr, nullptr, true);
    Trame(nullptr, nullptr, nullptr, nullptr, 0, frameLength_, 1, true);
}

void CDelai::PrepareTaux(float sampleRate) {
    lineL_.PrepareTaux(sampleRate);
    lineR_.PrepareTaux(sampleRate);
}

void CDelai::LibereReserve() {
    lineL_.LibereReserve();
    lineR_.LibereReserve();
}

void CDelai::Fin() {
    lineL_.Fin();
    lineR_.Fin();
    LibereTrames();
}

void CDelai::LibereTrames() {
    initialise_ = 0;
    for (stBlocModulation* b : {&offsetMod_, &timeModR_, &timeModL_, &mixMod_, &feedbackMod_}) {
        EchangeAudio::LiberationTrame(b->buffer);
        b->connected = 0;
    }
    EchangeAudio::LiberationTrame(puits_);
    silentOutput_.Fin();
}

// ---------------------------------------------------------------------------
// Setters

void CDelai::SetTemps(float timeL, float timeR, float offsetMs, double factorL, double factorR, double factorOffset,
                      float bpm, int syncTimes, int syncOffset) {
    timeL_ = timeL;
    timeR_ = timeR;
    offsetMs_ = offsetMs;
    const float beat = bpm != 0.0f ? 60000.0f / bpm : 0.0f;
    if (syncTimes != 0 && bpm != 0.0f) {
        timeL_ = static_cast<float>(TempsSynchro(beat, factorL));
        timeR_ = static_cast<float>(TempsSynchro(beat, factorR));
    }
    if (timeL_ > kDelaiMaxMs) timeL_ = kDelaiMaxMs;
    if (timeR_ > kDelaiMaxMs) timeR_ = kDelaiMaxMs;
    if (syncOffset != 0 && bpm != 0.0f) {
        // A synced offset follows the tempo (the division of the factor) and keeps
        // the side of the free offset: positive lengthens the right time, negative
        // shortens the left one, none stays none.
        const float ecart = static_cast<float>(std::fabs(TempsSynchro(beat, factorOffset)));
        offsetMs_ = offsetMs > 0.0f ? ecart : (offsetMs < 0.0f ? -ecart : 0.0f);
    }
}

void CDelai::SetLevel(float feedbackL, float feedbackR, float crossIntoR, float crossIntoL) {
    // The glided levels multiply what is written into the lines within the frame.
    NiveauxDelai::stBoucle n{feedbackL, feedbackR, crossIntoR, crossIntoL};
    if (!NiveauxDelai::Borne(&n)) return;
    feedbackL_ = n.feedbackL;
    feedbackR_ = n.feedbackR;
    crossIntoR_ = n.crossIntoR;
    crossIntoL_ = n.crossIntoL;
}

void CDelai::SetDamp(float damping) {
    if (!EtatSain::Sain(damping)) return;
    // 0 passes the signal, 1 puts the double pole at 0.96; beyond 0..1 the pole
    // would leave the unit circle.
    const float x = Borne01(damping);
    const float p = x < 0.8f ? x : 0.8f + (x - 0.8f) * 0.8f;
    dampA_ = 2.0f * p;
    dampB_ = p * p;
    dampC_ = p * p - 2.0f * p + 1.0f;
}

void CDelai::SetDryWet(float wet) { NiveauxDelai::DryWet(wet, &wet_); }

// ---------------------------------------------------------------------------
// Modulation stage

void CDelai::CopieModulationTemps(stBlocModulation& b, const float* mod) {
    if (mod == nullptr) {
        b.connected = 0;
        for (int k = 0; k <= frameLength_; ++k) b.buffer[k] = 0.0f;
    } else {
        b.connected = 1;
        for (int k = 0; k < frameLength_; ++k) b.buffer[k] = mod[k];
    }
}

void CDelai::TraitModulation(int input, stBlocModulation& b) {
    const int n = frameLength_;
    float* buffer = b.buffer;
    // The time blocks start from the caller's modulation; the others from zero.
    if (input != kEntreeTempsL && input != kEntreeTempsR) {
        b.connected = 0;
        for (int k = 0; k <= n; ++k) buffer[k] = 0.0f;
    }
    const stListeEntrees<kNbrSlots>* liste = entrees_.Liste(input);
    if (liste == nullptr || liste->count <= 0) {
        b.lisse = buffer[n - 1];
        return;
    }
    b.connected = 1;
    double somme = 0.0;
    bool controle = false;
    for (int j = 0; j < liste->count; ++j) {
        const stEchangeAudio* source = liste->slot[j].source;
        if (source == nullptr || source->buffer == nullptr) continue;
        const float a = liste->slot[j].amount;
        if (source->mode == kModeControle) {
            somme += static_cast<double>(a) * source->buffer[0];
            controle = true;
        } else {
            for (int k = 0; k < n; ++k) buffer[k] += a * source->buffer[k];
        }
    }
    if (controle) {
        float s = b.lisse;
        FlushDenormalFloat(&s);
        const float cible = static_cast<float>(somme);
        for (int k = 0; k < n; ++k) {
            s = Glisse(s, cible, modCoef_);
            buffer[k] += s;
        }
        FlushDenormalFloat(&s);
        b.lisse = s;
    } else {
        b.lisse = static_cast<float>(somme);
    }
}

// ---------------------------------------------------------------------------
// Frames

void CDelai::Silence(float* out, long n) {
    if (out == nullptr) return;
    for (long k = 0; k < n; ++k) out[k] = 0.0f;
}

void CDelai::TraitementStereo(float* modL, float* modR, float* inL, float* inR, float* outL, float* outR, int n,
                              int scaleWetByFeedback) {
    if (initialise_ == 0) {
        Silence(outL, n);
        Silence(outR, n);
        return;
    }
    ParMorceaux(n, [&](long debut, int m) {
        EtageModulation(modL, modR, true);
        Trame(Entree(inL, debut), Entree(inR, debut), Sortie(outL, debut), Sortie(outR, debut), 0, m,
              scaleWetByFeedback);
        GardeAmortissement();
    });
}

void CDelai::DebutTrameStereo(const float* modL, const float* modR) {
    if (initialise_ != 0) EtageModulation(modL, modR, true);
}

void CDelai::MorceauStereo(const float* inL, const float* inR, float* outL, float* outR, int debut, int len,
                           int scaleWetByFeedback) {
    if (initialise_ == 0) {
        Silence(outL, len);
        Silence(outR, len);
        return;
    }
    if (debut < 0) debut = 0;
    if (len > frameLength_ - debut) len = frameLength_ - debut;
    if (len <= 0) return;
    Trame(Entree(inL, 0), Entree(inR, 0), Sortie(outL, 0), Sortie(outR, 0), debut, len, scaleWetByFeedback);
}

void CDelai::FinTrameStereo() {
    if (initialise_ != 0) GardeAmortissement();
}

void CDelai::GardeAmortissement() {
    for (float* e : {&dampStateL1_, &dampStateL2_, &dampStateR1_, &dampStateR2_}) FlushDenormalFloat(e);
}

void CDelai::EtageModulation(const float* modL, const float* modR, bool avecOffset) {
    CopieModulationTemps(timeModL_, modL);
    CopieModulationTemps(timeModR_, modR);
    TraitModulationL(timeModL_.buffer);
    TraitModulationR(timeModR_.buffer);
    TraitModulationMix();
    TraitModulationFeed();
    if (avecOffset) TraitModulationOffset();
}

void CDelai::stNiveaux::Glisse(const stNiveaux& cible, float coef) {
    wet = ::Glisse(wet, cible.wet, coef);
    feedbackL = ::Glisse(feedbackL, cible.feedbackL, coef);
    feedbackR = ::Glisse(feedbackR, cible.feedbackR, coef);
    crossIntoL = ::Glisse(crossIntoL, cible.crossIntoL, coef);
    crossIntoR = ::Glisse(crossIntoR, cible.crossIntoR, coef);
}

const CDelai::stPoids& CDelai::Poids(int n) {
    if (n != poids_.n || modCoef_ != poids_.modCoef || timeCoef_ != poids_.timeCoef) {
        poids_.n = n;
        poids_.modCoef = modCoef_;
        poids_.timeCoef = timeCoef_;
        // Sample k's target moves the glide by coef, then the n - 1 - k steps after it
        // take (1 - coef) of that each.
        double rn = 1.0, rt = 1.0;
        for (int k = n - 1; k >= 0; --k) {
            poids_.niveaux[k] = modCoef_ * rn;
            poids_.temps[k] = timeCoef_ * rt;
            rn *= 1.0 - static_cast<double>(modCoef_);
            rt *= 1.0 - static_cast<double>(timeCoef_);
        }
        poids_.resteNiveaux = rn;
        poids_.resteTemps = rt;
    }
    return poids_;
}

void CDelai::stNiveaux::Garde() {
    FlushDenormalFloat(&crossIntoR);
    FlushDenormalFloat(&crossIntoL);
    FlushDenormalFloat(&feedbackR);
    FlushDenormalFloat(&feedbackL);
    FlushDenormalFloat(&wet);
}

void CDelai::Trame(const float* inL, const float* inR, float* outL, float* outR, int debut, int n,
                   int scaleWetByFeedback, bool muet) {
    // 1, 2. The modulation stage has run at the frame's start; this part reads its
    // buffers from sample debut of the frame on.
    const float modCoef = modCoef_, timeCoef = timeCoef_;
    const float dampA = dampA_, dampB = dampB_, dampC = dampC_;
    const auto lu = [debut](const stBlocModulation& b) -> const float* {
        return b.connected != 0 ? b.buffer + debut : nullptr;
    };
    const float* tempsL = lu(timeModL_);
    const float* tempsR = lu(timeModR_);
    const float* decalage = lu(offsetMod_);
    const float* mix = lu(mixMod_);
    const float* feedback = lu(feedbackMod_);
    stNiveaux v = lisse_;
    // No loop gain anywhere (feedbacks and cross-feedbacks at 0, glided and aimed at,
    // none modulated) and the wet part scaled by the feedback: what the lines return
    // is neither fed back nor heard for the whole frame, so they are written (a later
    // feedback finds them full) and not read.
    const bool sansRetour = scaleWetByFeedback != 0 && feedback == nullptr && feedbackL_ == 0.0f &&
                            feedbackR_ == 0.0f && crossIntoL_ == 0.0f && crossIntoR_ == 0.0f && v.feedbackL == 0.0f &&
                            v.feedbackR == 0.0f && v.crossIntoL == 0.0f && v.crossIntoR == 0.0f;
    // 3.1 to 3.6, one sample's targets: the levels and the read times.
    struct stCibles {
        stNiveaux niveaux;
        float tL, tR;
    };
    const auto cibles = [&](int k) {
        // 3.1, 3.2. Levels.
        stCibles c{Cibles(wet_, feedbackL_, feedbackR_), timeL_, timeR_};
        if (mix != nullptr) c.niveaux.wet = Borne01(wet_ + mix[k]);
        if (feedback != nullptr) {
            c.niveaux.feedbackL = Borne01(feedbackL_ + feedback[k]);
            c.niveaux.feedbackR = Borne01(feedbackR_ + feedback[k]);
        }
        // 3.3. Times: a modulation of +1 divides the time by about 4.
        float off = offsetMs_;
        if (tempsL != nullptr) c.tL = static_cast<float>(timeL_ * maths_.PowDouziemeDeux(-24.0 * tempsL[k]));
        if (tempsR != nullptr) c.tR = static_cast<float>(timeR_ * maths_.PowDouziemeDeux(-24.0 * tempsR[k]));
        if (decalage != nullptr) off = static_cast<float>(offsetMs_ * maths_.PowDouziemeDeux(-24.0 * decalage[k]));
        // 3.4 to 3.6.
        Decale(&c.tL, &c.tR, off);
        return c;
    };
    // 3.7, one sample's glides.
    const auto glisse = [&](int k, stNiveaux& w, double& lectureL, double& lectureR) {
        const stCibles c = cibles(k);
        w.Glisse(c.niveaux, modCoef);
        lectureL += timeCoef * (c.tL - lectureL);
        lectureR += timeCoef * (c.tR - lectureR);
        w.Garde();
    };
    double readL = readTimeL_, readR = readTimeR_;
    // Whether one step of the glides toward the targets of sample 0 leaves every level and
    // read time where it stands.
    const auto immobile = [&] {
        stNiveaux w = v;
        double lectureL = readL, lectureR = readR;
        glisse(0, w, lectureL, lectureR);
        return w.wet == v.wet && w.feedbackL == v.feedbackL && w.feedbackR == v.feedbackR &&
               w.crossIntoL == v.crossIntoL && w.crossIntoR == v.crossIntoR && lectureL == readL && lectureR == readR;
    };
    // Without modulation the targets hold for the whole frame; once one step of the
    // glides leaves every level and read time where it stands (a settled glide stops
    // there, at its target or within rounding of it), every step of the frame does.
    bool fige = tempsL == nullptr && tempsR == nullptr && decalage == nullptr && mix == nullptr &&
                feedback == nullptr && immobile();
    if (muet) {
        // Asleep, the frame's steps at once (within rounding): each glide is linear in its
        // targets, so it ends at its start and the targets of the frame's samples, weighted
        // (Poids), whatever the modulation does within the frame.
        if (!fige && n <= kBlocLectures) {
            const stPoids& p = Poids(n);
            const stCibles c0 = cibles(0);
            // A target that holds over the frame weighs 1 - (1 - coef)^n.
            const double tientN = 1.0 - p.resteNiveaux, tientT = 1.0 - p.resteTemps;
            double wet = c0.niveaux.wet * tientN;
            double fbL = c0.niveaux.feedbackL * tientN, fbR = c0.niveaux.feedbackR * tientN;
            double tL = c0.tL * tientT, tR = c0.tR * tientT;
            if (mix != nullptr) {
                wet = 0.0;
                for (int k = 0; k < n; ++k) wet += p.niveaux[k] * Borne01(wet_ + mix[k]);
            }
            if (feedback != nullptr) {
                fbL = fbR = 0.0;
                for (int k = 0; k < n; ++k) {
                    fbL += p.niveaux[k] * Borne01(feedbackL_ + feedback[k]);
                    fbR += p.niveaux[k] * Borne01(feedbackR_ + feedback[k]);
                }
            }
            if (tempsL != nullptr || tempsR != nullptr || decalage != nullptr) {
                tL = tR = 0.0;
                for (int k = 0; k < n; ++k) {
                    const stCibles c = cibles(k);
                    tL += p.temps[k] * c.tL;
                    tR += p.temps[k] * c.tR;
                }
            }
            const double r = p.resteNiveaux;
            v.wet = static_cast<float>(r * v.wet + wet);
            v.feedbackL = static_cast<float>(r * v.feedbackL + fbL);
            v.feedbackR = static_cast<float>(r * v.feedbackR + fbR);
            v.crossIntoL = static_cast<float>(r * v.crossIntoL + c0.niveaux.crossIntoL * tientN);
            v.crossIntoR = static_cast<float>(r * v.crossIntoR + c0.niveaux.crossIntoR * tientN);
            v.Garde();
            readL = p.resteTemps * readL + tL;
            readR = p.resteTemps * readR + tR;
            fige = true;
        }
        if (!fige) {
            for (int k = 0; k < n; ++k) glisse(k, v, readL, readR);
        }
        readTimeL_ = readL;
        readTimeR_ = readR;
        lisse_ = v;
        return;
    }
    float dampL1 = dampStateL1_, dampL2 = dampStateL2_, dampR1 = dampStateR1_, dampR2 = dampStateR2_;
    // With the read times held over the frame and at least a frame long, every read
    // reaches samples written before the frame: both lines are read for the whole frame
    // first, and their writes wait for its end.
    double lusL[kBlocLectures], lusR[kBlocLectures], ecritsL[kBlocLectures], ecritsR[kBlocLectures];
    // Moving read times and levels do not hang on the audio: they are glided for the
    // whole frame first, and the lines read at once where every read time of the
    // frame is at least the frame long.
    const bool glissesAvant = !fige && !sansRetour && n <= kBlocLectures;
    float lectureL[kBlocLectures], lectureR[kBlocLectures];
    stNiveaux niveaux[kBlocLectures];
    bool enBloc = false;
    if (glissesAvant) {
        for (int k = 0; k < n; ++k) {
            glisse(k, v, readL, readR);
            niveaux[k] = v;
            lectureL[k] = static_cast<float>(readL);
            lectureR[k] = static_cast<float>(readR);
        }
        enBloc = lineL_.LitAvantEcritures(lectureL, lusL, n) && lineR_.LitAvantEcritures(lectureR, lusR, n);
    } else {
        enBloc = fige && !sansRetour && n <= kBlocLectures &&
                 lineL_.LitAvantEcritures(static_cast<float>(readL), lusL, n) &&
                 lineR_.LitAvantEcritures(static_cast<float>(readR), lusR, n);
    }
    // Lines that are not read this frame are written in one block too.
    const bool ecritsEnBloc = enBloc || (sansRetour && n <= kBlocLectures);
    for (int k = 0; k < n; ++k) {
        if (glissesAvant) {
            v = niveaux[k];
        } else if (!fige) {
            glisse(k, v, readL, readR);
        }
        // 3.8. Read before write: a read time of d samples returns what was written d + 1 samples ago.
        double dL = 0.0;
        double dR = 0.0;
        if (enBloc) {
            dL = lusL[k];
            dR = lusR[k];
        } else if (!sansRetour) {
            dL = lineL_.Lit(glissesAvant ? lectureL[k] : static_cast<float>(readL));
            dR = lineR_.Lit(glissesAvant ? lectureR[k] : static_cast<float>(readR));
        }
        // 3.9. Feedback.
        const double xL = GardeBoucle(inL[k] + v.feedbackL * dL);
        const double xR = GardeBoucle(inR[k] + v.feedbackR * dR);
        // 3.10. Damping.
        const double yL = dampC * xL + (dampL1 * dampA) - (dampL2 * dampB);
        dampL2 = dampL1;
        dampL1 = static_cast<float>(yL);
        const double yR = dampC * xR + (dampR1 * dampA) - (dampR2 * dampB);
        dampR2 = dampR1;
        dampR1 = static_cast<float>(yR);
        // 3.11. Writes with the cross-feedback.
        if (ecritsEnBloc) {
            ecritsL[k] = yL + v.crossIntoL * dR;
            ecritsR[k] = yR + v.crossIntoR * dL;
        } else {
            lineL_.Ecrit(yL + v.crossIntoL * dR);
            lineR_.Ecrit(yR + v.crossIntoR * dL);
        }
        // 3.12, 3.13. Wet scaling and outputs.
        if (scaleWetByFeedback != 0) {
            dL *= v.feedbackL;
            dR *= v.feedbackR;
        }
        outL[k] = static_cast<float>(inL[k] * (1.0f - v.wet) + dL * v.wet);
        outR[k] = static_cast<float>(inR[k] * (1.0f - v.wet) + dR * v.wet);
    }
    if (ecritsEnBloc) {
        lineL_.EcritBloc(ecritsL, n);
        lineR_.EcritBloc(ecritsR, n);
    }
    dampStateL1_ = dampL1;
    dampStateL2_ = dampL2;
    dampStateR1_ = dampR1;
    dampStateR2_ = dampR2;
    readTimeL_ = readL;
    readTimeR_ = readR;
    lisse_ = v;
}

float CDelai::TempsMono(float time, const stBlocModulation& b, int k) const {
    if (b.connected == 0) return time;
    return BorneTemps(static_cast<float>(time * maths_.PowDouziemeDeux(-48.0 * b.buffer[k])));
}

void CDelai::TraitementMonoStereo(float* modL, float* modR, float* in, float* outL, float* outR, long n) {
    if (initialise_ == 0) {
        Silence(outL, n);
        Silence(outR, n);
        return;
    }
    ParMorceaux(n, [&](long debut, int m) {
        const float* x = Entree(in, debut);
        float* oL = Sortie(outL, debut);
        float* oR = Sortie(outR, debut);
        // The mix and feedback modulation are summed but this road does not apply them.
        EtageModulation(modL, modR, false);
        stNiveaux v = lisse_;
        for (int k = 0; k < m; ++k) {
            v.Glisse(Cibles(wet_, feedbackL_, feedbackR_), modCoef_);
            monoTimeL_ = TempsMono(timeL_, timeModL_, k);
            monoTimeR_ = TempsMono(timeR_, timeModR_, k);
            readTimeL_ += timeCoef_ * (monoTimeL_ - readTimeL_);
            readTimeR_ += timeCoef_ * (monoTimeR_ - readTimeR_);
            const double dL = lineL_.Lit(static_cast<float>(readTimeL_));
            const double dR = lineR_.Lit(static_cast<float>(readTimeR_));
            // Feedback and cross-feedback, no damping.
            lineL_.Ecrit(GardeBoucle(x[k] + v.feedbackL * dL + v.crossIntoL * dR));
            lineR_.Ecrit(GardeBoucle(x[k] + v.feedbackR * dR + v.crossIntoR * dL));
            oL[k] = static_cast<float>(x[k] * (1.0f - v.wet) + v.wet * dL);
            oR[k] = static_cast<float>(x[k] * (1.0f - v.wet) + v.wet * dR);
        }
        v.Garde();
        lisse_ = v;
    });
}

void CDelai::TraitementMono(float* mod, float* in, float* out, long n) {
    if (initialise_ == 0) {
        Silence(out, n);
        return;
    }
    ParMorceaux(n, [&](long debut, int m) {
        const float* x = Entree(in, debut);
        float* o = Sortie(out, debut);
        // The caller's modulation (or zeros) without touching the block's flag.
        const int connected = timeModL_.connected;
        CopieModulationTemps(timeModL_, mod);
        timeModL_.connected = connected;
        TraitModulationL(timeModL_.buffer);
        for (int k = 0; k < m; ++k) {
            // Only the left line's levels move on this road.
            lisse_.wet = Glisse(lisse_.wet, wet_, modCoef_);
            lisse_.feedbackL = Glisse(lisse_.feedbackL, feedbackL_, modCoef_);
            lisse_.crossIntoL = Glisse(lisse_.crossIntoL, crossIntoL_, modCoef_);
            monoTimeL_ = TempsMono(timeL_, timeModL_, k);
            readTimeL_ += timeCoef_ * (monoTimeL_ - readTimeL_);
            const double dL = lineL_.Lit(static_cast<float>(readTimeL_));
            // Feedback only: no damping, no cross-feedback, no dry part.
            lineL_.Ecrit(GardeBoucle(x[k] + lisse_.feedbackL * dL));
            o[k] = static_cast<float>(lisse_.wet * dL);
        }
        FlushDenormalFloat(&lisse_.wet);
        FlushDenormalFloat(&lisse_.crossIntoL);
    });
}

// ---------------------------------------------------------------------------
// Ports

int CDelai::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
    return entrees_.Connecte(input, source, identifier, type, algorithm);
}

void CDelai::AmountConnectionEntree(int identifier, int input, int, float amount) {
    entrees_.Amount(input, identifier, amount);
}

void CDelai::DeconnectionEntree(int input, int identifier) { entrees_.Deconnecte(input, identifier); }
