#include "Communs/Synthese/src/LeVelmar.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace {

// Modes of outputs 1..7: triggers, gate and raw levels are control values,
// the smoothed levels (5 and 7) are per sample.
constexpr int kModeSortie[CLeVelmar::kNbrSorties] = {kModeControle,      kModeControle,       kModeControle,
                                                     kModeControle,      kModeParEchantillon, kModeControle,
                                                     kModeParEchantillon};

// A trigger or gate input counts as on above this sum.
constexpr float kSeuilTrigg = 0.4f;
// Shortest modulated smoothing time, ms.
constexpr float kTempsMinMs = 0.1f;

// Per-sample one-pole coefficient for a time of ms; a time of no length jumps at once.
float Coefficient(float ms, float samplesPerMs) {
    const double echantillons = static_cast<double>(ms) * samplesPerMs;
    return echantillons > 0.0 ? static_cast<float>(1.0 - std::exp(-1.0 / echantillons)) : 1.0f;
}

// Sum of the sources' first floats, amounts ignored: how trigger inputs read.
template <int N>
float SommeTrigg(const stListeEntrees<N>* liste) {
    float somme = 0.0f;
    for (int k = 0; k < liste->count; ++k) {
        const stEchangeAudio* source = liste->slot[k].source;
        if (source != nullptr && source->buffer != nullptr) somme += source->buffer[0];
    }
    return somme;
}

}  // namespace

int CLeVelmar::Init(float sampleRate, int frameLength) {
    initialise_ = 0;
    frameLength_ = frameLength;
    sampleRate_ = sampleRate;
    samplesPerMs_ = sampleRate / 1000.0f;
    horloge_.Init(sampleRate, 4, 1);
    placement_ = -1.0;
    positionFin_ = horloge_.Position();
    tournait_ = horloge_.Running();
    for (int j = 0; j < kNbrLocators; ++j) {
        locStart_[j] = locEnd_[j] = -1.0;
        // Positions of the start fractions at the initial loop length: a locator
        // never programmed then never bounds an inverted window.
        locStartSamples_[j] = locEndSamples_[j] = -1.0 * horloge_.LongueurMasque();
        locLevel1_[j] = 0.75f;
        locLevel2_[j] = 0.25f;
        locOn_[j] = 0;
        locOpen_[j] = 0;
    }
    invert_ = 0;
    ++versionBornes_;
    maskOn_ = 1;
    attack1_.ms = attack2_.ms = 5.0f;
    release1_.ms = release2_.ms = 10.0f;
    Coefficients();
    level1Smoothed_ = 0.75f;
    level2Smoothed_ = 0.25f;

    silentOutput_.Init(kModeParEchantillon, frameLength);
    sorties_.Init(kModeSortie, frameLength);
    for (EchangeAudio::stTenue& t : tenus_) t.Oublie();
    calme_.valide = false;
    entrees_.Vide(&silentOutput_.record);
    bool complet = silentOutput_.buffer != nullptr;
    for (int s = 1; s <= kNbrSorties; ++s) complet = complet && Sortie(s)->buffer != nullptr;
    if (!complet) {
        Fin();
        return 1;
    }
    initialise_ = 1;
    return 0;
}

void CLeVelmar::Fin() {
    initialise_ = 0;
    sorties_.Fin();
    silentOutput_.Fin();
}

void CLeVelmar::ChgtFreq(float sampleRate) {
    sampleRate_ = sampleRate;
    samplesPerMs_ = sampleRate / 1000.0f;
    Coefficients();
    // The loop keeps its tempo, so its length in samples follows the rate.
    if (horloge_.ChgtFreq(sampleRate)) PlaceLocators();
}

void CLeVelmar::Coefficients() {
    stTempsLane* const lanes[] = {&attack1_, &release1_, &attack2_, &release2_};
    for (stTempsLane* lane : lanes) {
        lane->coef = Coefficient(lane->ms, samplesPerMs_);
        lane->coefMod = lane->coef;
    }
}

// ---------------------------------------------------------------------------
// Locators and loop

void CLeVelmar::PlaceLocators() {
    FenetreLocator::Place(locStart_, locEnd_, locOn_, kNbrLocators, horloge_.LongueurMasque(), locStartSamples_,
                          locEndSamples_);
    ++versionBornes_;
}

void CLeVelmar::SetLocator(int index, int on, float start, float end, float level1, float level2) {
    if (index < 0 || index >= kNbrLocators) return;
    const double L = horloge_.LongueurMasque();
    locStart_[index] = start;
    locEnd_[index] = end;
    locLevel1_[index] = level1;
    locLevel2_[index] = level2;
    locStartSamples_[index] = locStart_[index] * L;
    locEndSamples_[index] = locEnd_[index] * L;
    locOn_[index] = on;
    ++versionBornes_;
}

void CLeVelmar::SetMask(int invert, double beatsPerBar, int bars) {
    invert_ = invert;
    ++versionBornes_;
    if (horloge_.SetForme(beatsPerBar, bars)) PlaceLocators();
}

void CLeVelmar::MaskOnOff(int on) { maskOn_ = on; }

void CLeVelmar::SetAttackReleaseLocator(float attack1, float release1, float attack2, float release2) {
    // A negative (or NaN) time would give a coefficient above 1 and a lane that overshoots.
    auto temps = [](float ms) { return ms > 0.0f ? ms : 0.0f; };
    attack1_.ms = temps(attack1);
    release1_.ms = temps(release1);
    attack2_.ms = temps(attack2);
    release2_.ms = temps(release2);
    Coefficients();
}

// ---------------------------------------------------------------------------
// Tempo

void CLeVelmar::SetTempoInterne(double bpm) {
    if (horloge_.SetTempoInterne(bpm)) PlaceLocators();
}
void CLeVelmar::SetTempoDAW(double bpm, double positionLimit) {
    if (horloge_.SetTempoDAW(bpm, positionLimit)) PlaceLocators();
}
void CLeVelmar::SetTempoFix(float bpm) {
    if (horloge_.SetTempoFix(bpm)) PlaceLocators();
}
void CLeVelmar::SetTypeTempo(int type) {
    if (horloge_.SetTypeTempo(type)) PlaceLocators();
}
void CLeVelmar::SetRate(float rateHz, double factor, float bpm, int sync) {
    if (horloge_.SetRate(rateHz, factor, bpm, sync)) PlaceLocators();
}
void CLeVelmar::TapTempo() {
    if (horloge_.TapTempo()) PlaceLocators();
}
void CLeVelmar::DetectTempo() {
    if (horloge_.DetectTempo()) PlaceLocators();
}

void CLeVelmar::TraitTriggTap() {
    const stListeEntrees<kNbrSlots>* l = listeTap_;
    if (l->count > 0 && SommeTrigg(l) > kSeuilTrigg) DetectTempo();
}

void CLeVelmar::LectureTrigStartStop() {
    const stListeEntrees<kNbrSlots>* l = listeStartStop_;
    if (l->count > 0) StartStop(SommeTrigg(l) > kSeuilTrigg ? 1 : 0, 0.0);
}

// ---------------------------------------------------------------------------
// Frame

void CLeVelmar::TraitementModulation() {
    // Inputs 9, 11, 10 and 12 (listesModulation_).
    static constexpr stTempsLane CLeVelmar::*kLanes[4] = {&CLeVelmar::attack1_, &CLeVelmar::attack2_,
                                                          &CLeVelmar::release1_, &CLeVelmar::release2_};
    for (int k = 0; k < 4; ++k) {
        stTempsLane& lane = this->*kLanes[k];
        const stListeEntrees<kNbrSlots>* l = listesModulation_[k];
        const float somme = l->count > 0 ? static_cast<float>(l->SommeControle(false)) : 0.0f;
        if (somme == 0.0f) {
            lane.coefMod = lane.coef;
            continue;
        }
        // Each unit of modulation stretches the time by 2^8.
        float t = static_cast<float>(lane.ms * std::pow(2.0, 8.0 * somme));
        if (t < kTempsMinMs) t = kTempsMinMs;
        lane.coefMod = Coefficient(t, samplesPerMs_);
    }
}

bool CLeVelmar::Repos(int n, double L, int nActifs) const {
    if (!calme_.valide) return false;
    // The clock ran on from where the last frame left it, and the nearest bound ahead, as
    // Calme last found it for these bounds, lies beyond this frame.
    const double p = horloge_.Position();
    const int tourne = horloge_.Running();
    if (p != positionFin_ || tourne != tournait_) return false;
    const stBorneSuivante& b = suivante_;
    const bool connue = b.version == versionBornes_ && b.longueur == L && b.actifs == nActifs && p >= b.depuis;
    return connue && b.borne > (tourne != 0 ? p + n : p);
}

int CLeVelmar::Calme(int k, double L, int nActifs, const int* actifs, int* seul) {
    const double p0 = horloge_.Position();
    const double p1 = horloge_.Running() != 0 ? p0 + k : p0;
    // Every bound a window of the locators on may have (an inverted one runs to the next
    // index's start and wraps by a loop): none in (p0, p1]. The nearest one ahead, found
    // when the bounds were last looked through, answers while the clock has moved on from
    // there without a turn of the loop and the bounds stand as they were.
    stBorneSuivante& b = suivante_;
    const bool connue = b.version == versionBornes_ && b.longueur == L && b.actifs == nActifs && p0 >= b.depuis;
    if (!connue || b.borne <= p1) {
        double suivante = std::numeric_limits<double>::infinity();
        bool borne = false;
        const auto vue = [&](double x) {
            for (const double c : {x, x - L, x + L}) {
                if (p0 < c && c <= p1) borne = true;
                if (p0 < c && c < suivante) suivante = c;
            }
        };
        for (int k2 = 0; k2 < nActifs; ++k2) {
            const int j = actifs[k2];
            vue(locStartSamples_[j]);
            vue(locEndSamples_[j]);
            if (invert_ != 0) vue(locStartSamples_[(j + 1) % kNbrLocators]);
        }
        b = {p0, suivante, L, versionBornes_, nActifs};
        if (borne) return -1;
    }
    int ouverts = 0;
    for (int k2 = 0; k2 < nActifs; ++k2) {
        if (locOpen_[actifs[k2]] != 0) {
            ++ouverts;
            *seul = actifs[k2];
        }
    }
    return ouverts;
}

const double* CLeVelmar::Puissances(int lane, float c) {
    stPuissance& p = puissance_[lane];
    if (p.c != c) {
        p.c = c;
        const double q = 1.0 - static_cast<double>(c);
        p.q[0] = 1.0;
        for (int i = 1; i <= kMaxLeger; ++i) p.q[i] = p.q[i - 1] * q;
    }
    return p.q;
}

void CLeVelmar::Tient(int tenu, float* out, int k, float v) {
    tenus_[tenu].Remplit(out + 1, k, v, k == frameLength_ - 1);
}

float CLeVelmar::GlisseLeger(int lane, float l, float v, float c, float* out, int k, int tenu) {
    if (l - (l - v) * c == l) {
        Tient(tenu, out, k, l);
        return l;
    }
    tenus_[tenu].Oublie();
    const double* q = Puissances(lane, c);
    const double d = static_cast<double>(l) - v;
    for (int i = 1; i <= k; ++i) out[i] = static_cast<float>(v + d * q[i]);
    return out[k];
}

void CLeVelmar::Traitement(int n, bool leger) {
    if (initialise_ == 0) return;
    if (n > frameLength_) n = frameLength_;
    if (n < 0) n = 0;

    LectureTrigStartStop();
    TraitementModulation();
    horloge_.TraitementManualStartStop();
    if (horloge_.TraitementRedemarrageHorloge()) PlaceLocators();
    if (horloge_.TypeTempo() == CHorlogeMasque::kTempoDetection) TraitTriggTap();
    const int tourne = horloge_.Running();
    const double depart = horloge_.Position();
    placement_ = (tourne != 0 && (tournait_ == 0 || depart != positionFin_) && depart >= 0.0) ? depart : -1.0;
    positionDebut_ = depart;
    tournaitDebut_ = tourne;

    float* trigg = Sortie(1)->buffer;
    float* gate = Sortie(2)->buffer;
    float* cycle = Sortie(3)->buffer;
    float* level1 = Sortie(4)->buffer;
    float* lisse1 = Sortie(5)->buffer;
    float* level2 = Sortie(6)->buffer;
    float* lisse2 = Sortie(7)->buffer;

    const double L = horloge_.LongueurMasque();
    // A loop of no length (no bar, no beat) opens no window.
    const bool boucle = L > 0.0;
    const int invert = invert_;
    const float a1 = attack1_.coefMod;
    const float r1 = release1_.coefMod;
    const float a2 = attack2_.coefMod;
    const float r2 = release2_.coefMod;
    float l1 = level1Smoothed_;
    float l2 = level2Smoothed_;
    // The locators that are on, in index order, as the frame begins (a setter's change
    // counts from the next frame): listed again only after a change.
    if (actifs_.version != versionBornes_) {
        actifs_.version = versionBornes_;
        actifs_.n = 0;
        for (int j = 0; j < kNbrLocators; ++j) {
            if (locOn_[j] != 0) actifs_.liste[actifs_.n++] = j;
        }
    }
    const int* const actifs = actifs_.liste;
    const int nActifs = actifs_.n;

    // The clock's step to the sample, its cycle marked where the loop begins; answers where
    // it stands.
    const auto avance = [&] {
        const double avant = horloge_.Position();
        if (horloge_.Avance()) cycle[0] = 1.0f;
        const double position = horloge_.Position();
        // A start placed before the loop's start begins the loop when it gets there.
        if (avant < 0.0 && position >= 0.0) cycle[0] = 1.0f;
        return position;
    };
    // Sample i inside window j: each open window takes its smoothing step.
    const auto dansFenetre = [&](int i, int j) {
        if (locOpen_[j] == 0) {
            locOpen_[j] = 1;
            trigg[i] = 1.0f;
            trigg[0] = 1.0f;
        }
        gate[i] = 1.0f;
        gate[0] = 1.0f;
        const float v1 = locLevel1_[j];
        const float v2 = locLevel2_[j];
        level1[i] = v1;
        level2[i] = v2;
        l1 -= (l1 - v1) * a1;
        lisse1[i] = l1;
        l2 -= (l2 - v2) * a2;
        lisse2[i] = l2;
    };
    // Sample i in no window: both lanes release.
    const auto horsFenetre = [&](int i) {
        l1 -= l1 * r1;
        l2 -= l2 * r2;
        lisse1[i] = l1;
        lisse2[i] = l2;
        level1[i] = 0.0f;
        level2[i] = 0.0f;
        gate[i] = 0.0f;
        gate[0] = 0.0f;
    };
    auto echantillon = [&](int i) {
        const double position = avance();
        bool ouvert = false;
        for (int k = 0; k < nActifs; ++k) {
            const int j = actifs[k];
            if (!(boucle && Ouvert(j, position, L, invert))) {
                locOpen_[j] = 0;
                continue;
            }
            ouvert = true;
            // Overlapping windows each take their smoothing step, in index order.
            dansFenetre(i, j);
        }
        if (!ouvert) horsFenetre(i);
    };
    int i0 = 0;
    const bool repos = leger && n > 1 && boucle && Repos(n, L, nActifs);
    calme_.valide = false;
    if (leger && n > 1) {
        int seul = -1;
        int ouverts;
        const int k = n - 1;
        if (repos) {
            // The windows stand over the whole frame as the last frame left them: its first
            // sample as echantillon(0) takes it, without looking through the windows again.
            // (The one window open stayed open: it marks no trigger.)
            seul = calme_.seul;
            ouverts = calme_.ouverts;
            avance();
            if (ouverts == 1) {
                dansFenetre(0, seul);
            } else {
                horsFenetre(0);
            }
        } else {
            echantillon(0);
            ouverts = boucle ? Calme(k, L, nActifs, actifs, &seul) : 0;
        }
        i0 = 1;
        if (ouverts >= 0 && ouverts <= 1 && k <= kMaxLeger && horloge_.AvanceBloc(k)) {
            // One window (or none) over the rest of the frame: each lane glides k steps
            // toward its level (or releases toward 0); the raw levels and the gate hold.
            const float v1 = ouverts == 1 ? locLevel1_[seul] : 0.0f;
            const float v2 = ouverts == 1 ? locLevel2_[seul] : 0.0f;
            const float g = ouverts == 1 ? 1.0f : 0.0f;
            Tient(kTenuLevel1, level1, k, v1);
            Tient(kTenuLevel2, level2, k, v2);
            Tient(kTenuGate, gate, k, g);
            const int lane = ouverts == 1 ? 0 : 1;
            l1 = GlisseLeger(lane, l1, v1, ouverts == 1 ? a1 : r1, lisse1, k, kTenuLisse1);
            l2 = GlisseLeger(lane + 2, l2, v2, ouverts == 1 ? a2 : r2, lisse2, k, kTenuLisse2);
            i0 = n;
            calme_ = {true, ouverts, seul};
        }
    }
    // Samples after the first written one by one: no tail holds one value any more.
    if (i0 < n && n > 1) {
        for (EchangeAudio::stTenue& t : tenus_) t.Oublie();
    }
    for (int i = i0; i < n; ++i) echantillon(i);
    FlushDenormalFloat(&l1);
    FlushDenormalFloat(&l2);
    level1Smoothed_ = l1;
    level2Smoothed_ = l2;
    positionFin_ = horloge_.Position();
    tournait_ = horloge_.Running();
}

float CLeVelmar::GetTempsDansTrame(int k) const { return TempsDepuis(positionDebut_, tournaitDebut_, k); }

float CLeVelmar::GetTempsApresTrame(int k) const { return TempsDepuis(positionFin_, tournait_, k); }

float CLeVelmar::TempsDepuis(double debut, int tourne, int k) const {
    const double L = horloge_.LongueurMasque();
    if (!(L > 0.0)) return 0.0f;
    double position = debut + (tourne != 0 ? k : 0);
    if (debut < L && position >= L) position -= L;
    const double t = position / L;
    return static_cast<float>(t > 1.0 ? 1.0 : t);
}

void CLeVelmar::CoupeTrame(int k) {
    if (initialise_ == 0 || k < 1 || k >= frameLength_) return;
    calme_.valide = false;
    level1Smoothed_ = Sortie(5)->buffer[k - 1];
    level2Smoothed_ = Sortie(7)->buffer[k - 1];
    const double L = horloge_.LongueurMasque();
    double position = positionDebut_ + (tournaitDebut_ != 0 ? k : 0);
    if (L > 0.0 && positionDebut_ < L && position >= L) position -= L;
    for (int j = 0; j < kNbrLocators; ++j) {
        locOpen_[j] = locOn_[j] != 0 && L > 0.0 && Ouvert(j, position, L, invert_) ? 1 : 0;
    }
}

void CLeVelmar::ReInitTrigg() {
    // A trigger marks the first sample too, and a cycle only the first: with that at 0,
    // the buffer is zeros throughout already.
    for (int s : {1, 3}) {
        stSortieEchange* sortie = Sortie(s);
        if (sortie->buffer != nullptr && sortie->buffer[0] != 0.0f) sortie->Efface(frameLength_);
    }
}

// ---------------------------------------------------------------------------
// Ports

int CLeVelmar::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
    return entrees_.Connecte(input, source, identifier, type, algorithm);
}

void CLeVelmar::AmountConnectionEntree(int identifier, int input, int, float amount) {
    // Inputs 0 and 8 are triggers and take no amount.
    if (input >= 9 && input <= 12) entrees_.Amount(input, identifier, amount);
}

void CLeVelmar::DeconnectionEntree(int input, int identifier) { entrees_.Deconnecte(input, identifier); }

stEchangeAudio* CLeVelmar::GetStructureEchangeSortie(int output) { return sorties_.Prend(output); }

void CLeVelmar::LibereStructureEchangeSortie(int output) { sorties_.Libere(output); }
