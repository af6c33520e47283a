// The delay's life cycle, settings, ports, modulation and signal path; the clock
// is in DelayMaskHorloge.cpp.
#include "Communs/Delay/DelayMask.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <new>

#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Delay/NiveauxDelai.h"
#include "Communs/EtatSain.h"
#include "Communs/Moteur.h"

namespace {

// Outputs 9..12 are all control values.
constexpr int kModeSorties[CDelaiTempo::kNbrSorties] = {kModeControle, kModeControle, kModeControle, kModeControle};

// Output samples never beyond this magnitude.
constexpr float kSortieMax = 5.0f;

inline float Borne01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// A pan's target at sample i: its setting, moved by its modulation's sample where there is one.
inline float CiblePan(float cible, const float* mod, int i) { return mod != nullptr ? Borne01(mod[i] + cible) : cible; }

// One step of a pan's glide of coefficient k, on its target once a step no longer moves it:
// a glide of a sample's coefficient stops short of it by up to 1 / 2k of its last place,
// which would leave a line a share of the other side.
inline float GlissePan(float pan, float cible, float k) {
    const float v = Moteur::Glisse(pan, cible, k);
    return v == pan ? cible : v;
}

inline float BorneSortie(float x) { return x < -kSortieMax ? -kSortieMax : (x > kSortieMax ? kSortieMax : x); }

// A modulated time: 1 to 10000 ms (a NaN reads as the shortest).
inline float BorneTemps(double t) {
    if (!(t >= CDelaiTempo::kDelaiMinMs)) return CDelaiTempo::kDelaiMinMs;
    return t > CDelaiTempo::kDelaiMaxMs ? CDelaiTempo::kDelaiMaxMs : static_cast<float>(t);
}

// What enters a line: tiny values become 0, and so does a value no state may hold,
// which would otherwise circulate for as long as the feedback lasts.
inline double GardeLigne(double x) {
    const double a = std::fabs(x);
    return a >= 1e-38 && a <= EtatSain::kEtatMax ? x : 0.0;
}

// One sample through an engine filter, or unfiltered when there is none.
inline float Filtre(CFiltreDynamique* f, float x, int i) { return f != nullptr ? f->TraitementFiltreEch(x, i) : x; }

inline float Combine(bool produit, float a, float b) { return produit ? a * b : a + b; }

// The mix of the dry sound and the echoes by the wet share w: the dry sound at its own
// level up to the middle, then down to none; the echoes up to their own level at the
// middle, then held. At the middle both are whole.
inline float PartSeche(float w) { return w <= 0.5f ? 1.0f : 2.0f * (1.0f - w); }
inline float PartHumide(float w) { return w >= 0.5f ? 1.0f : 2.0f * w; }

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

int CDelaiTempo::Init(float sampleRate, int frameLength, CFiltreDynamique* left, CFiltreDynamique* right) {
    LibereTrames();
    filtreL_ = left;
    filtreR_ = right;
    sampleRate_ = sampleRate;
    samplesPerMs_ = sampleRate / 1000.0f;
    frameLength_ = frameLength;
    wetCible_ = wet_ = 0.5f;
    filtreFeedback_ = 0;
    freeze_ = 0;
    gel_[0] = gel_[1] = stGel{};
    fonduEcriture_ = 0;
    attackMs_ = 5.0f;
    releaseMs_ = 10.0f;
    CoefficientsGate();
    Coefficients();
    bool ok = frameLength > 0;
    // Sized for the rate they run at (10 s whole at any rate up to 192 kHz), read with the spline.
    ok = lineL_.Init(sampleRate, kDelaiMaxMs) != 0 && ok;
    ok = lineR_.Init(sampleRate, kDelaiMaxMs) != 0 && ok;
    tempsCibleL_ = tempsCibleR_ = 1000.0f;
    tempsL_ = tempsR_ = 1000.0;

    // Clock and mask: stopped at 0, host tempo, 120 BPM, one 4/4 bar.
    horloge_.Init(sampleRate, 4.0, 1);
    beatsPerBar_ = 4.0;
    bars_ = 1;
    beatsParBoucle_ = 4;
    for (int j = 0; j < kNbrLocators; ++j) {
        locOn_[j] = 0;
        locStart_[j] = locEnd_[j] = -1.0;
        // A locator never programmed sits before the mask: it bounds no toggle window.
        locStartSamples_[j] = locEndSamples_[j] = -1.0 * horloge_.LongueurMasque();
        locLevel_[j] = 0.5f;
        locActif_[j] = 0;
    }
    toggle_ = 0;
    maskOn_ = 1;
    levelGating_ = 0;
    gate_ = stGate{1.0f, 0, 0, 0, 0, 0, -1.0f, nullptr, nullptr, nullptr};
    ListeActifs();
    nFenetres_ = 0;
    fonduEntree_ = 0;

    cible_ = boucle_ = NiveauxDelai::stBoucle{0.0f, 0.0f, 0.0f, 0.0f};
    panCibleL_ = panL_ = 0.2f;
    panCibleR_ = panR_ = 0.8f;
    levelCibleL_ = levelCibleR_ = levelL_ = levelR_ = 1.0f;

    silentOutput_.Init(kModeParEchantillon, frameLength);
    entrees_.Vide(&silentOutput_.record);
    ok = ok && silentOutput_.buffer != nullptr;
    for (stBlocModulation& b : blocs_) {
        b.buffer = EchangeAudio::AllocationTrame(frameLength + 1);
        b.actif = 0;
        b.lisse = 0.0f;
        b.liste = entrees_.Liste(b.entree);
        ok = ok && b.buffer != nullptr;
    }
    sorties_.Init(kModeSorties, frameLength);
    for (int s = kSortieTriggLocator; s < kSortieTriggLocator + kNbrSorties; ++s) {
        ok = ok && sorties_.Sortie(s)->buffer != nullptr;
    }
    // The outputs the clock's steps write, found once.
    gate_.trigg = sorties_.Sortie(kSortieTriggLocator)->buffer;
    gate_.beat = sorties_.Sortie(kSortieBeat)->buffer;
    gate_.level = sorties_.Sortie(kSortieLevelLocator)->buffer;
    ok = ok && travail_.Alloue(frameLength);
    if (!ok) {
        Fin();
        return 0;
    }
    initialise_ = 1;
    return 0;
}

void CDelaiTempo::Coefficients() {
    const double parMs = samplesPerMs_;
    frameCoef_ = static_cast<float>(1.0 - std::exp(-frameLength_ / (3.0 * parMs)));
    sampleCoef_ = static_cast<float>(1.0 - std::exp(-1.0 / (3.0 * parMs)));
    timeCoef_ = static_cast<float>(1.0 - std::exp(-1.0 / (100.0 * parMs)));
}

void CDelaiTempo::ChgtFreq(float sampleRate) {
    sampleRate_ = sampleRate;
    samplesPerMs_ = sampleRate / 1000.0f;
    Coefficients();
    CoefficientsGate();
    lineL_.ChgtFreq(sampleRate);
    lineR_.ChgtFreq(sampleRate);
    // A frozen loop starts again, its lengths at the new rate.
    gel_[0] = gel_[1] = stGel{};
    fonduEcriture_ = 0;
    // The clock keeps its tempo, so its lengths in samples follow the rate.
    if (horloge_.ChgtFreq(sampleRate)) PlaceLocators();
}

void CDelaiTempo::Restart() {
    lineL_.Oublie();
    lineR_.Oublie();
    gel_[0] = gel_[1] = stGel{};
    fonduEcriture_ = 0;
    for (stBlocModulation& b : blocs_) {
        if (b.buffer != nullptr) EchangeAudio::Remplit(b.buffer, frameLength_ + 1, 0.0f);
        b.lisse = 0.0f;
    }
    horloge_.Restart();
    // Nothing is heard from before: no glide from there.
    wet_ = wetCible_;
    tempsL_ = tempsCibleL_;
    tempsR_ = tempsCibleR_;
    boucle_ = cible_;
    panL_ = panCibleL_;
    panR_ = panCibleR_;
    levelL_ = levelCibleL_;
    levelR_ = levelCibleR_;
    gate_.saut = 1;
}

// ---------------------------------------------------------------------------
// Sleep

double CDelaiTempo::PorteeMs() const {
    for (int b : {kModTempsL, kModTempsR}) {
        if (blocs_[b].liste->count > 0 || blocs_[b].actif != 0) return kDelaiMaxMs;
    }
    double ms = std::max({tempsL_, tempsR_, static_cast<double>(tempsCibleL_), static_cast<double>(tempsCibleR_)});
    // A frozen loop's reads, which keep their length while the times move (its first
    // pass's held read, one pass long, and the crossover at a later pass's end among
    // them), the crossover at its first pass's end, a pass further back than that read,
    // and the first pass's read the crossover leaves as Freeze lets go.
    for (const stGel& g : gel_) {
        int recul = std::max(g.actif != 0 ? std::max(g.recul, g.longueur) : 0, g.fondu > 0 ? g.reculFondu : 0);
        if (g.actif != 0 && g.queue > 0 && g.reculQueue == 0) recul = std::max(recul, 2 * g.longueur + 2);
        ms = std::max(ms, recul / static_cast<double>(samplesPerMs_));
        if (g.fondu > 0 && g.reculFondu == 0) ms = std::max(ms, static_cast<double>(g.fonduMs));
    }
    return ms <= kDelaiMaxMs ? ms : kDelaiMaxMs;
}

bool CDelaiTempo::Silencieux() const {
    return NiveauxDelai::LignesSilencieuses(lineL_, lineR_, PorteeMs(), samplesPerMs_);
}

double CDelaiTempo::DureeEchosMs() const {
    if (freeze_ != 0) return std::numeric_limits<double>::infinity();
    const float feedbackL = std::max(cible_.feedbackL, boucle_.feedbackL);
    const float feedbackR = std::max(cible_.feedbackR, boucle_.feedbackR);
    const float crossL = std::max(cible_.crossIntoL, boucle_.crossIntoL);
    const float crossR = std::max(cible_.crossIntoR, boucle_.crossIntoR);
    double gain;
    if (filtreFeedback_ == 0) {
        // One pass through the loop: the feedback and the feed from the other line (set
        // or glided, whichever is larger), the larger of the two lines.
        gain = std::max(feedbackL + crossL, feedbackR + crossR);
    } else {
        // Each repeat passes the filter once more at half the feedback: the filter's gain
        // bounded, the feeds from the other line on top (a mono input gives the right line
        // the left one's input with its own feed).
        double filtre = 0.0;
        for (int c = 0; c < 2; ++c) {
            const CFiltreDynamique* f = c == 0 ? filtreL_ : filtreR_;
            if (f != nullptr) filtre = std::max(filtre, gainFiltre_[c].Valeur(*f));
        }
        gain = 0.5 * std::max(feedbackL, feedbackR) * filtre + crossL + crossR;
    }
    return NiveauxDelai::DureeEchosMs(gain, PorteeMs());
}

void CDelaiTempo::Endort() {
    lineL_.Oublie();
    lineR_.Oublie();
    // A loop of what was forgotten: the next frame heard starts it again (Freeze still on).
    gel_[0] = gel_[1] = stGel{};
    fonduEcriture_ = 0;
}

void CDelaiTempo::FonduEntree(int n) {
    fonduEntree_ = n > 0 ? n : 0;
    pasFonduEntree_ = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
}

void CDelaiTempo::PrepareTaux(float sampleRate) {
    lineL_.PrepareTaux(sampleRate);
    lineR_.PrepareTaux(sampleRate);
}

void CDelaiTempo::LibereReserve() {
    lineL_.LibereReserve();
    lineR_.LibereReserve();
}

void CDelaiTempo::Fin() {
    lineL_.Fin();
    lineR_.Fin();
    LibereTrames();
}

void CDelaiTempo::LibereTrames() {
    initialise_ = 0;
    for (stBlocModulation& b : blocs_) EchangeAudio::LiberationTrame(b.buffer);
    silentOutput_.Fin();
    sorties_.Fin();
    travail_.Libere();
}

bool CDelaiTempo::stTravail::Alloue(int n) {
    Libere();
    if (n < 1) return false;
    flottants = EchangeAudio::AllocationTrame(kFlottants * n);
    doubles = new (std::nothrow) double[static_cast<unsigned>(kDoubles * n)]();
    entiers = new (std::nothrow) int[static_cast<unsigned>(kEntiers * n)]();
    if (flottants == nullptr || doubles == nullptr || entiers == nullptr) {
        Libere();
        return false;
    }
    float** f[kFlottants] = {&gain,  &wet,   &lectureL,  &lectureR,  &panL,   &panR,   &filtreL,    &filtreR,
                             &partL, &partR, &ecritGelL, &ecritGelR, &queueL, &queueR, &partQueueL, &partQueueR};
    for (int k = 0; k < kFlottants; ++k) *f[k] = flottants + k * n;
    double** d[kDoubles] = {&lusL, &lusR, &ecritsL, &ecritsR, &lusQueueL, &lusQueueR};
    for (int k = 0; k < kDoubles; ++k) *d[k] = doubles + k * n;
    int** e[kEntiers] = {&reculL, &reculR, &reculQueueL, &reculQueueR};
    for (int k = 0; k < kEntiers; ++k) *e[k] = entiers + k * n;
    return true;
}

void CDelaiTempo::stTravail::Libere() {
    EchangeAudio::LiberationTrame(flottants);
    delete[] doubles;
    delete[] entiers;
    *this = stTravail{};
}

long CDelaiTempo::Memoire() const {
    long octets = 2L * sizeof(double) * (static_cast<long>(lineL_.Capacite()) + lineR_.Capacite());
    if (initialise_ != 0) {
        octets +=
            static_cast<long>(sizeof(float)) * (kNbrBlocs * (frameLength_ + 1L) + (1L + kNbrSorties) * frameLength_);
        octets += (static_cast<long>(sizeof(float)) * stTravail::kFlottants +
                   static_cast<long>(sizeof(double)) * stTravail::kDoubles +
                   static_cast<long>(sizeof(int)) * stTravail::kEntiers) *
                  frameLength_;
    }
    return octets;
}

// ---------------------------------------------------------------------------
// Settings

void CDelaiTempo::SetTemps(float msL, float msR, float divL, float divR, int sync) {
    (void)TempsCibles(msL, msR, divL, divR, sync, horloge_.Tempo(), &tempsCibleL_, &tempsCibleR_);
}

bool CDelaiTempo::TempsCibles(float msL, float msR, float divL, float divR, int sync, double tempo, float* left,
                              float* right) {
    // A time that is not a number would stay in the glide for good.
    if (!std::isfinite(msL) || !std::isfinite(msR)) return false;
    float l = msL;
    float r = msR;
    if (sync != 0 && tempo != 0.0) {
        const float beat = static_cast<float>(60000.0 / tempo);
        l = divL >= 0.0f ? beat * divL : beat / std::fabs(divL);
        r = divR >= 0.0f ? beat * divR : beat / std::fabs(divR);
    }
    if (!std::isfinite(l) || !std::isfinite(r)) return false;
    *left = l > kDelaiMaxMs ? kDelaiMaxMs : l;
    *right = r > kDelaiMaxMs ? kDelaiMaxMs : r;
    return true;
}

void CDelaiTempo::GetTemps(float* left, float* right) const {
    if (left != nullptr) *left = tempsCibleL_;
    if (right != nullptr) *right = tempsCibleR_;
}

void CDelaiTempo::SetLevel(float feedbackL, float feedbackR, float crossIntoR, float crossIntoL) {
    NiveauxDelai::stBoucle n{feedbackL, feedbackR, crossIntoR, crossIntoL};
    if (NiveauxDelai::Borne(&n)) cible_ = n;
}

void CDelaiTempo::SetDryWet(float wet) { NiveauxDelai::DryWet(wet, &wetCible_); }

void CDelaiTempo::SetPanLevel(float panL, float panR, float levelL, float levelR) {
    // As for the loop's levels: a value no glide may hold would stay in it for good.
    if (!EtatSain::Sain(panL) || !EtatSain::Sain(panR) || !EtatSain::Sain(levelL) || !EtatSain::Sain(levelR)) return;
    panCibleL_ = panL;
    panCibleR_ = panR;
    levelCibleL_ = levelL;
    levelCibleR_ = levelR;
}

void CDelaiTempo::SetFiltreFeedBack(int inFeedback, int highQuality) {
    filtreFeedback_ = inFeedback;
    const int qualite = highQuality == 1 ? CFiltreDynamique::kQualite8x : 1;
    for (CFiltreDynamique* f : {filtreL_, filtreR_}) {
        if (f != nullptr) f->SetQuality(qualite);
    }
}

// ---------------------------------------------------------------------------
// Ports

int CDelaiTempo::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
    return entrees_.Connecte(input, source, identifier, type, algorithm);
}

void CDelaiTempo::AmountConnectionEntree(int identifier, int input, int, float amount) {
    if (input == kEntreeTrigg) return;
    entrees_.Amount(input, identifier, amount);
}

void CDelaiTempo::DeconnectionEntree(int input, int identifier) { entrees_.Deconnecte(input, identifier); }

stEchangeAudio* CDelaiTempo::GetStructureEchangeSortie(int output) { return sorties_.Prend(output); }

void CDelaiTempo::LibereStructureEchangeSortie(int output) { sorties_.Libere(output); }

// ---------------------------------------------------------------------------
// Modulation

template <bool kLeger>
void CDelaiTempo::ModulationConnectee(stBlocModulation& b) {
    constexpr bool leger = kLeger;
    const int n = frameLength_;
    float* B = b.buffer;
    const stListeEntrees<kNbrSlots>* liste = b.liste;
    b.actif = 1;
    // Light: the first and the last samples (the last is a pan's target as a frame nobody
    // hears ends, and a glide's start once the connections go); the others are written
    // again before anything reads them. The whole frame otherwise.
    const int pas = leger && n > 1 ? n - 1 : 1;
    const bool produit = b.produit;
    const float neutre = produit ? 1.0f : 0.0f;
    float C = neutre;
    bool controle = false;
    bool parEchantillon = false;
    for (int k = 0; k < liste->count; ++k) {
        const stEntree& e = liste->slot[k];
        if (e.source == nullptr || e.source->buffer == nullptr) continue;
        const float a = e.amount;
        const float o = b.offset ? (a < 0.0f ? 1.0f : 1.0f - a) : 0.0f;
        const float* x = e.source->buffer;
        if (e.source->mode == kModeControle) {
            C = Combine(produit, C, a * x[0] + o);
            controle = true;
        } else if (!parEchantillon) {
            for (int i = 0; i < n; i += pas) B[i] = a * x[i] + o;
            parEchantillon = true;
        } else {
            for (int i = 0; i < n; i += pas) B[i] = Combine(produit, B[i], a * x[i] + o);
        }
    }
    if (!controle) {
        b.lisse = C;
        if (!parEchantillon) {
            if (pas == 1) {
                EchangeAudio::Remplit(B, n, C);
            } else {
                B[0] = B[n - 1] = C;
            }
        }
        return;
    }
    // Control values glide per sample (3 ms) into the same buffer as per-sample sources.
    float s = b.lisse;
    FlushDenormalFloat(&s);
    const float c = sampleCoef_;
    if (const float un = s + (C - s) * c; un == s) {
        // A step that no longer moves the glide: none of the frame's will.
        s = un;
        for (int i = 0; i < n; i += pas) B[i] = parEchantillon ? Combine(produit, s, B[i]) : s;
    } else if (pas == 1) {
        for (int i = 0; i < n; ++i) {
            s += (C - s) * c;
            B[i] = parEchantillon ? Combine(produit, s, B[i]) : s;
        }
    } else {
        // The same steps, the glide alone between the two samples written; a step that no
        // longer moves it leaves every later one so.
        s += (C - s) * c;
        B[0] = parEchantillon ? Combine(produit, s, B[0]) : s;
        s = Moteur::GlisseJusquAuRepos(s, n - 1, [&](float v) { return v + (C - v) * c; });
        B[n - 1] = parEchantillon ? Combine(produit, s, B[n - 1]) : s;
    }
    FlushDenormalFloat(&s);
    b.lisse = s;
}

void CDelaiTempo::EtapeTrame() {
    const float c = frameCoef_;
    boucle_.feedbackL -= (boucle_.feedbackL - cible_.feedbackL) * c;
    boucle_.feedbackR -= (boucle_.feedbackR - cible_.feedbackR) * c;
    boucle_.crossIntoL -= (boucle_.crossIntoL - cible_.crossIntoL) * c;
    boucle_.crossIntoR -= (boucle_.crossIntoR - cible_.crossIntoR) * c;
    levelL_ -= (levelL_ - levelCibleL_) * c;
    levelR_ -= (levelR_ - levelCibleR_) * c;
    for (float* v :
         {&boucle_.feedbackL, &boucle_.feedbackR, &boucle_.crossIntoL, &boucle_.crossIntoR, &levelL_, &levelR_}) {
        FlushDenormalFloat(v);
    }
}

// ---------------------------------------------------------------------------
// Freeze

double CDelaiTempo::TempsModule(float cible, const float* mod, int i) const {
    return mod != nullptr ? BorneTemps(cible * maths_.PowDouziemeDeux(-24.0 * mod[i])) : static_cast<double>(cible);
}

CDelaiTempo::stLectureGel CDelaiTempo::PasGel(stGel& g, bool frozen, double tMs, float lectureMs, float avantMs) const {
    const int fondu = EchantillonsFonduGel();
    if (frozen) {
        if (g.actif == 0) {
            // The first pass begins where the echoes stood at the sample before (the
            // crossover still under way goes on), and holds that read to its end: a glide
            // of their time toward a new one, on the same sample or later, stays out of it.
            g = stGel{1, 0, 0, 0, 0.0, g.fondu, g.reculFondu, g.fonduMs};
            g.debutMs = avantMs;
        }
        if (g.reste == 0) {
            // A pass begins, after the first one: the pass before it again, from its length back.
            if (g.longueur > 0) {
                g.recul = g.longueur;
                g.fondu = 0;
            }
            // Its whole length: where the exact sum of the echo times (at this rate, at most
            // a line's length) ends, rounded. The first pass is one read time long, the one
            // it holds: the stretch it repeats ends where it begins, whatever the target
            // became since; every later pass takes the target's.
            const int capacite = std::min(lineL_.Capacite(), lineR_.Capacite());
            const double ms = g.recul == 0 ? static_cast<double>(g.debutMs) : tMs;
            const double exacte = std::clamp(ms * static_cast<double>(sampleRate_) * 0.001, 1.0,
                                             static_cast<double>(std::max(capacite - 1, 1)));
            const double fin = g.ecart + exacte;
            g.longueur = std::max(1, static_cast<int>(std::lround(fin)));
            g.ecart = fin - g.longueur;
            g.reste = g.longueur;
            const int croise = std::min(fondu, g.longueur / 2);
            g.queue = 0;
            g.reculQueue = 0;
            g.apresJoint = 0;
            if (g.recul == 0) {
                // The first pass's end crosses over to the stretch before its start, where the
                // line reaches a pass further back than the echoes' read; else to the last
                // samples the line took in, and what enters at its start from their sequel.
                g.queue = croise;
                if (2 * g.longueur + 4 >= capacite) {
                    g.reculQueue = g.longueur;
                    g.entree = croise;
                }
            } else if (exacte != g.exacte) {
                // A new length: its end crosses over to the pass before's last samples, reached
                // at the shortest whole length its passes take, so that a later pass a sample
                // shorter ends on them too; a pass a sample longer takes the loop's start again.
                const int court = std::min(g.longueur, std::max(1, static_cast<int>(std::floor(exacte))));
                g.queue = croise;
                g.reculQueue = court;
                g.apresJoint = g.longueur - court;
            }
            g.exacte = exacte;
        }
        --g.reste;
    } else if (g.actif != 0) {
        // Freeze lets go: the reads cross back from the loop's over the crossover, its whole
        // ones, or the first pass's held read (the echoes' own unless their time moved); a
        // crossover still under way in the first pass goes on.
        if (fondu > 0 && (g.recul > 0 || g.fondu == 0)) {
            g.fondu = fondu;
            g.reculFondu = g.recul;
            g.fonduMs = g.debutMs;
        }
        g = stGel{0, 0, 0, 0, 0.0, g.fondu, g.reculFondu, g.fonduMs};
    }
    const float queueMs = g.debutMs + static_cast<float>(g.longueur) / samplesPerMs_;
    stLectureGel l{0, 0.0f, g.reculQueue, queueMs, 0.0f, 1.0f, g.actif != 0 && g.recul == 0 ? g.debutMs : lectureMs};
    if (g.recul > 0) {
        l.recul = g.recul;
        l.part = 1.0f;
    } else if (g.fondu > 0) {
        const float part = static_cast<float>(g.fondu--) / static_cast<float>(fondu);
        if (g.reculFondu > 0) {
            l.recul = g.reculFondu;
            l.part = part;
        } else {
            l.reculQueue = 0;
            l.queueMs = g.fonduMs;
            l.partQueue = part;
        }
    }
    // Over the pass's last samples, up to the whole of the stretch it crosses over to at
    // its join (its last sample, or the one before).
    if (g.actif != 0 && g.queue > 0 && g.reste < g.queue + g.apresJoint) {
        l.reculQueue = g.reculQueue;
        l.queueMs = queueMs;
        l.partQueue =
            std::min(1.0f, static_cast<float>(g.queue + g.apresJoint - g.reste) / static_cast<float>(g.queue));
    }
    // Over the first pass's first samples, what enters from none of the loop's up to all.
    if (g.entree > 0) l.partEntree = static_cast<float>(g.queue - g.entree--) / static_cast<float>(g.queue);
    return l;
}

bool CDelaiTempo::GelAvantEcritures(const int* recul, const float* part, int n) {
    for (int j = 0; j < n; ++j) {
        if (part[j] > 0.0f && recul[j] > 0 && recul[j] <= j) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Frame

void CDelaiTempo::TraitementStereo(float* inL, float* inR, float* outL, float* outR, long count) {
    if (outL == nullptr || count <= 0) return;
    const int n = static_cast<int>(count < frameLength_ ? count : frameLength_);
    if (initialise_ == 0) {
        for (int i = 0; i < n; ++i) outL[i] = 0.0f;
        if (outR != nullptr) {
            for (int i = 0; i < n; ++i) outR[i] = 0.0f;
        }
        return;
    }
    Trame<false>(inL, inR, outL, outR, n);
}

void CDelaiTempo::TrameMuette(const float* inL, const float* inR, long count) {
    if (initialise_ == 0 || count <= 0) return;
    Trame<true>(inL, inR, nullptr, nullptr, static_cast<int>(count < frameLength_ ? count : frameLength_));
}

template <bool kMuet>
void CDelaiTempo::Trame(const float* inL, const float* inR, float* outL, float* outR, int n) {
    const float* xL = inL != nullptr ? inL : silentOutput_.buffer;
    const float* xR = inR;
    const int frozen = freeze_;

    DebutTrameHorloge();
    stGate gate = gate_;
    gate_.saut = 0;
    // A frame nobody hears reads the read times' modulation sample by sample, the others'
    // at most at the frame's first and last samples.
    for (int k = 0; k < kNbrBlocs; ++k) {
        TraitModulation(blocs_[k], kMuet && k != kModTempsL && k != kModTempsR);
    }
    if (horloge_.TypeTempo() == kTempoDetection) TraitTriggTap();
    EtapeTrame();
    FenetresTrame(n);

    // The control, sample by sample: the clock and the gate on what enters the lines,
    // the mix and the read times. Nothing of it hangs on what the lines give.
    const float* modTempsL = blocs_[kModTempsL].actif != 0 ? blocs_[kModTempsL].buffer : nullptr;
    const float* modTempsR = blocs_[kModTempsR].actif != 0 ? blocs_[kModTempsR].buffer : nullptr;
    const float* modPanL = blocs_[kModPanL].actif != 0 ? blocs_[kModPanL].buffer : nullptr;
    const float* modPanR = blocs_[kModPanR].actif != 0 ? blocs_[kModPanR].buffer : nullptr;
    const float wetCible = wetCible_;
    const float sc = sampleCoef_;
    const double tc = timeCoef_;
    float wet = wet_;
    float panL = panL_, panR = panR_;
    double tempsL = tempsL_, tempsR = tempsR_;
    // The reads the echoes stood at before the frame.
    const float avantL = static_cast<float>(tempsL), avantR = static_cast<float>(tempsR);
    const stTravail& t = travail_;
    if constexpr (kMuet) {
        ControleMuet(gate, xL, xR, n);
        // Each glide toward a held target stops moving once a step leaves it as it is.
        wet = Moteur::GlisseJusquAuRepos(wet, n, [&](float v) { return Moteur::Glisse(v, wetCible, sc); });
        // The pans' glides, which nobody hears either, end with the frame: each pan on
        // its target at the frame's last sample.
        panL = CiblePan(panCibleL_, modPanL, frameLength_ - 1);
        panR = CiblePan(panCibleR_, modPanR, frameLength_ - 1);
        const auto temps = [&](double v, const float* mod, float cible) {
            if (mod == nullptr) {
                const double c = cible;
                return Moteur::GlisseJusquAuRepos(v, n, [&](double x) { return x - (x - c) * tc; });
            }
            for (int i = 0; i < n; ++i) v -= (v - TempsModule(cible, mod, i)) * tc;
            return v;
        };
        tempsL = temps(tempsL, modTempsL, tempsCibleL_);
        tempsR = temps(tempsR, modTempsR, tempsCibleR_);
    }
    for (int i = 0; i < (kMuet ? 0 : n); ++i) {
        const float inl = xL[i];
        const float detecteur = xR != nullptr ? (std::fabs(inl) + std::fabs(xR[i])) * 0.5f : std::fabs(inl);
        float g = PasHorloge(gate, i, detecteur);
        if (fonduEntree_ > 0) g *= 1.0f - pasFonduEntree_ * static_cast<float>(fonduEntree_--);

        wet -= (wet - wetCible) * sc;
        panL = GlissePan(panL, CiblePan(panCibleL_, modPanL, i), sc);
        panR = GlissePan(panR, CiblePan(panCibleR_, modPanR, i), sc);
        const double tL = TempsModule(tempsCibleL_, modTempsL, i);
        const double tR = TempsModule(tempsCibleR_, modTempsR, i);
        tempsL -= (tempsL - tL) * tc;
        tempsR -= (tempsR - tR) * tc;
        if constexpr (!kMuet) {
            t.gain[i] = g;
            t.wet[i] = wet;
            t.panL[i] = panL;
            t.panR[i] = panR;
            t.lectureL[i] = static_cast<float>(tempsL);
            t.lectureR[i] = static_cast<float>(tempsR);
        }
    }
    gate_ = gate;
    FlushDenormalFloat(&wet);
    FlushDenormalFloat(&panL);
    FlushDenormalFloat(&panR);
    wet_ = wet;
    panL_ = panL;
    panR_ = panR;
    tempsL_ = tempsL;
    tempsR_ = tempsR;
    FinTrameHorloge(n);
    if constexpr (!kMuet) {
        // A frozen loop's reads, from the read times, and what enters the lines as Freeze
        // lets go (nothing while no loop runs or lets go).
        const int fondu = EchantillonsFonduGel();
        if (frozen == 0 && (gel_[0].actif != 0 || gel_[1].actif != 0)) fonduEcriture_ = fondu;
        gelTrame_ = frozen != 0 || fonduEcriture_ > 0;
        for (const stGel& g : gel_) gelTrame_ = gelTrame_ || g.actif != 0 || g.fondu > 0;
        if (gelTrame_) {
            // A line's read of sample i of its loop: its whole read, the crossover at a pass's
            // end, and the loop's share of what enters, frozen or as Freeze lets go (lache).
            const auto lecture = [&](stGel& g, double tMs, int i, float lache, float avant, float* echo, int* recul,
                                     float* part, float* queue, int* reculQueue, float* partQueue, float* ecrit) {
                const stLectureGel l = PasGel(g, frozen != 0, tMs, echo[i], i > 0 ? echo[i - 1] : avant);
                echo[i] = l.lectureMs;
                recul[i] = l.recul;
                part[i] = l.part;
                queue[i] = l.queueMs;
                reculQueue[i] = l.reculQueue;
                partQueue[i] = l.partQueue;
                ecrit[i] = frozen != 0 ? l.partEntree : lache;
            };
            for (int i = 0; i < n; ++i) {
                float lache = 0.0f;
                if (frozen == 0 && fonduEcriture_ > 0) {
                    lache = static_cast<float>(fonduEcriture_--) / static_cast<float>(fondu);
                }
                lecture(gel_[0], TempsModule(tempsCibleL_, modTempsL, i), i, lache, avantL, t.lectureL, t.reculL,
                        t.partL, t.queueL, t.reculQueueL, t.partQueueL, t.ecritGelL);
                lecture(gel_[1], TempsModule(tempsCibleR_, modTempsR, i), i, lache, avantR, t.lectureR, t.reculR,
                        t.partR, t.queueR, t.reculQueueR, t.partQueueR, t.ecritGelR);
            }
        }
        Signal(xL, xR, outL, outR, n, frozen);
    }
}

void CDelaiTempo::FiltreTrame(const float* xL, const float* xR, float* yL, float* yR, int n) {
    if (xR != nullptr && filtreL_ != nullptr && filtreR_ != nullptr) {
        CFiltreDynamique::TraitementFiltreBlocPaire(*filtreL_, xL, yL, *filtreR_, xR, yR, n);
        return;
    }
    const auto un = [n](CFiltreDynamique* f, const float* x, float* y) {
        if (f != nullptr) {
            f->TraitementFiltreBloc(x, y, n);
        } else if (y != x) {
            for (int i = 0; i < n; ++i) y[i] = x[i];
        }
    };
    un(filtreL_, xL, yL);
    if (xR != nullptr) un(filtreR_, xR, yR);
}

void CDelaiTempo::Signal(const float* xL, const float* xR, float* outL, float* outR, int n, int frozen) {
    const stTravail& t = travail_;
    const float* modLevelL = blocs_[kModLevelL].actif != 0 ? blocs_[kModLevelL].buffer : nullptr;
    const float* modLevelR = blocs_[kModLevelR].actif != 0 ? blocs_[kModLevelR].buffer : nullptr;
    const float fbL = boucle_.feedbackL, fbR = boucle_.feedbackR;
    const float crossL = boucle_.crossIntoL, crossR = boucle_.crossIntoR;
    const float lvL = levelL_, lvR = levelR_;
    const bool enFeedback = filtreFeedback_ != 0;

    // A frozen loop runs in the frame, or lets go in it; a pass's end crosses over in it at
    // the spline.
    const bool gel = gelTrame_;
    const bool queueL = gel && Partage(t.partQueueL, n, t.reculQueueL);
    const bool queueR = gel && Partage(t.partQueueR, n, t.reculQueueR);
    // What enters the lines follows the input in the frame (not frozen, or a loop's first
    // samples that take it in part).
    const bool libre = frozen == 0 || (gel && (Entame(t.ecritGelL, n) || Entame(t.ecritGelR, n)));
    // What enters the lines at sample i, from the lines' reads dL, dR and the filters'
    // outputs fL, fR of the sample.
    const auto entrees = [&](int i, double dL, double dR, float fL, float fR, double* eL, double* eR) {
        // Frozen: each line takes back what it gives, no input, no feedback scaling, no
        // cross-feed (in the feedback path a mono input's right line takes what the left
        // one does).
        const double gelL = dL;
        const double gelR = enFeedback && xR == nullptr ? dL : dR;
        const float partL = gel ? t.ecritGelL[i] : 0.0f;
        const float partR = gel ? t.ecritGelR[i] : 0.0f;
        if (partL >= 1.0f && partR >= 1.0f) {
            *eL = GardeLigne(gelL);
            *eR = GardeLigne(gelR);
            return;
        }
        const float g = t.gain[i];
        const float kL = modLevelL != nullptr ? modLevelL[i] : 1.0f;
        const float kR = modLevelR != nullptr ? modLevelR[i] : 1.0f;
        double entreeL;
        double entreeR;
        if (!enFeedback) {
            // Filter on the input: everything that enters a line has passed it once.
            entreeL = fbL * dL + lvL * (g * fL * kL);
            entreeR = fbR * dR + lvR * (g * fR * kR);
        } else {
            // Filter in the feedback path: each repeat passes it once more, at half the feedback.
            entreeL = lvL * (xL[i] * g * kL) + 0.5 * (fbL * fL);
            entreeR = xR == nullptr ? entreeL : lvR * (xR[i] * g * kR) + 0.5 * (fbR * fR);
        }
        entreeL = GardeLigne(entreeL);
        entreeR = GardeLigne(entreeR);
        *eL = GardeLigne(entreeL + crossL * dR);
        *eR = GardeLigne(entreeR + crossR * dL);
        // Freeze has just let go, or a loop begins: what enters crosses over between this
        // and the loop's.
        if (partL > 0.0f) *eL = GardeLigne(Croise(*eL, gelL, partL));
        if (partR > 0.0f) *eR = GardeLigne(Croise(*eR, gelR, partR));
    };

    // Read before write: a read time of d samples returns what was written d + 1 samples
    // ago. Where every read time of the frame is at least the frame long, every read
    // reaches samples written before the frame: both lines are read for the whole frame
    // first, and their writes wait for its end.
    // A frozen loop's whole reads are made so too where each reaches a sample written
    // before the frame, and so are the reads of the crossover at a pass's end.
    const bool enBloc = lecturesEnBloc_ &&
                        (!gel || (GelAvantEcritures(t.reculL, t.partL, n) && GelAvantEcritures(t.reculR, t.partR, n) &&
                                  GelAvantEcritures(t.reculQueueL, t.partQueueL, n) &&
                                  GelAvantEcritures(t.reculQueueR, t.partQueueR, n))) &&
                        lineL_.LitAvantEcritures(t.lectureL, t.lusL, n) &&
                        lineR_.LitAvantEcritures(t.lectureR, t.lusR, n) &&
                        (!queueL || lineL_.LitAvantEcritures(t.queueL, t.lusQueueL, n)) &&
                        (!queueR || lineR_.LitAvantEcritures(t.queueR, t.lusQueueR, n));
    // The right filter's output stands for the left one's without a right input.
    const float* filtreR = xR != nullptr ? t.filtreR : t.filtreL;
    if (enBloc) {
        if (gel) {
            // The j-th read before the frame's j-th write: j writes fewer back from now.
            for (int i = 0; i < n; ++i) {
                if (t.partL[i] > 0.0f) t.lusL[i] = Croise(t.lusL[i], lineL_.LitEntier(t.reculL[i] - i), t.partL[i]);
                if (t.partR[i] > 0.0f) t.lusR[i] = Croise(t.lusR[i], lineR_.LitEntier(t.reculR[i] - i), t.partR[i]);
                if (t.partQueueL[i] > 0.0f) {
                    const double q = t.reculQueueL[i] > 0 ? lineL_.LitEntier(t.reculQueueL[i] - i) : t.lusQueueL[i];
                    t.lusL[i] = Croise(t.lusL[i], q, t.partQueueL[i]);
                }
                if (t.partQueueR[i] > 0.0f) {
                    const double q = t.reculQueueR[i] > 0 ? lineR_.LitEntier(t.reculQueueR[i] - i) : t.lusQueueR[i];
                    t.lusR[i] = Croise(t.lusR[i], q, t.partQueueR[i]);
                }
            }
        }
        if (!enFeedback) {
            // The filters run even while frozen.
            FiltreTrame(xL, xR, t.filtreL, t.filtreR, n);
        } else if (libre) {
            for (int i = 0; i < n; ++i) t.filtreL[i] = static_cast<float>(t.lusL[i]);
            if (xR != nullptr) {
                for (int i = 0; i < n; ++i) t.filtreR[i] = static_cast<float>(t.lusR[i]);
            }
            FiltreTrame(t.filtreL, xR != nullptr ? t.filtreR : nullptr, t.filtreL, t.filtreR, n);
        }
        const bool filtres = !enFeedback || libre;
        for (int i = 0; i < n; ++i) {
            entrees(i, t.lusL[i], t.lusR[i], filtres ? t.filtreL[i] : 0.0f, filtres ? filtreR[i] : 0.0f, &t.ecritsL[i],
                    &t.ecritsR[i]);
        }
        lineL_.EcritBloc(t.ecritsL, n);
        lineR_.EcritBloc(t.ecritsR, n);
    } else {
        for (int i = 0; i < n; ++i) {
            double dL = lineL_.Lit(t.lectureL[i]);
            double dR = lineR_.Lit(t.lectureR[i]);
            if (gel) {
                if (t.partL[i] > 0.0f) dL = Croise(dL, lineL_.LitEntier(t.reculL[i]), t.partL[i]);
                if (t.partR[i] > 0.0f) dR = Croise(dR, lineR_.LitEntier(t.reculR[i]), t.partR[i]);
                if (t.partQueueL[i] > 0.0f) {
                    const double q =
                        t.reculQueueL[i] > 0 ? lineL_.LitEntier(t.reculQueueL[i]) : lineL_.Lit(t.queueL[i]);
                    dL = Croise(dL, q, t.partQueueL[i]);
                }
                if (t.partQueueR[i] > 0.0f) {
                    const double q =
                        t.reculQueueR[i] > 0 ? lineR_.LitEntier(t.reculQueueR[i]) : lineR_.Lit(t.queueR[i]);
                    dR = Croise(dR, q, t.partQueueR[i]);
                }
            }
            float fL = 0.0f;
            float fR = 0.0f;
            if (!enFeedback) {
                fL = Filtre(filtreL_, xL[i], i);
                fR = xR != nullptr ? Filtre(filtreR_, xR[i], i) : fL;
            } else if (libre) {
                fL = Filtre(filtreL_, static_cast<float>(dL), i);
                if (xR != nullptr) fR = Filtre(filtreR_, static_cast<float>(dR), i);
            }
            double eL;
            double eR;
            entrees(i, dL, dR, fL, fR, &eL, &eR);
            lineL_.Ecrit(eL);
            lineR_.Ecrit(eR);
            t.lusL[i] = dL;
            t.lusR[i] = dR;
        }
    }

    // The dry sound whole up to the middle of the mix, the echoes whole from it on.
    for (int i = 0; i < n; ++i) {
        const float inl = xL[i];
        const float dry = xR != nullptr ? xR[i] : inl;
        const double dL = t.lusL[i];
        const double dR = t.lusR[i];
        const float sec = PartSeche(t.wet[i]);
        const float humide = PartHumide(t.wet[i]);
        const float pL = t.panL[i], pR = t.panR[i];
        const double wetL = (1.0f - pL) * dL + (1.0f - pR) * dR;
        const double wetR = pL * dL + pR * dR;
        outL[i] = BorneSortie(static_cast<float>(inl * sec + humide * wetL));
        if (outR != nullptr) outR[i] = BorneSortie(static_cast<float>(dry * sec + humide * wetR));
    }
}
