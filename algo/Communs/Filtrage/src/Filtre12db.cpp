// Life cycle, settings and the design step of the table-driven 12 dB filter.
#include "Communs/Filtrage/src/Filtre12db.h"

#include <cmath>
#include <new>

// Ascending odd sinc lengths indexed by the sinc index. SetCalageCorrection picks the first entry
// strictly longer than the request, so a request of 40 gives index 4 (41), and a request of 401 or
// more keeps the last index, 13 (401).
const int sTableTailleSinCard[kNbrTaillesSinCard] = {5, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 201, 301, 401};

namespace {

// NaN is the only float that compares unequal to itself, so only NaN is replaced by the fallback;
// infinities pass through unchanged.
float Fini(float x, float siNaN) { return x == x ? x : siNaN; }

// The nothrow form returns nullptr instead of throwing, which lets Init report failure with 1. The
// buffer is zero-filled, so kernels and history start silent.
float* Alloue(int n) {
    float* p = new (std::nothrow) float[static_cast<unsigned>(n)];
    if (p != nullptr) {
        for (int i = 0; i < n; ++i) p[i] = 0.0f;
    }
    return p;
}

// The pointer is taken by reference so that the member itself is nulled; a later Libere, such as
// the Fin at the head of Init, then deletes nullptr, which does nothing.
void LibereBuffer(float*& p) {
    delete[] p;
    p = nullptr;
}

}  // namespace

// Only these members lack a default initialiser; every buffer stays null until Init.
CFiltrage12dB::CFiltrage12dB() {
    conception_.inversionAutorisee = 0;
    serie_ = serieSecond_ = 0;
    initialise_ = 0;
}

CFiltrage12dB::~CFiltrage12dB() = default;

// The !(x > 0) form also rejects NaN, and isfinite rejects infinity; on a rejected rate every
// derived value keeps its previous setting. k_ is a one-pole smoothing coefficient with a time
// constant of 2 ms (2 * spms_ samples): at 44100 Hz, k = 1 - exp(-1/88.2) ≈ 0.0113.
void CFiltrage12dB::Rates(float sampleRate) {
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) return;
    fs_ = sampleRate;
    periode_ = 1.0f / sampleRate;
    rapport44_ = sampleRate / 44100.0f;
    spms_ = sampleRate / 1000.0f;
    k_ = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * static_cast<double>(spms_))));
}

// Fin runs first so that a repeated Init frees the earlier buffers and clears initialise_;
// initialise_ is set again only once every buffer is allocated. Rates runs near the end, so a
// rejected rate keeps the previous fs_ (44100 on a fresh object).
int CFiltrage12dB::Init(float sampleRate, int blockLength) {
    Fin();
    // A non-positive block length is raised to 1, so the history period is at least the kernel
    // length.
    longueurBloc_ = blockLength > 0 ? blockLength : 1;
    actif_ = 0;
    SetChaos(1.0f, 0.000002f);
    tableOn_ = 1;
    typeDemande_ = typeCourant_ = 7;
    typeChange_ = 0;
    resonanceDemandee_ = resonanceCourante_ = 0.7f;
    frequenceDemandee_ = frequenceCourante_ = 1000.0f;
    gainDemande_ = gainCourant_ = 1.0f;
    jeuIIR_ = jeuRef_ = stJeuParam12dB{0.7f, 0.7f, 1000.0f, 1.0f, kConceptionPlateauHaut};
    conception_.q1 = 0.7f;
    conception_.frequence = 1000.0f;
    conception_.gain = 1.0f;
    conception_.type = kConceptionPlateauHaut;
    correctionOn_ = 0;
    iirOn_ = iirCommis_ = iirEnCours_ = 0;
    gainSortieConception_ = gainCible_ = gainSortie_ = 1.0f;
    conception_.InitGains();
    // These are the same ten design slots, in the same order, that Section lists.
    for (Coefficients12dB* c : {&principale1_, &principale2_, &extra1_, &extra2_, &reference1_, &reference2_,
                                &referencePH1_, &referencePH2_, &impulsion1_, &impulsion2_}) {
        InitCoeff(c);
    }
    // Running coefficients start equal to the neutral targets, so nothing glides on the first
    // block, and the delay state starts at zero.
    for (stSection& s : sections_) {
        CibleNeutre(s);
        for (int i = 0; i < 5; ++i) s.courant[i] = s.cible[i];
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
    }
    extraOn_ = referencePHOn_ = reference2On_ = impulsion2On_ = principale2On_ = 0;
    extraCommis_ = principale2Commis_ = 0;
    for (int& v : veille_) v = 0;
    nouvelleCorrection_ = 0;
    // Buffers: the history keeps a block and the longest kernel's past.
    periodeHistorique_ = longueurBloc_ + kLongueurCorrectionMax - 1;
    for (float** b : {&noyauA_, &noyauB_, &impulsion_, &ponderation_}) {
        *b = Alloue(kLongueurCorrectionMax);
        if (*b == nullptr) return 1;
    }
    for (float** b : {&sinus_, &reference_}) {
        *b = Alloue(kLongueurSincMax);
        if (*b == nullptr) return 1;
    }
    // The history holds two periods, and positionMiroir_ starts exactly one period after
    // position_.
    historique_ = Alloue(2 * periodeHistorique_);
    if (historique_ == nullptr) return 1;
    position_ = 0;
    positionMiroir_ = periodeHistorique_;
    // The active and previous kernel pointers alias the two owned buffers A and B; Libere nulls
    // them along with the buffers.
    noyauActif_ = noyauA_;
    noyauPrecedent_ = noyauB_;
    bascule_ = 0;
    fondu_ = 1.0f;
    complementFondu_ = 0.0f;
    etape_ = kEtapeConception;
    // The kernels are zero: no taps are worth convolving until the first commit.
    longueurCommise_ = longueurPrecedente_ = 0;
    // Both setters also restart the cycle. A sinc request of 401 finds no longer entry, so it
    // keeps index 13.
    SetLongueurCorrection(kLongueurCorrectionMax, 1, 0.0f);
    SetCalageCorrection(0.5f, 401);
    Rates(sampleRate);
    sortieTest_ = decimation_ = positionTest_ = 0;
    periodeTest_ = 4400;
    initialise_ = 1;
    return 0;
}

// The rate changes without reallocation. The cycle restarts even when Rates rejects the rate, so a
// kernel designed for the old rate is rebuilt.
void CFiltrage12dB::ChgtFreq(float sampleRate) {
    Rates(sampleRate);
    NouveauCycle();
}

void CFiltrage12dB::Libere() {
    for (float** b : {&noyauA_, &noyauB_, &impulsion_, &ponderation_, &sinus_, &reference_, &historique_}) {
        LibereBuffer(*b);
    }
    noyauActif_ = noyauPrecedent_ = nullptr;
}

void CFiltrage12dB::Fin() {
    initialise_ = 0;
    Libere();
}

// Re-requesting the current request does not raise typeChange_. This setter does not restart the
// cycle.
void CFiltrage12dB::SetTypeFiltre(int type) {
    if (type == typeDemande_) return;
    typeDemande_ = type;
    typeChange_ = 1;
}

// Only the requested values change, and a NaN argument keeps the previous request. Nothing
// restarts here.
void CFiltrage12dB::SetParamFiltre(float frequencyHz, float gainDb, float resonance) {
    frequenceDemandee_ = Fini(frequencyHz, frequenceDemandee_);
    gainDemande_ = Fini(gainDb, gainDemande_);
    resonanceDemandee_ = Fini(resonance, resonanceDemandee_);
}

// Each switch below takes effect through a full redesign, because it sends the cycle back to the
// design stage.
void CFiltrage12dB::SetTableOn(int on) {
    tableOn_ = on;
    NouveauCycle();
}

void CFiltrage12dB::SetCorrection(int on) {
    correctionOn_ = on;
    NouveauCycle();
}

void CFiltrage12dB::SetIIR(int on) {
    iirOn_ = on;
    NouveauCycle();
}

void CFiltrage12dB::SetInversionAutorise(int on) {
    conception_.inversionAutorisee = on;
    NouveauCycle();
}

void CFiltrage12dB::SetFIRSurIIR(int series, int second) {
    serie_ = series;
    serieSecond_ = second;
    NouveauCycle();
}

// Clamping examples: -5 gives 0, and 5000 gives kLongueurCorrectionMax. A NaN flat ratio becomes
// 0.
void CFiltrage12dB::SetLongueurCorrection(int length, int, float flatRatio) {
    if (length < 0) length = 0;
    if (length > kLongueurCorrectionMax) length = kLongueurCorrectionMax;
    longueurCorrection_ = length;
    tauxPlat_ = Fini(flatRatio, 0.0f);
    NouveauCycle();
}

void CFiltrage12dB::SetCalageCorrection(float calage, int sincLength) {
    calage = Fini(calage, 0.5f);
    // A NaN calage becomes 0.5, then the value is clamped to 0..1: 1.7 gives 1.
    calage_ = calage < 0.0f ? 0.0f : (calage > 1.0f ? 1.0f : calage);
    indexSinc_ = kNbrTaillesSinCard - 1;
    for (int i = 0; i < kNbrTaillesSinCard; ++i) {
        if (sTableTailleSinCard[i] > sincLength) {
            indexSinc_ = i;
            break;
        }
    }
    longueurSinc_ = sTableTailleSinCard[indexSinc_];
    NouveauCycle();
}

void CFiltrage12dB::SetSortieSinusCard(float periodFraction, int on, int decimate) {
    sortieTest_ = on;
    decimation_ = decimate;
    // The period is 44 + fraction * 5720, truncated: fraction 0 gives 44, 0.5 gives 2904, and 1
    // gives 5764. A NaN fraction counts as 0. No cycle restart.
    periodeTest_ = static_cast<int>(44.0f + Fini(periodFraction, 0.0f) * 130.0f * 44.0f);
}

// This reads and clears the flag, so two calls in a row return at most one nonzero value.
int CFiltrage12dB::GetNewCorrection() {
    const int r = nouvelleCorrection_;
    nouvelleCorrection_ = 0;
    return r;
}

// The returned pointer is null after Fin or a failed Init, while the length still reports
// longueurCommise_.
const float* CFiltrage12dB::GetCorrection(int* length) const {
    if (length != nullptr) *length = longueurCommise_;
    return noyauActif_;
}

// Sections that are switched off are reported as neutral, so a reader can always cascade all
// three. The length is clamped so the copy never exceeds the fir array, and zeros are copied when
// no kernel exists.
void CFiltrage12dB::GetCoefficients(CoeffFiltre* r) const {
    if (r == nullptr) return;
    Coefficients12dB neutre;
    CConception12dB::Neutre(&neutre);
    r->type = typeCourant_;
    r->correctionOn = correctionOn_ != 0 ? 1.0f : 0.0f;
    int l = longueurCommise_;
    if (l < 0) l = 0;
    if (l > kLongueurCorrectionMax) l = kLongueurCorrectionMax;
    r->longueurFIR = l;
    r->principale1 = principale1_;
    r->principale2 = principale2On_ != 0 ? principale2_ : neutre;
    r->extra1 = extraOn_ != 0 ? extra1_ : neutre;
    r->gainSortie = gainCible_;
    r->extraOn = extraOn_ != 0 ? 1.0f : 0.0f;
    r->principale2On = principale2On_ != 0 ? 1.0f : 0.0f;
    r->iirOn = iirCommis_ != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < l; ++i) r->fir[i] = noyauActif_ != nullptr ? noyauActif_[i] : 0.0f;
}

const Coefficients12dB& CFiltrage12dB::Section(int which) const {
    const Coefficients12dB* const liste[] = {&principale1_, &principale2_,  &extra1_,       &extra2_,     &reference1_,
                                             &reference2_,  &referencePH1_, &referencePH2_, &impulsion1_, &impulsion2_};
    // An index outside 0..9 falls back to 0, principale1_.
    return *liste[which >= 0 && which < 10 ? which : 0];
}

// ---------------------------------------------------------------------------
// Designs

void CFiltrage12dB::CalculCoefficientIIR(float frequency, float q1, float q2, float gainDb, int designType,
                                         Coefficients12dB* c) {
    // With the IIR off the section comes out neutral instead of designed. The result therefore
    // depends on iirOn_ at call time, which the lookups and Reference set beforehand.
    if (iirOn_ == 0) {
        CConception12dB::Neutre(c);
        return;
    }
    conception_.Prend(frequency, q1, q2, gainDb, designType, fs_);
    conception_.Conception(c);
}

void CFiltrage12dB::CalculCoefficientSurEch(float frequency, float q1, float q2, float gainDb, int designType,
                                            Coefficients12dB* c) {
    // The reference is designed at four times the rate and is not gated by iirOn_.
    conception_.Prend(frequency, q1, q2, gainDb, designType, 4.0f * fs_);
    conception_.Conception(c);
}

void CFiltrage12dB::EtapeConception() {
    // With tables off, no section or flag is touched, and the previous designs stay.
    if (tableOn_ == 0) return;
    const float f = frequenceCourante_;
    const float g = gainCourant_;
    // The lambda reads jeuIIR_ when called, not when created, so a lookup made between two calls
    // changes what the next call designs.
    auto IIR = [this](Coefficients12dB* c) {
        CalculCoefficientIIR(jeuIIR_.frequence, jeuIIR_.q1, jeuIIR_.q2, jeuIIR_.gain, jeuIIR_.type, c);
    };
    // The reference at 4 fs, when a correction is due; the main section cannot
    // run above half the sample rate.
    auto Reference = [this](Coefficients12dB* c, int type) {
        if (longueurCorrection_ == 0) return;
        CalculCoefficientSurEch(jeuRef_.frequence, jeuRef_.q1, jeuRef_.q2, jeuRef_.gain, type, c);
        // Example: at 44100 Hz, a looked-up IIR frequency of 23000 Hz exceeds 22050, so iirOn_
        // drops to 0 and the following IIR() yields a neutral principale1_. This check only
        // happens when a correction is due.
        if (jeuIIR_.frequence > 0.5f * fs_) iirOn_ = 0;
    };
    // Lookup of a second section with the resonance at 1 for the time of the call.
    auto ResonanceUn = [this](void (CFiltrage12dB::*recherche)(int), int type) {
        // The lookup's outputs (jeuIIR_, the correction settings, iirOn_) persist; only the
        // resonance is restored.
        const float r = resonanceCourante_;
        resonanceCourante_ = 1.0f;
        (this->*recherche)(type);
        resonanceCourante_ = r;
    };
    // The capped Q is used only for the extra sections of types 16 to 18.
    const float q = resonanceCourante_ < 1.0f ? resonanceCourante_ : 1.0f;
    const int type = typeCourant_;
    bool connu = true;
    // The reference high-pass flag is cleared on every design; only SetParamFiltreSepare part 2
    // sets it.
    referencePHOn_ = 0;
    switch (type) {
        case 2:
        case 6:
        case 7:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            switch (type) {
                case 2:
                    InitParamTableHp6(type);
                    break;
                case 6:
                    InitParamTableLp6(type);
                    break;
                case 7:
                    InitParamTableLp(type);
                    break;
                case 14:
                    InitParamTableBell(type);
                    break;
                default:
                    InitParamTableShelf(type);
                    break;
            }
            conception_.formeNormalisee = 0;
            // The bell keeps the output gain its lookup set; every other type here runs at unity.
            if (type != 14) gainSortieConception_ = 1.0f;
            // Reference runs before IIR because it may switch iirOn_ off, and that switch must
            // reach this main-section design.
            Reference(&reference1_, jeuRef_.type);
            IIR(&principale1_);
            principale2On_ = extraOn_ = reference2On_ = 0;
            break;
        case 3:
        case 5:
            // These two types use no tables. The correction is off and iirOn_ is forced on, so the
            // design is never neutral. Type 5 cascades a second high-pass at Q 0.707.
            longueurCorrection_ = 0;
            conception_.formeNormalisee = 0;
            gainSortieConception_ = 1.0f;
            iirOn_ = 1;
            CalculCoefficientIIR(f, resonanceCourante_, resonanceCourante_, g, kConceptionPasseHaut, &principale1_);
            principale2On_ = type == 5 ? 1 : 0;
            if (type == 5) CalculCoefficientIIR(f, 0.707f, 0.707f, g, kConceptionPasseHaut, &principale2_);
            extraOn_ = reference2On_ = 0;
            break;
        case 8:
        case 9:
            InitParamTableLp(7);
            conception_.formeNormalisee = 0;
            gainSortieConception_ = 1.0f;
            Reference(&reference1_, jeuRef_.type);
            IIR(&principale1_);
            principale2On_ = 1;
            // The second lookup overwrites jeuIIR_ and the correction settings. Both the reference
            // and principale1_ are therefore designed before it, from the first lookup.
            ResonanceUn(type == 8 ? &CFiltrage12dB::InitParamTableLp6 : &CFiltrage12dB::InitParamTableLp, type);
            gainSortieConception_ = 1.0f;
            IIR(&principale2_);
            extraOn_ = reference2On_ = 0;
            break;
        case 15:
        case 16:
            conception_.formeNormalisee = 1;
            if (type == 15) {
                InitParamTableLp6(type);
                gainSortieConception_ = 1.0f;
            } else {
                InitParamTableLp(type);
                // The output gain is 10^(g/20): g = 6 dB gives about 1.995.
                gainSortieConception_ = static_cast<float>(std::pow(10.0, static_cast<double>(g) / 20.0));
            }
            // The reference is a band-pass whatever type the lookup chose.
            Reference(&reference1_, kConceptionPasseBande);
            IIR(&principale1_);
            extraOn_ = 1;
            if (type == 15) {
                CalculCoefficientIIR(f, 1.0f, 1.0f, 0.0f, kConceptionPasseHaut6, &extra1_);
            } else {
                CalculCoefficientIIR(f, q, q, g, kConceptionPasseHaut, &extra1_);
            }
            principale2On_ = reference2On_ = 0;
            break;
        case 17:
        case 18:
            conception_.formeNormalisee = 1;
            InitParamTableLp(type);
            gainSortieConception_ = 1.0f;
            Reference(&reference1_, jeuRef_.type);
            IIR(&principale1_);
            extraOn_ = 1;
            principale2On_ = 1;
            CalculCoefficientIIR(f, q, q, g, kConceptionPasseHaut, &extra1_);
            if (type == 17) {
                InitParamTableLp6(type);
                IIR(&principale2_);
                CalculCoefficientIIR(f, q, q, g, kConceptionPasseHaut6, &extra2_);
                // 10^-0.6 ≈ 0.251, which is -12 dB.
                gainSortieConception_ = static_cast<float>(std::pow(10.0, -0.6));
            } else {
                CalculCoefficientIIR(f, q, q, g, kConceptionPasseHaut, &extra2_);
                ResonanceUn(&CFiltrage12dB::InitParamTableLp, type);
                gainSortieConception_ = 1.0f;
                IIR(&principale2_);
            }
            reference2On_ = 0;
            break;
        case 19:
            // For type 19, InitParamTableBell quarters the Q and halves the gain, and both main
            // sections and both references are designed from that one set.
            InitParamTableBell(type);
            conception_.formeNormalisee = 0;
            if (longueurCorrection_ != 0) {
                CalculCoefficientSurEch(jeuRef_.frequence, jeuRef_.q1, jeuRef_.q2, jeuRef_.gain, jeuRef_.type,
                                        &reference1_);
                CalculCoefficientSurEch(jeuRef_.frequence, jeuRef_.q1, jeuRef_.q2, jeuRef_.gain, jeuRef_.type,
                                        &reference2_);
                if (jeuIIR_.frequence > 0.5f * fs_) iirOn_ = 0;
            }
            IIR(&principale1_);
            IIR(&principale2_);
            principale2On_ = reference2On_ = 1;
            extraOn_ = 0;
            break;
        case 20:
            conception_.formeNormalisee = 0;
            gainSortieConception_ = 1.0f;
            // Shelf 0 gives the low shelf and shelf 1 the high one. Both lookups set the
            // correction length to 0.
            InitParamTableLoud(0);
            IIR(&principale1_);
            InitParamTableLoud(1);
            IIR(&principale2_);
            principale2On_ = 1;
            extraOn_ = reference2On_ = 0;
            break;
        default:
            // An unknown type leaves every design and flag as it was, and nothing is committed
            // below.
            connu = false;
            break;
    }
    if (!connu) return;
    // The impulse sections copy the main ones. Only the extra sections receive glide targets here.
    impulsion1_ = principale1_;
    impulsion2On_ = principale2On_;
    if (principale2On_ != 0) impulsion2_ = principale2_;
    principale2Commis_ = principale2On_;
    extraCommis_ = extraOn_;
    if (extraOn_ != 0) {
        Cible(sections_[kExtra1], extra1_);
        if (principale2On_ != 0) Cible(sections_[kExtra2], extra2_);
    }
}

// Each part is designed directly, with no table. Part 0 covers the main and extra sections, part 1
// the impulse sections, and part 2 the references at four times the rate. With b24dB, the added
// sections are second order (24 dB in all); with b18dB alone they are first order (12 + 6 = 18
// dB).
void CFiltrage12dB::SetParamFiltreSepare(int part, float frequency, float gainDb, float q1, float q2, int designType,
                                         float levelDb, int highPass, int b18dB, int b24dB) {
    conception_.formeNormalisee = 0;
    NouveauCycle();
    const bool bas = designType == kConceptionPasseBas;
    const int codeBas = b24dB != 0 ? kConceptionPasseBas : kConceptionPasseBas6;
    const int codeHaut = b24dB != 0 ? kConceptionPasseHaut : kConceptionPasseHaut6;
    const bool ordreSup = b18dB != 0 || b24dB != 0;
    switch (part) {
        case 0:
            // The level in dB becomes a linear gain: -6 dB gives about 0.501.
            gainSortieConception_ = static_cast<float>(std::pow(10.0, 0.05 * static_cast<double>(levelDb)));
            // A frequency above 20000 Hz is replaced by 2000 Hz.
            if (frequency > 20000.0f) frequency = 2000.0f;
            // These designs go through CalculCoefficientIIR, so they come out neutral while iirOn_
            // is 0.
            CalculCoefficientIIR(frequency, q1, q2, gainDb, designType, &principale1_);
            principale2On_ = extraOn_ = 0;
            if (highPass != 0) {
                extraOn_ = 1;
                CalculCoefficientIIR(frequency, 1.0f, 1.0f, gainDb, kConceptionPasseHaut, &extra1_);
            }
            if (ordreSup && bas) {
                principale2On_ = 1;
                CalculCoefficientIIR(frequency, 1.0f, 1.0f, gainDb, codeBas, &principale2_);
            }
            // extra2_ has no flag of its own; extraOn_ covers both extra sections.
            if (ordreSup && highPass != 0) CalculCoefficientIIR(frequency, 1.0f, 1.0f, gainDb, codeHaut, &extra2_);
            break;
        case 1:
            if (frequency > 20000.0f) frequency = 2000.0f;
            CalculCoefficientIIR(frequency, q1, q2, gainDb, designType, &impulsion1_);
            impulsion2On_ = 0;
            if (ordreSup && bas) {
                impulsion2On_ = 1;
                CalculCoefficientIIR(frequency, 1.0f, 1.0f, gainDb, codeBas, &impulsion2_);
            }
            break;
        case 2:
            CalculCoefficientSurEch(frequency, q1, q2, gainDb, designType, &reference1_);
            referencePHOn_ = reference2On_ = 0;
            if (highPass != 0) {
                referencePHOn_ = 1;
                CalculCoefficientSurEch(frequency, 1.0f, 1.0f, gainDb, kConceptionPasseHaut, &referencePH1_);
            }
            if (ordreSup && bas) {
                reference2On_ = 1;
                CalculCoefficientSurEch(frequency, 1.0f, 1.0f, gainDb, codeBas, &reference2_);
            }
            if (ordreSup && highPass != 0) {
                CalculCoefficientSurEch(frequency, 1.0f, 1.0f, gainDb, codeHaut, &referencePH2_);
            }
            break;
        default:
            break;
    }
}
