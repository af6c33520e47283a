/*
 * Detects transients in one audio stream and turns them into a trigger, a detection signal, an
 * impulse envelope and a gated copy of the input. Each step fills copie_ from one of three entry
 * points: a mono buffer, the sum of a stereo pair, or the first connected input scaled by its
 * gliding amount. TraitementInterne then runs a fast and a slow magnitude follower and compares
 * them, per sample, into a detection value from 0 to 1. From that detection it drives the trigger,
 * impulse and gate stages, all scaled by a level that glides toward niveauCible_. Init must
 * succeed (Pret) before any step does work, and only outputs that have users are computed.
 */
#include "Communs/Synthese/src/TransientTracker.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cmath>

#include "Communs/Denormal.h"
#include "Communs/EtatSain.h"

namespace {

// Live followers of the process; never below 0.
std::atomic<long> sCptInstance{0};

// Silence never triggers: below this either envelope gives no detection.
constexpr double kPlancherEnveloppe = 1e-10;
// The trigger fires as the held detection passes kSeuilTrigg and re-arms below kSeuilReArme;
// the impulse envelope starts rising where the detection passes kSeuilTrigg too.
constexpr float kSeuilTrigg = 0.8f;
constexpr float kSeuilReArme = 0.1f;
// The impulse aims at 1.2, but its rise ends once it passes kFinMontee. Its peak can therefore sit
// above 0.99 by a share of the gap to 1.2: with the 0.01 ms attack floor at 44.1 kHz, that share
// is about 0.9.
constexpr float kCibleImpulsion = 1.2f;
constexpr float kFinMontee = 0.99f;

// 10^(dB / 20), or 0 at -100 dB and below.
float Lineaire(double db) { return db <= -100.0 ? 0.0f : static_cast<float>(std::pow(10.0, db / 20.0)); }

// A NaN time fails the comparison and takes the floor.
float Plancher(float ms, float plancher) { return ms >= plancher ? ms : plancher; }

}  // namespace

CTransientTracker::CTransientTracker() { ++sCptInstance; }

CTransientTracker::~CTransientTracker() {
    // The compare-exchange loop reloads n on each failure and never takes the count below 0, even
    // when destruction outnumbers construction.
    long n = sCptInstance.load();
    while (n > 0 && !sCptInstance.compare_exchange_weak(n, n - 1)) {
    }
    LibereBuffers();
}

long CTransientTracker::NombreInstances() { return sCptInstance.load(); }

// ---------------------------------------------------------------------------
// Life cycle

int CTransientTracker::Init(float sampleRate, int frameLength) {
    // Buffers from an earlier Init are released before new ones are taken.
    LibereBuffers();
    n_ = frameLength > 0 ? frameLength : 0;
    releaseRapideMs_ = 10.0f;
    attaqueLenteMs_ = 5.0f;
    attaqueRapideMs_ = 5.0f;
    releaseLenteMs_ = 10.0f;
    releaseGateMs_ = 10.0f;
    // ChgtFreq keeps fs_ when handed an invalid rate, so it is reset here first; an invalid rate
    // then yields 44.1 kHz.
    fs_ = 44100.0f;
    // The follower times are set just above because ChgtFreq derives their coefficients from them.
    ChgtFreq(sampleRate);
    // The trigger output carries one control value (buffer[0]); the other three carry one value
    // per sample.
    sorties_.Init({kModeControle, kModeParEchantillon, kModeParEchantillon, kModeParEchantillon}, n_);
    copie_ = EchangeAudio::AllocationTrame(n_);
    copieZeros_ = 0;
    // -1 records that no frame has left the outputs at +0.
    sortiesNulles_ = -1;
    rapide_ = EchangeAudio::AllocationTrame(n_);
    lent_ = EchangeAudio::AllocationTrame(n_);
    etatRapide_ = etatLent_ = 0.0;
    gainXl_ = gainNiveau_ = 1.0f;
    seuil_ = 0.0f;
    mode_ = kModeRelatif;
    impulsion_ = gate_ = crete_ = 0.0f;
    montee_ = arme_ = 0;
    niveau_ = niveauCible_ = 1.0f;
    decayTriggMs_ = 100.0f;
    releaseImpulsionMs_ = 10.0f;
    attaqueImpulsionMs_ = 1.0f;
    coefDecayTrigg_ = Coef(decayTriggMs_);
    coefReleaseImpulsion_ = Coef(releaseImpulsionMs_);
    coefAttaqueImpulsion_ = Coef(attaqueImpulsionMs_);
    silence_.Init(kModeParEchantillon, n_);
    entree_.Vide(&silence_.record);
    amountCourant_ = 0.0f;
    switch_ = actif_ = enMarche_ = 0;
    pret_ = copie_ != nullptr && rapide_ != nullptr && lent_ != nullptr && silence_.buffer != nullptr;
    for (int o = kSortieTrigger; o < kSortieTrigger + kNbrSorties; ++o) {
        pret_ = pret_ && sorties_.Sortie(o)->buffer != nullptr;
    }
    // Short of memory: hold nothing, so that no record names a buffer.
    if (!pret_) LibereBuffers();
    // Answers 0 whether or not memory was found; callers learn the outcome from Pret().
    return 0;
}

void CTransientTracker::LibereBuffers() {
    pret_ = false;
    sorties_.Fin();
    silence_.Fin();
    EchangeAudio::LiberationTrame(copie_);
    EchangeAudio::LiberationTrame(rapide_);
    EchangeAudio::LiberationTrame(lent_);
}

void CTransientTracker::Fin() { LibereBuffers(); }

float CTransientTracker::Coef(float ms) const {
    // A time of 0 or less (or not a number) makes the follower jump.
    if (!(ms > 0.0f)) return 1.0f;
    // One-pole coefficient per sample, 1 - exp(-1 / (ms * samples per ms)). For example, 10 ms at
    // 44.1 kHz gives 1 - exp(-1/441), about 0.00227.
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(ms) * spms_)));
}

void CTransientTracker::ChgtFreq(float sampleRate) {
    if (sampleRate > 0.0f && std::isfinite(sampleRate)) fs_ = sampleRate;
    periode_ = 1.0f / fs_;
    spms_ = 0.001f * fs_;
    // Glide coefficient for the level and amount, applied once per frame of n_ samples with a 10
    // ms time constant. For example, 64 samples at 44.1 kHz give 1 - exp(-64/441), about 0.135.
    coefNiveau_ = static_cast<float>(1.0 - std::exp(-static_cast<double>(n_) / (10.0 * spms_)));
    CoeffsMesure();
    releaseGateMs_ = Plancher(releaseGateMs_, 1.0f);
    coefGate_ = Coef(releaseGateMs_);
    coefReleaseImpulsion_ = Coef(releaseImpulsionMs_);
    coefAttaqueImpulsion_ = Coef(attaqueImpulsionMs_);
    coefDecayTrigg_ = Coef(decayTriggMs_);
}

void CTransientTracker::CoeffsMesure() {
    coefReleaseRapide_ = Coef(releaseRapideMs_);
    coefAttaqueRapide_ = Coef(attaqueRapideMs_);
    coefAttaqueLente_ = Coef(attaqueLenteMs_);
    coefReleaseLente_ = Coef(releaseLenteMs_);
}

// ---------------------------------------------------------------------------
// Settings

float CTransientTracker::ParamVersTable(float x, const float* table, int points) {
    // Maps x from 0..1 onto the table with linear interpolation. For example, x = 0.5 over 5
    // points lands exactly on table[2]; NaN reads table[0].
    if (table == nullptr || points < 1) return 0.0f;
    if (x >= 1.0f) return table[points - 1];
    if (!(x > 0.0f)) return table[0];
    const double p = static_cast<double>(points - 1) * x;
    const int i = static_cast<int>(p);
    if (i >= points - 1) return table[points - 1];
    const double f = p - i;
    return static_cast<float>((1.0 - f) * table[i] + f * table[i + 1]);
}

void CTransientTracker::CalculParamImpulse(float detection, float threshold) {
    using namespace TablesSuiveur;
    // Both tables give decibels, and their product is the slow envelope's weight in the ratio
    // detection.
    const double xl = static_cast<double>(ParamVersTable(threshold, sTableProgGainXl2, kPoints)) *
                      ParamVersTable(detection, sTableCoeffGainXl, kPoints);
    gainXl_ = Lineaire(xl);
    gainNiveau_ = Lineaire(ParamVersTable(threshold, sTableProgGainNiv2, kPoints));
    // The ratio mode ignores seuil_, so it is not set here.
    mode_ = kModeRatio;
    // A fast attack of 0 makes Coef return 1, so the fast follower jumps to every rise.
    SetCoeffMesure(5.0f, 0.0f, ParamVersTable(detection, sTableProgReleaseLent, kPoints), 3.0f);
}

void CTransientTracker::SetTransientTracker(float detection, float threshold, float gateReleaseMs, float level) {
    using namespace TablesSuiveur;
    const double xl = static_cast<double>(ParamVersTable(threshold, sTableProgGainXl, kPoints)) *
                      ParamVersTable(detection, sTableCoeffGainXl, kPoints);
    gainXl_ = Lineaire(xl);
    gainNiveau_ = Lineaire(ParamVersTable(threshold, sTableProgGainNiv, kPoints));
    seuil_ = ParamVersTable(threshold, sTableProgThrehold, kPoints);
    const float releaseLente =
        mode_ == kModeRelatif ? 30.0f : ParamVersTable(detection, sTableProgReleaseLent, kPoints);
    SetCoeffMesure(5.0f, 0.0f, releaseLente, 3.0f);
    niveauCible_ = level;
    releaseGateMs_ = Plancher(gateReleaseMs, 1.0f);
    coefGate_ = Coef(releaseGateMs_);
}

void CTransientTracker::SetTimeImpulse(float attackMs, float releaseMs) {
    releaseImpulsionMs_ = Plancher(releaseMs, 1.0f);
    attaqueImpulsionMs_ = Plancher(attackMs, 0.01f);
    // The gate takes the impulse's release. A later SetTransientTracker overwrites it with its own
    // gate release.
    releaseGateMs_ = Plancher(releaseMs, 1.0f);
    coefReleaseImpulsion_ = Coef(releaseImpulsionMs_);
    coefAttaqueImpulsion_ = Coef(attaqueImpulsionMs_);
    coefGate_ = Coef(releaseGateMs_);
}

void CTransientTracker::SetCoeffMesure(float fastReleaseMs, float fastAttackMs, float slowReleaseMs,
                                       float slowAttackMs) {
    // The times are stored so that ChgtFreq can derive the coefficients again at a new rate.
    releaseRapideMs_ = fastReleaseMs;
    attaqueRapideMs_ = fastAttackMs;
    releaseLenteMs_ = slowReleaseMs;
    attaqueLenteMs_ = slowAttackMs;
    CoeffsMesure();
}

void CTransientTracker::FlushDenormalFloat(float* x) { Denormal::Flush(x, 1e-37f); }
void CTransientTracker::FlushDenormalDouble(double* x) { Denormal::Flush(x, 1e-38); }

// ---------------------------------------------------------------------------
// Frames

void CTransientTracker::TraitementMonoSampleSize(const float* in, int n, bool zeros) {
    if (!Pret() || actif_ == 0) return;
    if (n > n_) n = n_;
    if (n <= 0) return;
    if (!zeros) {
        // A null input reads as zeros.
        for (int i = 0; i < n; ++i) copie_[i] = in != nullptr ? in[i] : 0.0f;
        copieZeros_ = 0;
    } else if (copieZeros_ < n) {
        EchangeAudio::Remplit(copie_, n, 0.0f);
        copieZeros_ = n;
    }
    TraitementInterne(n, zeros);
}

void CTransientTracker::TraitementBuffer(const float* left, const float* right) {
    if (!Pret() || actif_ == 0) return;
    for (int i = 0; i < n_; ++i) {
        copie_[i] = (left != nullptr ? left[i] : 0.0f) + (right != nullptr ? right[i] : 0.0f);
    }
    copieZeros_ = 0;
    TraitementInterne(n_);
}

void CTransientTracker::Traitement() {
    if (!Pret()) return;
    const stEchangeAudio* source = entree_.count > 0 ? entree_.slot[0].source : nullptr;
    // The first time the tracker finds itself off, it snaps the level to its target and clears the
    // outputs once; enMarche_ keeps later calls from clearing them again.
    if (actif_ == 0 || switch_ == 0 || source == nullptr) {
        if (enMarche_ != 0) {
            niveau_ = niveauCible_;
            enMarche_ = 0;
            for (int o : {kSortieDetection, kSortieImpulsion, kSortieGate}) sorties_.Sortie(o)->Efface(n_);
            sorties_.Sortie(kSortieTrigger)->buffer[0] = 0.0f;
        }
        return;
    }
    // The amount glides once per frame, so a new or changed connection fades in rather than
    // jumping.
    amountCourant_ += (entree_.slot[0].amount - amountCourant_) * coefNiveau_;
    FlushDenormalFloat(&amountCourant_);
    const float a = amountCourant_;
    // A source without a buffer reads as silence.
    const float* s = source->buffer != nullptr ? source->buffer : silence_.buffer;
    for (int i = 0; i < n_; ++i) copie_[i] = a * s[i];
    copieZeros_ = 0;
    TraitementInterne(n_);
}

void CTransientTracker::ReInitTrigg() {
    if (float* b = sorties_.Sortie(kSortieTrigger)->buffer) b[0] = 0.0f;
}

void CTransientTracker::CalculEnergieMono(int n) {
    // Two followers of the magnitude, in double: a value no state may hold (a bad
    // sample) counts as silence.
    auto suit = [&](double etat, float attaque, float release, float* sortie) {
        const double ca = attaque, cr = release;
        for (int i = 0; i < n; ++i) {
            const double a = EtatSain::Garde(std::fabs(static_cast<double>(copie_[i])));
            // The follower uses the attack coefficient when the magnitude is at or above its state
            // and the release coefficient otherwise; each sample moves it that share of the gap.
            etat -= (etat - a) * (a >= etat ? ca : cr);
            sortie[i] = static_cast<float>(etat);
        }
        return etat;
    };
    FlushDenormalDouble(&etatRapide_);
    etatRapide_ = suit(etatRapide_, coefAttaqueRapide_, coefReleaseRapide_, rapide_);
    FlushDenormalDouble(&etatRapide_);
    etatLent_ = suit(etatLent_, coefAttaqueLente_, coefReleaseLente_, lent_);
    FlushDenormalDouble(&etatLent_);
}

float CTransientTracker::Detection(double f, double s) const {
    const double gxl = gainXl_, gniv = gainNiveau_, seuil = seuil_;
    double v = 0.0;
    if (mode_ == kModeRatio) {
        // Ratio mode computes (fast - slow * gainXl) / (slow * gainNiveau).
        if (f > kPlancherEnveloppe && s > kPlancherEnveloppe && gniv > 0.0) v = (f - s * gxl) / (s * gniv);
    } else {
        if (f > kPlancherEnveloppe && s > kPlancherEnveloppe) v = (f - s) / f;
        if (v < 0.0) v = 0.0;
        // Relative mode scales by 100, so the detection spans 0 to 1 while the relative gap runs
        // from seuil_ to seuil_ + 0.01. For example, with fast 1, slow 0.5 and seuil_ 0.495, the
        // result is 0.5.
        v = (v - seuil) * 100.0;
    }
    return static_cast<float>(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
}

void CTransientTracker::CalculSignalDetect(int n) {
    float* d = sorties_.Sortie(kSortieDetection)->buffer;
    for (int i = 0; i < n; ++i) d[i] = Detection(rapide_[i], lent_[i]);
}

bool CTransientTracker::AuRepos(int n, bool zeros, bool* positifs) const {
    *positifs = false;
    // Both envelopes at 0 stay there on a silent input (each sample takes off a share of
    // what they hold), and their detection is then the one of two zeros throughout.
    if (etatRapide_ != 0.0 || etatLent_ != 0.0 || Detection(0.0, 0.0) != 0.0f) return false;
    if (zeros) {
        *positifs = true;
        return true;
    }
    std::uint32_t bits = 0;
    // OR-ing the bit patterns tells in one pass whether every sample is a zero and whether any of
    // them is -0.
    for (int i = 0; i < n; ++i) bits |= std::bit_cast<std::uint32_t>(copie_[i]);
    // Zeros of either sign: nothing but the sign bit set.
    if ((bits & 0x7fffffffu) != 0) return false;
    *positifs = bits == 0;
    return true;
}

int CTransientTracker::Utilisateurs(int output) { return sorties_.Sortie(output)->users; }

int CTransientTracker::Masque() {
    int m = 0;
    for (int o : {kSortieTrigger, kSortieDetection, kSortieGate, kSortieImpulsion}) {
        // One bit per output that has users, at that output's number.
        if (Utilisateurs(o) > 0) m |= 1 << o;
    }
    return m;
}

void CTransientTracker::TraitementInterne(int n, bool zeros) {
    // At rest on silence the frame's detection is all zeros, as the followers would give.
    bool positifs = false;
    const bool repos = AuRepos(n, zeros, &positifs);
    const int masque = Masque();
    // True when the frame would write +0 everywhere: positive zeros over a whole frame and every
    // stage at rest.
    const bool nuls = repos && positifs && n == n_ && crete_ == 0.0f && arme_ == 0 && impulsion_ == 0.0f &&
                      montee_ == 0 && gate_ == 0.0f;
    // The last frame left every output in use, the detection among them, at +0.
    const bool dejaNuls = nuls && sortiesNulles_ == masque;
    if (!dejaNuls) {
        if (repos) {
            // At rest the followers would stay at 0, since each sample removes a share of 0, so
            // they are skipped.
            EchangeAudio::Remplit(sorties_.Sortie(kSortieDetection)->buffer, n, 0.0f);
        } else {
            CalculEnergieMono(n);
            CalculSignalDetect(n);
        }
    }
    // The level, once a step; a step shorter than a frame glides by its own length.
    const float k =
        n == n_ ? coefNiveau_ : static_cast<float>(1.0 - std::exp(-static_cast<double>(n) / (10.0 * spms_)));
    niveau_ += (niveauCible_ - niveau_) * k;
    EtatSain::Recale(&niveau_, niveauCible_);
    FlushDenormalFloat(&niveau_);
    const float niveau = niveau_;
    // Zeros times a level of at least +0 are +0: such a frame writes its outputs as the
    // last one did, and they are left as they stand.
    const bool niveauPositif = !std::signbit(niveau) && std::isfinite(niveau);
    // The zero record only holds for a level of +0 or more: a negative level would write -0 and an
    // infinite one NaN.
    sortiesNulles_ = nuls && niveauPositif ? masque : -1;
    if (dejaNuls && niveauPositif) {
        // The trigger is a one-frame pulse, so it is cleared even when everything else is left as
        // it stands.
        if ((masque & (1 << kSortieTrigger)) != 0) sorties_.Sortie(kSortieTrigger)->buffer[0] = 0.0f;
        return;
    }
    const float* d = sorties_.Sortie(kSortieDetection)->buffer;

    if ((masque & (1 << kSortieTrigger)) != 0 && repos && crete_ == 0.0f && arme_ == 0) {
        // A held detection of 0 on zeros stays so, unarmed.
        sorties_.Sortie(kSortieTrigger)->buffer[0] = 0.0f;
    } else if ((masque & (1 << kSortieTrigger)) != 0) {
        float crete = crete_;
        int arme = arme_;
        float t = 0.0f;
        const float c = coefDecayTrigg_;
        for (int i = 0; i < n; ++i) {
            if (d[i] > crete) crete = d[i];
            // The held peak decays each sample. With the 100 ms default at 44.1 kHz, falling from
            // 1 to the 0.1 re-arm point takes ln(10) * 4410 samples, about 230 ms.
            crete -= crete * c;
            if (crete > kSeuilTrigg && arme == 0) {
                arme = 1;
                // At most one trigger is reported per frame, however many times the peak crosses
                // 0.8 in it.
                t = 1.0f;
            }
            if (crete < kSeuilReArme) arme = 0;
        }
        FlushDenormalFloat(&crete);
        crete_ = crete;
        arme_ = arme;
        sorties_.Sortie(kSortieTrigger)->buffer[0] = t;
    }

    if ((masque & (1 << kSortieImpulsion)) != 0 && repos && impulsion_ == 0.0f && montee_ == 0) {
        // An envelope at 0 that nothing raises stays there.
        EchangeAudio::Remplit(sorties_.Sortie(kSortieImpulsion)->buffer, n, niveau * 0.0f);
    } else if ((masque & (1 << kSortieImpulsion)) != 0) {
        float* out = sorties_.Sortie(kSortieImpulsion)->buffer;
        float e = impulsion_;
        int montee = montee_;
        const float ca = coefAttaqueImpulsion_, cr = coefReleaseImpulsion_;
        for (int i = 0; i < n; ++i) {
            // A detection above 0.8 restarts the rise, even partway through a release.
            if (d[i] > kSeuilTrigg) montee = 1;
            if (montee != 0) {
                e += (kCibleImpulsion - e) * ca;
                if (e > kFinMontee) montee = 0;
            } else {
                e -= e * cr;
            }
            out[i] = niveau * e;
        }
        FlushDenormalFloat(&e);
        impulsion_ = e;
        montee_ = montee;
    }

    // The gate follows the detection, rising at once and falling with its release. One
    // pass serves both of its outputs: the gated input, and the detection's smoothed
    // form over the detection itself.
    const bool gate = (masque & (1 << kSortieGate)) != 0;
    const bool detection = (masque & (1 << kSortieDetection)) != 0;
    if ((gate || detection) && repos && gate_ == 0.0f) {
        // Closed on a detection of 0, the gate stays closed.
        float* outGate = sorties_.Sortie(kSortieGate)->buffer;
        if (gate) {
            // Multiplying by g = 0 gives what the full loop gives, signs and non-finite input
            // included.
            for (int i = 0; i < n; ++i) outGate[i] = niveau * copie_[i] * 0.0f;
        }
        if (detection) EchangeAudio::Remplit(sorties_.Sortie(kSortieDetection)->buffer, n, niveau * 0.0f);
    } else if (gate || detection) {
        float* outGate = sorties_.Sortie(kSortieGate)->buffer;
        float* outDetection = sorties_.Sortie(kSortieDetection)->buffer;
        float g = gate_;
        const float cr = coefGate_;
        for (int i = 0; i < n; ++i) {
            const float v = d[i];
            // The gate jumps up to the detection and falls with the gate release.
            g += (v - g) * (v >= g ? 1.0f : cr);
            if (gate) outGate[i] = niveau * copie_[i] * g;
            // The detection output is the buffer d reads from; v is read before sample i is
            // overwritten, so the smoothing sees the raw detection.
            if (detection) outDetection[i] = niveau * g;
        }
        FlushDenormalFloat(&g);
        gate_ = g;
    }
}

// ---------------------------------------------------------------------------
// Ports

int CTransientTracker::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
    if (input != kEntree) return 0;
    // A new first connection starts its glide from 0.
    if (entree_.count == 0) amountCourant_ = 0.0f;
    return entree_.Connecte(stEntree{identifier, source, 0.0f, type, algorithm}) ? 1 : 0;
}

void CTransientTracker::AmountConnectionEntree(int identifier, int input, int, float amount) {
    if (input == kEntree) entree_.Amount(identifier, amount);
}

void CTransientTracker::DeconnectionEntree(int input, int identifier) {
    if (input != kEntree) return;
    const int premier = entree_.slot[0].identifier;
    entree_.Deconnecte(identifier);
    // Traitement reads only slot 0, so when a different connection takes that slot its glide
    // restarts from 0.
    if (entree_.slot[0].identifier != premier || entree_.count == 0) amountCourant_ = 0.0f;
}

stEchangeAudio* CTransientTracker::GetStructureEchangeSortie(int output) {
    if (!Pret()) return nullptr;
    stEchangeAudio* record = sorties_.Prend(output);
    if (record == nullptr) return nullptr;
    // Taking an output turns processing on; before a successful Init no output is handed out.
    actif_ = 1;
    enMarche_ = 1;
    return record;
}

void CTransientTracker::LibereStructureEchangeSortie(int output) {
    // When sorties_.Libere answers true, processing stops, and the next Traitement clears the
    // outputs.
    if (sorties_.Libere(output)) actif_ = 0;
}
