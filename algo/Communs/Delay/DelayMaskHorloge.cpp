// The delay's bar clock: tempo sources, transport, locators, windows and the gate.
#include "Communs/Delay/DelayMask.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Communs/Moteur.h"
#include "Communs/Synthese/src/FenetreLocator.h"

namespace {

// The detection trigger counts above this sum.
constexpr float kSeuilTrigg = 0.4f;
// Tempo of a fixed tempo that is not a positive number.
constexpr float kTempoFixeDefaut = 120.0f;

// Per-sample one-pole coefficient for a time of ms; a time of no length jumps at once.
float CoefficientRampe(float ms, float samplesPerMs) {
    const double echantillons = static_cast<double>(samplesPerMs) * ms;
    return echantillons > 0.0 ? static_cast<float>(1.0 - std::exp(-1.0 / echantillons)) : 1.0f;
}

}  // namespace

void CDelaiTempo::CoefficientsGate() {
    attackCoef_ = CoefficientRampe(attackMs_, samplesPerMs_);
    releaseCoef_ = CoefficientRampe(releaseMs_, samplesPerMs_);
}

void CDelaiTempo::PlaceLocators() {
    FenetreLocator::Place(locStart_, locEnd_, locOn_, kNbrLocators, horloge_.LongueurMasque(), locStartSamples_,
                          locEndSamples_);
}

// ---------------------------------------------------------------------------
// Tempo

void CDelaiTempo::SetTypeTempo(int type) {
    if (horloge_.SetTypeTempo(type)) PlaceLocators();
}

void CDelaiTempo::SetTempoDAW(double bpm, double offset) {
    if (horloge_.SetTempoDAW(bpm, offset)) PlaceLocators();
}

void CDelaiTempo::SetTempoFix(float bpm) {
    if (horloge_.SetTempoFix(TempoFixe(bpm))) PlaceLocators();
}

float CDelaiTempo::TempoFixe(float bpm) { return std::isfinite(bpm) && bpm > 0.0f ? bpm : kTempoFixeDefaut; }

void CDelaiTempo::SetTempoInterne(double bpm) {
    if (horloge_.SetTempoInterne(bpm)) PlaceLocators();
}

void CDelaiTempo::TapTempo() {
    if (horloge_.TapTempo()) PlaceLocators();
}

void CDelaiTempo::DetectTempo() {
    if (horloge_.DetectTempo()) PlaceLocators();
}

void CDelaiTempo::TraitTriggTap() {
    const stListeEntrees<kNbrSlots>* l = entrees_.Liste(kEntreeTrigg);
    float somme = 0.0f;
    for (int k = 0; k < l->count; ++k) {
        const stEchangeAudio* source = l->slot[k].source;
        if (source != nullptr && source->buffer != nullptr) somme += source->buffer[0];
    }
    if (somme > kSeuilTrigg) DetectTempo();
}

// ---------------------------------------------------------------------------
// Transport

void CDelaiTempo::StartStop(int playing, double beats) { horloge_.StartStop(playing, beats); }

void CDelaiTempo::ManualStartStop(int command, double beats, int offset) {
    horloge_.ManualStartStop(command, beats, offset);
}

void CDelaiTempo::CaleSurHote(double beats, bool depart) {
    const double avant = horloge_.Position();
    horloge_.CaleSurHote(beats, depart);
    const double apres = horloge_.Position();
    if (apres == avant) return;
    // Moved: the next beat announced is the first at or after the new position, not
    // every beat between (or the rest of the mask, for a move back).
    const double spb = horloge_.SamplesPerBeat();
    gate_.beatIndex = spb > 0.0 && apres > 0.0 ? static_cast<int>(std::ceil(apres / spb)) : 0;
}

void CDelaiTempo::TraitementRedemarrageHorloge() {
    if (!horloge_.TraitementRedemarrageHorloge()) return;
    PlaceLocators();
    gate_.beatIndex = 0;
}

// ---------------------------------------------------------------------------
// Mask

void CDelaiTempo::SetLocator(int index, int on, float start, float end, float level) {
    if (index < 0 || index >= kNbrLocators) return;
    const double L = horloge_.LongueurMasque();
    locStart_[index] = start;
    locEnd_[index] = end;
    locStartSamples_[index] = locStart_[index] * L;
    locEndSamples_[index] = locEnd_[index] * L;
    locLevel_[index] = level;
    locOn_[index] = on;
    ListeActifs();
}

void CDelaiTempo::ListeActifs() {
    nActifs_ = 0;
    for (int j = 0; j < kNbrLocators; ++j) {
        if (locOn_[j] != 0) actifs_[nActifs_++] = j;
    }
}

void CDelaiTempo::SetMask(int toggle, double beatsPerBar, int bars) {
    // A bar of no length (or not a number) counts as 4/4, and a mask of no bar as one: a
    // mask of no length would wrap at every sample.
    beatsPerBar_ = beatsPerBar > 0.0 && std::isfinite(beatsPerBar) ? beatsPerBar : 4.0;
    bars_ = bars >= 1 ? bars : 1;
    // The beats a loop announces: one on each quarter note from its start, the last of an
    // odd x/8 loop half a beat before the loop starts again (counted within an int).
    beatsParBoucle_ = static_cast<int>(std::min(std::ceil(beatsPerBar_ * bars_), 1.0e9));
    toggle_ = toggle;
    if (horloge_.SetForme(beatsPerBar_, bars_)) PlaceLocators();
}

void CDelaiTempo::MaskOnOff(int maskOn, int levelGating) {
    maskOn_ = maskOn;
    levelGating_ = levelGating;
}

void CDelaiTempo::SetAttackReleaseLocator(float attackMs, float releaseMs) {
    // A negative (or NaN) time would give a coefficient above 1 and a gain that overshoots.
    attackMs_ = attackMs > 0.0f ? attackMs : 0.0f;
    releaseMs_ = releaseMs > 0.0f ? releaseMs : 0.0f;
    CoefficientsGate();
}

// ---------------------------------------------------------------------------
// What the idle timer asks

int CDelaiTempo::GetDebutBar() {
    const int tick = gate_.beatTick;
    if (gate_.beatTickPolled != 0) gate_.beatTick = 0;
    gate_.beatTickPolled = 1;
    return tick;
}

float CDelaiTempo::GetTempsCourant() const {
    if (horloge_.EtatTransport() == 0 || !(horloge_.LongueurMasque() > 0.0)) return -1.0f;
    return horloge_.GetTempsCourant();
}

void CDelaiTempo::ReInitTrigg() {
    for (int s : {kSortieTriggLocator, kSortieBeat}) {
        stSortieEchange* sortie = sorties_.Sortie(s);
        if (sortie->buffer != nullptr) sortie->buffer[0] = 0.0f;
    }
}

// ---------------------------------------------------------------------------
// Frame

void CDelaiTempo::DebutTrameHorloge() {
    TraitementManualStartStop();
    TraitementRedemarrageHorloge();
    gate_.ecrit = -1.0f;
}

void CDelaiTempo::FenetresTrame(int n) {
    const double p = horloge_.Position();
    const double L = horloge_.LongueurMasque();
    // The positions the frame's samples take lie within these: each sample moves the
    // clock on by one at most, rounding apart, unless it wraps to the mask's start.
    const double lo = p - 1.0;
    const double hi = p + n + 1.0;
    const bool sansRetour = !(L > 0.0) || hi < L;
    nFenetres_ = 0;
    for (int k = 0; k < nActifs_; ++k) {
        const int j = actifs_[k];
        int etat = -1;
        if (sansRetour &&
            FenetreLocator::Constant(locStartSamples_, locEndSamples_, kNbrLocators, j, lo, hi, L, toggle_)) {
            etat = FenetreLocator::Ouvert(locStartSamples_, locEndSamples_, kNbrLocators, j, p, L, toggle_) ? 1 : 0;
            if (etat == 0 && locActif_[j] == 0) continue;
        }
        fenetres_[nFenetres_++] = stFenetre{j, etat};
    }
}

float CDelaiTempo::PasHorloge(stGate& e, int n, float detecteur) {
    if (horloge_.Avance()) e.beatIndex = 0;
    const double position = horloge_.Position();
    if (position >= e.beatIndex * horloge_.SamplesPerBeat()) {
        if (++e.beatIndex > beatsParBoucle_) e.beatIndex = 0;
        e.beat[0] = 1.0f;
        e.beatTick = 1;
        e.beatTickPolled = 0;
    }

    const double L = horloge_.LongueurMasque();
    int g = 0;
    for (int k = 0; k < nFenetres_; ++k) {
        const int j = fenetres_[k].j;
        const bool ouvert = fenetres_[k].etat < 0 ? FenetreLocator::Ouvert(locStartSamples_, locEndSamples_,
                                                                           kNbrLocators, j, position, L, toggle_)
                                                  : fenetres_[k].etat != 0;
        if (ouvert) {
            g = 1;
            if (levelGating_ == 0 || detecteur > 1.0 - static_cast<double>(locLevel_[j])) e.latch = 1;
            if (locActif_[j] == 0) {
                locActif_[j] = 1;
                e.trigg[0] = 1.0f;
            }
            e.ecrit = 1.0f;
            e.level[n] = locLevel_[j];
        } else if (locActif_[j] != 0) {
            if (levelGating_ != 0) e.latch = 0;
            e.ecrit = 0.0f;
            locActif_[j] = 0;
        }
    }
    if (nActifs_ == 0 && toggle_ != 0) {
        // Toggle mode with no locator: the gate stays open.
        g = 1;
        if (levelGating_ == 0) e.latch = 1;
    }
    if (maskOn_ == 0) {
        g = 1;
        e.latch = 1;
    }
    if (e.saut != 0) {
        // Nothing heard from before: the gate stands where its windows put it.
        e.saut = 0;
        e.gain = e.latch * g > 0 ? 1.0f : 0.0f;
    } else {
        e.gain = PasGate(e.gain, e.latch * g > 0);
    }
    return e.gain;
}

float CDelaiTempo::PasGate(float gain, bool ouvert) const {
    return ouvert ? static_cast<float>(gain - (gain - 1.0) * attackCoef_) : gain - gain * releaseCoef_;
}

void CDelaiTempo::ControleMuet(stGate& e, const float* inL, const float* inR, int n) {
    const auto detecteur = [&](int i) {
        return inR != nullptr ? (std::fabs(inL[i]) + std::fabs(inR[i])) * 0.5f : std::fabs(inL[i]);
    };
    // The first sample takes what the frame's start changes (a window left or entered,
    // a jump); the fade-in of what enters the lines counts its samples only.
    int i0 = 0;
    if (n > 0) {
        PasHorloge(e, 0, detecteur(0));
        i0 = HorlogeTenue(e, n - 1) ? n : 1;
    }
    for (int i = i0; i < n; ++i) PasHorloge(e, i, detecteur(i));
    fonduEntree_ -= std::min(fonduEntree_, n);
}

bool CDelaiTempo::HorlogeTenue(stGate& e, int k) {
    if (k < 1) return true;
    // Every window the same over the frame; an open one latches nothing more (the
    // detector could latch the gate, the level gating on, at any sample).
    bool fenetre = false;
    for (int q = 0; q < nFenetres_; ++q) {
        if (fenetres_[q].etat < 0) return false;
        if (fenetres_[q].etat != 0) fenetre = true;
    }
    if (fenetre && e.latch == 0) return false;
    // No beat, no wrap: the position stays below the next beat's.
    const double fin = horloge_.Running() != 0 ? horloge_.Position() + k : horloge_.Position();
    if (!(fin < e.beatIndex * horloge_.SamplesPerBeat())) return false;
    if (!horloge_.AvanceBloc(k)) return false;
    // The level output holds what the first sample wrote; the gate output its last write.
    if (fenetre) EchangeAudio::Remplit(e.level + 1, k, e.level[0]);
    const bool ouvert = (fenetre || (nActifs_ == 0 && toggle_ != 0) || maskOn_ == 0) && e.latch > 0;
    e.gain = Moteur::GlisseJusquAuRepos(e.gain, k, [&](float g) { return PasGate(g, ouvert); });
    return true;
}

void CDelaiTempo::FinTrameHorloge(int count) {
    // Every open sample sets the whole gate output to 1 and every window left sets it to
    // 0: only the frame's last write counts.
    if (gate_.ecrit >= 0.0f) EchangeAudio::Remplit(sorties_.Sortie(kSortieGate)->buffer, count, gate_.ecrit);
    FlushDenormalFloat(&gate_.gain);
}
