#include "Brendle/Src/Algo/TheBrendleAlgo.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Communs/Denormal.h"
#include "Communs/Silence.h"

using Moteur::Plus;

CAlgoBrendle::CAlgoBrendle() { VideMatrice(); }

CAlgoBrendle::~CAlgoBrendle() = default;

// ---------------------------------------------------------------------------
// Life cycle

int CAlgoBrendle::Init(float sampleRate) {
    if (!(sampleRate > 0.0f)) sampleRate = 44100.0f;
    fs_ = sampleRate;
    spms_ = sampleRate * 0.001f;
    periode_ = 1.0f / sampleRate;
    tableSinus_ = tables_.GetPtrTable(kTableSinus);
    tableAtan_ = tables_.GetPtrTable(kTableAtan);
    tablePow_ = tables_.GetPtrTable(kTablePow96);
    longueurTrame_ = kLongueurTrame;
    triggLfo_ = 0;
    triggEnveloppe_ = -1;
    suiveur_.Init(fs_, longueurTrame_);
    solo_ = 0;
    sourceSolo_ = nullptr;
    suiveur_.SetTimeImpulse(0.0f, 30.0f);
    enveloppe_.Init(fs_, longueurTrame_);
    lfo_.Init(fs_, tableSinus_, longueurTrame_, 1, 1);
    molette_.sortie.Init(kModeControle, longueurTrame_);
    molette_.courant = molette_.cible = 0.0f;
    molette_.actif = 0;
    delai_.Init(tauxLignes_.De(fs_), longueurTrame_, &filtre_[0], &filtre_[1]);
    for (auto& f : filtre_) {
        f.Init(fs_, longueurTrame_, tableAtan_, tablePow_);
        f.Actif(1);
    }
    // Bypass off, silent until SetGainOut; the first frame takes the switch at once.
    bascule_ = stBascule{};
    bypassDemande_.store(0, std::memory_order_relaxed);
    bypassTrame_ = 0;
    endormi_ = false;
    silenceEntree_ = 0;
    trameMuette_ = false;
    trameCoupee_ = false;
    gain_ = stGainSortie{};
    niveau_.Remet();
    VideMatrice();
    InitConnectionsFixes();
    OublieReglages();
    beat_ = delai_.GetStructureEchangeSortie(CDelaiTempo::kSortieBeat);
    for (float** b : {&entreeL_, &entreeR_, &sortieL_, &sortieR_, &passeL_, &passeR_, &puits_}) {
        EchangeAudio::LiberationTrame(*b);
        *b = EchangeAudio::AllocationTrame(longueurTrame_);
    }
    etatDC_[0] = etatDC_[1] = 0.0f;
    positionTrame_ = 0;
    trameGauche_ = trameDroite_ = Silence::stBits{};
    entreeZeros_ = sortieZeros_ = false;
    if (!TamponsPresents()) {
        Fin();
        return 1;
    }
    initialise_ = 1;
    ChgtFreq(fs_);
    PublieLectures();
    return 0;
}

bool CAlgoBrendle::TamponsPresents() const {
    for (const float* b : {entreeL_, entreeR_, sortieL_, sortieR_, passeL_, passeR_, puits_, molette_.sortie.buffer}) {
        if (b == nullptr) return false;
    }
    return delai_.Initialise() != 0;
}

void CAlgoBrendle::ChgtFreq(float sampleRate) {
    if (!(sampleRate > 0.0f)) return;
    fs_ = sampleRate;
    spms_ = sampleRate * 0.001f;
    periode_ = 1.0f / sampleRate;
    // What depends on the rate is worked out again from the next settings.
    OublieReglages();
    poleDC_ = Moteur::PoleDC(fs_);
    unMoinsPoleDC_ = 1.0f - poleDC_;
    k70_ = static_cast<float>(1.0 - std::exp(-1.0 / (70.0 * spms_)));
    releaseNiveau_ = static_cast<float>(1.0 - std::exp(-static_cast<double>(longueurTrame_) / spms_));
    bascule_.Duree(kFonduBypassMs, spms_);
    delai_.ChgtFreq(tauxLignes_.De(fs_));
    for (auto& f : filtre_) f.ChgtFreq(fs_);
    suiveur_.ChgtFreq(fs_);
    enveloppe_.ChgtFreq(fs_);
    lfo_.ChgtFreq(fs_);
}

int CAlgoBrendle::Renouvelle(float tauxInitial, float taux) {
    return tauxLignes_.Renouvelle(
        tauxInitial, taux, [this](float t) { return Init(t); }, [this](float t) { ChgtFreq(t); });
}

void CAlgoBrendle::Fin() {
    initialise_ = 0;
    for (float** b : {&entreeL_, &entreeR_, &sortieL_, &sortieR_, &passeL_, &passeR_, &puits_}) {
        EchangeAudio::LiberationTrame(*b);
    }
    molette_.sortie.Fin();
    beat_ = nullptr;
    sourceSolo_ = nullptr;
    suiveur_.Fin();
    enveloppe_.Fin();
    lfo_.Fin();
    delai_.Fin();
    for (auto& f : filtre_) f.Fin();
}

void CAlgoBrendle::Restart() { DemandeRestart(); }

void CAlgoBrendle::RestartTrame() {
    delai_.Restart();
    suiveur_.ReStart();
    for (auto& f : filtre_) f.Restart();
    etatDC_[0] = etatDC_[1] = 0.0f;
    gain_.courant = gain_.cible;
    molette_.courant = molette_.cible;
}

void CAlgoBrendle::DemandeRestart() { demandeRestart_.store(1, std::memory_order_relaxed); }

void CAlgoBrendle::IdleFonction() {}

float CAlgoBrendle::GetDelay() const { return static_cast<float>(longueurTrame_) / spms_; }

float CAlgoBrendle::GetLevelInCourant() { return niveau_.Lecture(); }

void CAlgoBrendle::GetTemps(float* left, float* right) const {
    if (left != nullptr) *left = tempsDelai_[0].load(std::memory_order_relaxed);
    if (right != nullptr) *right = tempsDelai_[1].load(std::memory_order_relaxed);
}

int CAlgoBrendle::GetDebutBar() {
    const int b = beats_.load(std::memory_order_relaxed);
    if (b != beatsVus_.load(std::memory_order_relaxed)) {
        beatsVus_.store(b, std::memory_order_relaxed);
        pollsBeat_.store(2, std::memory_order_relaxed);
    }
    const int polls = pollsBeat_.load(std::memory_order_relaxed);
    if (polls <= 0) return 0;
    pollsBeat_.store(polls - 1, std::memory_order_relaxed);
    return 1;
}

long CAlgoBrendle::Memoire() const {
    return static_cast<long>(sizeof(*this)) + delai_.Memoire() + 8L * longueurTrame_ * static_cast<long>(sizeof(float));
}

namespace {

// A new clock given the tempo's settings as the first frame gives them to the delay's, in
// that order (AppliqueReglages); its rate and bar change no tempo.
CHorlogeMasque HorlogeAuDepart(int typeTempo, float tempoFixe, double tempoHote) {
    CHorlogeMasque horloge;
    horloge.Init(44100.0f, 4.0, 1);
    if (tempoHote > 0.0) (void)horloge.SetTempoDAW(tempoHote, 0.0);
    (void)horloge.SetTypeTempo(typeTempo);
    (void)horloge.SetTempoFix(CDelaiTempo::TempoFixe(tempoFixe));
    return horloge;
}

}  // namespace

float CAlgoBrendle::TempoAuDepart(int typeTempo, float tempoFixe, double tempoHote) {
    return HorlogeAuDepart(typeTempo, tempoFixe, tempoHote).GetCurrentTempo();
}

void CAlgoBrendle::TempsAuDepart(int typeTempo, float tempoFixe, double tempoHote, const stTemps& t, float* left,
                                 float* right) {
    // The times follow the tempo's settings in the first frame (AppliqueReglages).
    const double tempo = HorlogeAuDepart(typeTempo, tempoFixe, tempoHote).Tempo();
    (void)CDelaiTempo::TempsCibles(t.msL, t.msR, t.divL, t.divR, t.sync, tempo, left, right);
}

void CAlgoBrendle::PublieLectures() {
    tempoPublie_.store(delai_.GetCurrentTempo(), std::memory_order_relaxed);
    tempsPublie_.store(delai_.GetTempsCourant(), std::memory_order_relaxed);
    float l = 0.0f, r = 0.0f;
    delai_.GetTemps(&l, &r);
    tempsDelai_[0].store(l, std::memory_order_relaxed);
    tempsDelai_[1].store(r, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Audio

int CAlgoBrendle::Replace(float* inL, float* inR, float* outL, float* outR, int count, int inputs, int outputs) {
    const int n = count > 0 ? count : 0;
    float* oR = outputs >= 2 ? outR : nullptr;
    const float* iL = inputs >= 1 ? inL : nullptr;
    const float* iR = inputs >= 2 ? inR : nullptr;
    if (initialise_ == 0) {
        Moteur::Silence(outL, oR, n);
        return n;
    }
    float* oL = outL != nullptr ? outL : puits_;
    float p = niveau_.Debut();
    // The first call after Init takes the switch as it stands (nothing was heard before).
    if (bascule_.aucuneTrame) {
        bypassTrame_ = bascule_.bypass = bypassDemande_.load(std::memory_order_relaxed);
        bascule_.PasseSeule();
    }

    const int m = n < longueurTrame_ ? n : longueurTrame_;
    // The frames read the left input, and the right one when both inputs and outputs
    // are two; with no input buffer they run on silence. A single input passes on both
    // sides.
    const bool stereo = iL != nullptr && iR != nullptr && oR != nullptr;
    // One look over each input gives the meter its peak, and each frame whether it was
    // heard (the right side as the frame holds it: the left input without a right one).
    // Asleep, where the host's silence is most likely, +0 throughout is told first by a
    // lighter look.
    const bool zeros = endormi_ && Silence::ZerosPositifs(iL, iR, m);
    for (int fait = 0; fait < m;) {
        const int k = std::min(m - fait, longueurTrame_ - positionTrame_);
        const auto morceau = [&](const float* x) {
            return x == nullptr || zeros ? Silence::stBits{} : Silence::Bits(x + fait, k);
        };
        const Silence::stBits gauche = morceau(iL);
        const Silence::stBits droite = morceau(iR);
        p = Crete(p, iL != nullptr ? iL + fait : nullptr, gauche, k);
        p = Crete(p, iR != nullptr ? iR + fait : nullptr, droite, k);
        trameGauche_.Ajoute(gauche);
        trameDroite_.Ajoute(stereo ? droite : gauche);
        Traitement(iL != nullptr ? iL + fait : nullptr, stereo ? iR + fait : nullptr, oL + fait,
                   oR != nullptr ? oR + fait : nullptr, passeL_ + fait, passeR_ + fait, k,
                   (gauche.ou | (stereo ? droite : gauche).ou) == 0);
        fait += k;
    }
    niveau_.Fin(p, releaseNiveau_);
    return m;
}

float CAlgoBrendle::Crete(float p, const float* x, const Silence::stBits& bits, int n) {
    if (x == nullptr) return p;
    if (!bits.NaN()) return Plus(p, bits.Max());
    // A sample that is not a number leaves the peak as it stands.
    for (int i = 0; i < n; ++i) p = Plus(p, std::fabs(x[i]));
    return p;
}

void CAlgoBrendle::Traitement(const float* inL, const float* inR, float* outL, float* outR, float* passeL,
                              float* passeR, int n, bool zeros) {
    if (initialise_ == 0) return;
    const int d = positionTrame_;
    if (n > longueurTrame_ - d) n = longueurTrame_ - d;
    if (n <= 0) return;
    // What the frame held at these samples is the input of the frame before, whose
    // output is given now: the passed input, as late as the processed one. The new input
    // goes into the frame (copies: in-place host buffers are written below); the right
    // side takes the left input when there is one input.
    // Block copies: the frame's buffers are the engine's own, apart from the host's.
    // Only the switch's crossover and its off state hear the passed input.
    const bool passe = bascule_.Fondu() || bascule_.bypass != 0;
    if (passe) {
        std::copy_n(entreeL_ + d, n, passeL);
        std::copy_n(entreeR_ + d, n, passeR);
    }
    // +0 into a frame that holds only +0 changes nothing.
    if (!zeros || !entreeZeros_) {
        if (inL != nullptr) {
            std::copy_n(inL, n, entreeL_ + d);
        } else {
            std::fill_n(entreeL_ + d, n, 0.0f);
        }
        std::copy_n(inR != nullptr ? inR : entreeL_ + d, n, entreeR_ + d);
        entreeZeros_ = entreeZeros_ && zeros;
    }
    std::copy_n(sortieL_ + d, n, outL);
    if (outR != nullptr) std::copy_n(sortieR_ + d, n, outR);
    // The output gain, with the target of the frame these samples came from (exact zeros
    // from a frame that ran its control alone stay so).
    gain_.Applique(outL, outR, n, k70_, d + n >= longueurTrame_, trameMuette_);
    // The switch crosses over as the frame these samples came from took it.
    if (bascule_.Fondu()) {
        bascule_.Melange(outL, outR, passeL, passeR, n);
    } else if (bascule_.bypass != 0) {
        for (int i = 0; i < n; ++i) outL[i] = passeL[i];
        if (outR != nullptr) {
            for (int i = 0; i < n; ++i) outR[i] = passeR[i];
        }
    }
    positionTrame_ = d + n;
    if (positionTrame_ >= longueurTrame_) {
        positionTrame_ = 0;
        Trame(inR != nullptr, outR != nullptr);
    }
}

bool CAlgoBrendle::SansQueue() const {
    // The filters' ringing first; then nothing heard left in the lines over their reach,
    // or the input silent for as long as the echoes of anything heard could last.
    const double attente = static_cast<double>(Silence::kSonneFiltreMs) * spms_;
    if (silenceEntree_ < attente) return false;
    if (delai_.Silencieux()) return true;
    return silenceEntree_ >= attente + delai_.DureeEchosMs() * spms_;
}

void CAlgoBrendle::Trame(bool stereo, bool deuxSorties) {
    const int L = longueurTrame_;
    // The switch as this frame begins; the output of the frame before is heard with it.
    bypassTrame_ = bypassDemande_.load(std::memory_order_relaxed);
    // A silent frame (most of them, asleep) is told by the look over its input, which
    // looks for no place.
    const bool silencieuse = !trameGauche_.Sonore() && !(stereo && trameDroite_.Sonore());
    // Asleep on a silent frame, nothing reads more of the control than its first sample.
    DebutTrame(deuxSorties, endormi_ && silencieuse);
    const float* droite = stereo ? entreeR_ : nullptr;
    // Off, once the crossover has ended and stays so: the control alone.
    const bool coupe = bypassTrame_ != 0 && bascule_.bypass != 0 && !bascule_.Fondu();
    if (!endormi_ && SansQueue()) endormi_ = true;
    // Asleep, the first input sample heard wakes the signal road; the samples before it
    // slept, after a frame that slept.
    int premier = 0;
    if (endormi_) {
        premier = silencieuse ? L : Silence::PremierSonore(entreeL_, droite, L);
        if (premier < L) endormi_ = false;
        if (!trameMuette_) premier = 0;
    }
    const bool muette = coupe || endormi_;
    if (muette && !trameMuette_) {
        // What the lines, the filters and the blocker hold is over (or, switched off, not
        // to be heard again).
        delai_.Endort();
        for (auto& f : filtre_) f.Endort();
        etatDC_[0] = etatDC_[1] = 0.0f;
    }
    if (muette) {
        TrameMuette(stereo, deuxSorties);
    } else {
        // Switched on again in the middle of a sound: what enters the lines rises over
        // the crossover, so that the first echoes start without a step.
        if (trameCoupee_) delai_.FonduEntree(static_cast<int>(kFonduBypassMs * spms_));
        TrameSignal(stereo, deuxSorties);
        // The samples before the first one heard were asleep: exact zeros, as before them.
        for (int i = 0; i < premier; ++i) sortieL_[i] = 0.0f;
        if (deuxSorties) {
            for (int i = 0; i < premier; ++i) sortieR_[i] = 0.0f;
        }
    }
    trameMuette_ = muette;
    trameCoupee_ = coupe;
    const int dernier = silencieuse ? -1 : Silence::DernierSonore(entreeL_, droite, L);
    silenceEntree_ =
        dernier >= 0 ? L - 1 - dernier : (silenceEntree_ < kSilenceMax - L ? silenceEntree_ + L : kSilenceMax);
    if (beat_ != nullptr && beat_->buffer != nullptr && beat_->buffer[0] > 0.5f) {
        beats_.fetch_add(1, std::memory_order_relaxed);
    }
    suiveur_.ReInitTrigg();
    entreeZeros_ = (trameGauche_.ou | trameDroite_.ou) == 0;
    trameGauche_ = trameDroite_ = Silence::stBits{};
    PublieLectures();
    // Its output is heard from the next sample on, crossed over as it took the switch.
    bascule_.bypass = bypassTrame_;
}

void CAlgoBrendle::TrameSignal(bool stereo, bool deuxSorties) {
    const int L = longueurTrame_;
    // The delay with its mask gate, the filters bracketing it (the right one with a right
    // output); a mono input gives the delay's two channels.
    sortieZeros_ = false;
    filtre_[0].InitTraitementFiltre();
    if (deuxSorties) filtre_[1].InitTraitementFiltre();
    delai_.TraitementStereo(entreeL_, stereo ? entreeR_ : nullptr, sortieL_, deuxSorties ? sortieR_ : nullptr, L);
    filtre_[0].FinTraitementFiltre();
    if (deuxSorties) filtre_[1].FinTraitementFiltre();
    for (float& e : etatDC_) Denormal::Flush(&e, 1e-37);
    // Solo: the follower's gated input in place of the delay's output.
    if (solo_ != 0 && sourceSolo_ != nullptr && sourceSolo_->buffer != nullptr) {
        for (int i = 0; i < L; ++i) sortieL_[i] = sourceSolo_->buffer[i];
        if (deuxSorties) {
            for (int i = 0; i < L; ++i) sortieR_[i] = sourceSolo_->buffer[i];
        }
    }
    Moteur::BloqueurDC(sortieL_, L, &etatDC_[0], poleDC_, unMoinsPoleDC_);
    if (deuxSorties) Moteur::BloqueurDC(sortieR_, L, &etatDC_[1], poleDC_, unMoinsPoleDC_);
    for (float& e : etatDC_) Denormal::Flush(&e, 1e-37);
}

void CAlgoBrendle::TrameMuette(bool stereo, bool deuxSorties) {
    const int L = longueurTrame_;
    // What the frame's control moves in the signal road goes on as it would awake, so
    // that a wake finds it where an engine kept awake has it: the filters' drift, glides
    // and smoothed modulation, the delay's clock, gate, modulation and glides (its pans'
    // brought to their end).
    filtre_[0].TrameMuette(L);
    if (deuxSorties) filtre_[1].TrameMuette(L);
    delai_.TrameMuette(entreeL_, stereo ? entreeR_ : nullptr, L);
    if (!sortieZeros_) Moteur::Silence(sortieL_, sortieR_, L);
    sortieZeros_ = true;
}

void CAlgoBrendle::DebutTrame(bool, bool leger) {
    const int L = longueurTrame_;
    // What the other threads set since the last frame, then a restart asked for.
    if (reglagesEnAttente_) AppliqueReglages();
    if (demandeRestart_.load(std::memory_order_relaxed) != 0 && demandeRestart_.exchange(0) != 0) RestartTrame();
    // The control of the whole frame: it depends on time and settings alone. The
    // envelope and the LFO read the delay's triggers as the last frame left them.
    molette_.Traite(L, L, k70_);
    suiveur_.TraitementMonoSampleSize(entreeL_, L, trameGauche_.ou == 0);
    enveloppe_.TraitementTrame(L);
    lfo_.Traitement(L, leger);
    delai_.ReInitTrigg();
}

// ---------------------------------------------------------------------------
// Setters: each writes its record, which the next frame applies.

void CAlgoBrendle::AppliqueReglages() {
    reglagesEnAttente_ = false;
    stReglages& r = reglages_;
    r.gain.Applique([this](const stValeur& v) { gain_.cible = v.valeur; });
    r.molette.Applique([this](const stValeur& v) { molette_.cible = v.valeur; });
    r.tempo.Applique([this](const stTempo& v) { delai_.SetTempoDAW(v.bpm, v.correction); });
    r.typeTempo.Applique([this](const stChoix& v) { delai_.SetTypeTempo(v.choix); });
    r.tempoFix.Applique([this](const stValeur& v) { delai_.SetTempoFix(v.valeur); });
    // The mask's shape before the host's position: a new bar length (a change of metre)
    // takes the phase of the position given with it.
    r.masque.Applique([this](const stMasque& v) { delai_.SetMask(v.toggle, v.beatsPerBar, v.bars); });
    r.startStop.Applique(
        [this](const stStartStop& v) { delai_.StartStop(v.playing, BeatsDebutTrame(v.beats, v.position)); });
    // The start's offset counted from the frame's first sample, as the host's position is.
    r.manuel.Applique(
        [this](const stManuel& v) { delai_.ManualStartStop(v.commande, v.beats, v.offset - v.position); });
    r.cale.Applique(
        [this](const stCale& v) { delai_.CaleSurHote(BeatsDebutTrame(v.beats, v.position), v.depart != 0); });
    r.tap.Applique([this](const stChoix&) { delai_.TapTempo(); });
    r.filtreFeedBack.Applique(
        [this](const stFiltreFeedBack& v) { delai_.SetFiltreFeedBack(v.inFeedback, v.highQuality); });
    // Synced times follow the clock's tempo as they are set: those are set again each time.
    r.temps.Applique([this](const stTemps& v) { delai_.SetTemps(v.msL, v.msR, v.divL, v.divR, v.sync); },
                     r.temps.Demandee().sync != 0);
    r.level.Applique([this](const stQuatre& v) { delai_.SetLevel(v.a, v.b, v.c, v.d); });
    r.panLevel.Applique([this](const stQuatre& v) { delai_.SetPanLevel(v.a, v.b, v.c, v.d); });
    r.dryWet.Applique([this](const stValeur& v) { delai_.SetDryWet(v.valeur); });
    r.freeze.Applique([this](const stChoix& v) { delai_.SetFreeze(v.choix); });
    r.masqueOnOff.Applique([this](const stMasqueOnOff& v) { delai_.MaskOnOff(v.maskOn, v.levelGating); });
    r.attackRelease.Applique([this](const stDeux& v) { delai_.SetAttackReleaseLocator(v.a, v.b); });
    for (int j = 0; j < CDelaiTempo::kNbrLocators; ++j) {
        r.locator[j].Applique([this, j](const stLocator& v) { delai_.SetLocator(j, v.on, v.start, v.end, v.level); });
    }
    r.impulseSolo.Applique([this](const stChoix& v) {
        solo_ = v.choix;
        // Looked up before the follower runs this frame: its output is computed for it.
        if (solo_ != 0 && sourceSolo_ == nullptr) sourceSolo_ = RechercheStructureEchange(100, 0, 0);
    });
    r.impulseCoeff.Applique([this](const stDeux& v) { suiveur_.CalculParamImpulse(v.a, v.b); });
    r.impulseTime.Applique([this](const stDeux& v) { suiveur_.SetTimeImpulse(v.a, v.b); });
    r.envAttaque.Applique([this](const stValeur& v) { enveloppe_.TempsAttaque(v.valeur); });
    r.envDecay.Applique([this](const stValeur& v) { enveloppe_.TempsDecay(v.valeur); });
    r.envRelease.Applique([this](const stValeur& v) { enveloppe_.TempsRelease(v.valeur); });
    r.envSustain.Applique([this](const stValeur& v) { enveloppe_.NiveauSustain(v.valeur); });
    r.envLoop.Applique([this](const stChoix& v) { enveloppe_.SetOrdre(0, 1, 1, 0, v.choix); });
    r.formeLfo.Applique([this](const stFormeLfo& v) {
        lfo_.LfoWave(v.sine, v.triangle, v.rampFalling, v.rampRising, v.square, v.random);
    });
    r.tauxLfo.Applique([this](const stTauxLfo& v) {
        lfo_.LfoFrequenceSynchro(v.sync, v.bpm);
        lfo_.LfoFrequence(v.hz, static_cast<double>(v.factor));
    });
    r.filtre.Applique([this](const stFiltre& v) {
        for (auto& f : filtre_) f.SetFiltre(v.cutoffHz, v.resonance, v.spare, v.model, v.level, v.drive, v.driveFlag);
    });
    r.triggEnveloppe.Applique([this](const stChoix& v) { CableTriggEnveloppe(v.choix); });
    r.triggLfo.Applique([this](const stChoix& v) { CableTriggLfo(v.choix); });
    if (!matriceEnAttente_) return;
    matriceEnAttente_ = false;
    for (int s = 0; s < kNbrSlots; ++s) {
        for (int i = 0; i < kNbrIndex; ++i) {
            r.connexion[s][i].Applique([this, &r, s, i](const stConnexion& v) {
                ConnexionMatrice(s, v.code, i, v.on, v.amount);
                // The cell's connection, made again, carries the amount just given: its
                // amounts are applied again when asked for.
                for (auto& a : r.amount[s]) a[i].Oublie();
            });
        }
    }
    for (int s = 0; s < kNbrSlots; ++s) {
        for (int c = 0; c < kNbrCodes; ++c) {
            for (int i = 0; i < kNbrIndex; ++i) {
                r.amount[s][c][i].Applique(
                    [this, s, c, i](const stValeur& v) { AmountMatrice(s, kPremierCode + c, i, v.valeur); });
            }
        }
    }
}

void CAlgoBrendle::OublieReglages() {
    // Every record but the events, which are never compared.
    stReglages& r = reglages_;
    for (auto* p :
         {&r.gain, &r.molette, &r.tempoFix, &r.dryWet, &r.envAttaque, &r.envDecay, &r.envRelease, &r.envSustain}) {
        p->Oublie();
    }
    for (auto* p : {&r.typeTempo, &r.freeze, &r.impulseSolo, &r.envLoop, &r.triggEnveloppe, &r.triggLfo}) p->Oublie();
    for (auto* p : {&r.level, &r.panLevel}) p->Oublie();
    for (auto* p : {&r.attackRelease, &r.impulseCoeff, &r.impulseTime}) p->Oublie();
    r.filtreFeedBack.Oublie();
    r.temps.Oublie();
    r.masque.Oublie();
    r.masqueOnOff.Oublie();
    r.formeLfo.Oublie();
    r.tauxLfo.Oublie();
    r.filtre.Oublie();
    for (auto& l : r.locator) l.Oublie();
    for (auto& ligne : r.connexion) {
        for (auto& c : ligne) c.Oublie();
    }
    for (auto& slot : r.amount) {
        for (auto& code : slot) {
            for (auto& a : code) a.Oublie();
        }
    }
}

void CAlgoBrendle::SetGainOut(float gain) { Demande(reglages_.gain, stValeur{gain}); }
void CAlgoBrendle::SetByPass(int on) { bypassDemande_.store(on != 0 ? 1 : 0, std::memory_order_relaxed); }
void CAlgoBrendle::SetMolette(float value, int) { Demande(reglages_.molette, stValeur{value}); }
void CAlgoBrendle::SetEnveloppeAttaque(int, float ms) { Demande(reglages_.envAttaque, stValeur{ms}); }
void CAlgoBrendle::SetEnveloppeDecay(int, float ms) { Demande(reglages_.envDecay, stValeur{ms}); }
void CAlgoBrendle::SetEnveloppeRelease(int, float ms) { Demande(reglages_.envRelease, stValeur{ms}); }
void CAlgoBrendle::SetEnveloppeSustain(int, float level) { Demande(reglages_.envSustain, stValeur{level}); }
void CAlgoBrendle::SetEnveloppeLoop(int, int loop) { Demande(reglages_.envLoop, stChoix{loop}); }
void CAlgoBrendle::SetLfoWave(int sine, int triangle, int rampFalling, int rampRising, int square, int random) {
    Demande(reglages_.formeLfo, stFormeLfo{sine, triangle, rampFalling, rampRising, square, random});
}
void CAlgoBrendle::SetLfoRate(float hz, float factor, float bpm, int sync) {
    Demande(reglages_.tauxLfo, stTauxLfo{hz, factor, bpm, sync});
}
void CAlgoBrendle::SetFiltreDynamique(float cutoffHz, float resonance, float spare, int model, float level, float drive,
                                      int driveFlag) {
    Demande(reglages_.filtre, stFiltre{cutoffHz, resonance, spare, model, level, drive, driveFlag});
}
void CAlgoBrendle::SetEnvelopeTrigg(int choice) { Demande(reglages_.triggEnveloppe, stChoix{choice}); }
void CAlgoBrendle::SetLfoTrigg(int choice) { Demande(reglages_.triggLfo, stChoix{choice}); }

void CAlgoBrendle::SetConnectionModulation(int slot, int code, int index, int on, float amount) {
    if (slot < 0 || slot >= kNbrSlots || index < 0 || index >= kNbrIndex) return;
    DemandeMatrice(reglages_.connexion[slot][index], stConnexion{code, on, amount});
}

void CAlgoBrendle::SetAmountModulation(int slot, int code, int index, float amount) {
    // A code outside 2..5 reaches no source: nothing to carry.
    if (slot < 0 || slot >= kNbrSlots || index < 0 || index >= kNbrIndex) return;
    if (code < kPremierCode || code >= kPremierCode + kNbrCodes) return;
    DemandeMatrice(reglages_.amount[slot][code - kPremierCode][index], stValeur{amount});
}

void CAlgoBrendle::SetFiltreFeedBack(int inFeedback, int highQuality) {
    Demande(reglages_.filtreFeedBack, stFiltreFeedBack{inFeedback, highQuality});
}
void CAlgoBrendle::SetTemps(float msL, float msR, float divL, float divR, int sync) {
    Demande(reglages_.temps, stTemps{msL, msR, divL, divR, sync});
}
void CAlgoBrendle::SetLevel(float feedbackL, float feedbackR, float crossLtoR, float crossRtoL) {
    Demande(reglages_.level, stQuatre{feedbackL, feedbackR, crossLtoR, crossRtoL});
}
void CAlgoBrendle::SetPanLevel(float panL, float panR, float levelL, float levelR) {
    Demande(reglages_.panLevel, stQuatre{panL, panR, levelL, levelR});
}
void CAlgoBrendle::SetDryWet(float wet) { Demande(reglages_.dryWet, stValeur{wet}); }
void CAlgoBrendle::SetFreeze(int on) { Demande(reglages_.freeze, stChoix{on}); }
void CAlgoBrendle::SetTempo(double bpm, double correction) { Demande(reglages_.tempo, stTempo{bpm, correction}); }
void CAlgoBrendle::SetTypeTempo(int type) { Demande(reglages_.typeTempo, stChoix{type}); }
void CAlgoBrendle::SetTempoFix(float bpm) { Demande(reglages_.tempoFix, stValeur{bpm}); }
// Two taps within one frame count once.
void CAlgoBrendle::TapTempo() { Demande(reglages_.tap, stChoix{1}); }
// The host's position holds at the next sample, which the frame under way reached after
// the samples it has gathered: the frame, which begins before them, starts that many
// samples earlier on the host's time line.
void CAlgoBrendle::StartStop(int playing, double beats) {
    Demande(reglages_.startStop, stStartStop{beats, playing, positionTrame_});
}
void CAlgoBrendle::ManualStartStop(int command, double beats, int offset) {
    Demande(reglages_.manuel, stManuel{beats, command, offset, positionTrame_});
}
void CAlgoBrendle::CaleSurHote(double beats, bool depart) {
    Demande(reglages_.cale, stCale{beats, depart ? 1 : 0, positionTrame_});
}

double CAlgoBrendle::BeatsDebutTrame(double beats, int echantillons) const {
    const double tempo = delai_.GetCurrentTempo();
    if (!(tempo > 0.0) || echantillons <= 0) return beats;
    return beats - echantillons * tempo / (60.0 * fs_);
}
void CAlgoBrendle::SetMask(int toggle, double beatsPerBar, int bars) {
    Demande(reglages_.masque, stMasque{beatsPerBar, toggle, bars});
}
void CAlgoBrendle::SetMaskOnOff(int maskOn, int levelGating) {
    Demande(reglages_.masqueOnOff, stMasqueOnOff{maskOn, levelGating});
}
void CAlgoBrendle::SetLocator(int index, int on, float start, float end, float level) {
    if (index < 0 || index >= CDelaiTempo::kNbrLocators) return;
    Demande(reglages_.locator[index], stLocator{on, start, end, level});
}
void CAlgoBrendle::SetAttackReleaseLocator(float attackMs, float releaseMs) {
    Demande(reglages_.attackRelease, stDeux{attackMs, releaseMs});
}
void CAlgoBrendle::SetImpulseSolo(int, int on) { Demande(reglages_.impulseSolo, stChoix{on}); }
void CAlgoBrendle::SetImpulseCoeff(int, float detection, float threshold) {
    Demande(reglages_.impulseCoeff, stDeux{detection, threshold});
}
void CAlgoBrendle::SetImpulseTime(int, float attackMs, float releaseMs) {
    Demande(reglages_.impulseTime, stDeux{attackMs, releaseMs});
}
