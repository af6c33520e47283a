#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

#include <cmath>
#include <initializer_list>

#include "Communs/Denormal.h"
#include "Communs/EtatSain.h"
#include "Communs/Silence.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kGainFiltre = 4.0f;
// The filters work on four times the input (their saturation is voiced for that level)
// and their taps sum to twice their mean, so that the filtered road leaves them eight
// times (+18 dB) the input in the passband. The wet signal is brought back to the dry
// road's level at the mix: a clean wet road comes out at the input's level, and the
// dry/wet control crossfades two signals of one level. What the filters' outputs hand the modulation
// matrix keeps their own level.
constexpr float kRetourFiltre = 1.0f / (kGainFiltre * 2.0f);

// Rest values of the controller sources, outputs 1..6: the modulation wheel
// rests at 0, the bipolar sources at their centre.
constexpr float kReposControleur[CAlgoOrvandi::kNbrSortiesControleur] = {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

enum { kMolette = 0, kPitchBend, kVelocite, kAfterTouch, kCtrlMidi, kKeyb };

using Moteur::Glisse;
using Moteur::Plus;

}  // namespace

CAlgoOrvandi::CAlgoOrvandi() { VideMatrice(); }

CAlgoOrvandi::~CAlgoOrvandi() = default;

// ---------------------------------------------------------------------------
// Life cycle

int CAlgoOrvandi::Init(float sampleRate) {
    if (!(sampleRate > 0.0f)) sampleRate = 44100.0f;
    OublieReglages();
    OublieRoutage();
    // Rate and time constants.
    fs_ = sampleRate;
    spms_ = sampleRate * 0.001f;
    temps70_ = 70.0f;
    temps2_ = 2.0f;
    // Shared tables (the 48-semitone power table is taken and not used).
    tableSinus_ = tables_.GetPtrTable(kTableSinus);
    tableAtan_ = tables_.GetPtrTable(kTableAtan);
    tablePow48_ = tables_.GetPtrTable(kTablePow48);
    tablePow96_ = tables_.GetPtrTable(kTablePow96);
    // Frame and trigger types.
    longueurTrame_ = kLongueurTrame;
    typeTriggLfo_[0] = typeTriggLfo_[1] = 0;
    typeTriggEnveloppe_[0] = typeTriggEnveloppe_[1] = -1;
    // Envelopes and LFOs.
    for (auto& e : enveloppe_) e.Init(fs_, longueurTrame_);
    for (auto& l : lfo_) l.Init(fs_, tableSinus_, longueurTrame_, 1, 1);
    // Mix and controller sources.
    dryWetCible_ = dryWet_ = 0.5f;
    sprayCible_ = spray_ = 1.0f;
    for (int k = 0; k < kNbrSortiesControleur; ++k) {
        controleur_[k].courant = controleur_[k].cible = kReposControleur[k];
    }
    // Delay.
    delai_.Init(tauxLignes_.De(fs_), longueurTrame_);
    // Stereo simulator: two sources on a half radius, microphones around the centre.
    stereo_.Init(fs_, longueurTrame_);
    stereo_.SetByPass(0);
    // The nearest source's direct path is heard on time and at unity, whatever the
    // placement (see SetRoomStereoSim).
    stereo_.SetLeveldB(0.0f, 0.0f, 1);
    stereo_.ActivationSource(0, 1);
    stereo_.ActivationSource(1, 1);
    SetSourcePolaireStereoSim(0.5f, 2.6703537f, 0);
    SetSourcePolaireStereoSim(0.5f, 0.4712389f, 1);
    // The microphones follow the width alone: the starting width 0.5 places
    // them as any later return to 0.5 does.
    MiseAJourWidth(0.5f);
    SetRoomStereoSim(990.0f, 3, 0.0f);
    // Balance and width; the sources are placed for two inputs.
    balanceBase_ = balance_ = 0.5f;
    modeBalance_ = 0;
    widthBase_ = width_ = 0.5f;
    partSimulateur_ = 1.0f;
    gainDirect_[0] = gainDirect_[1] = 1.0f;
    for (float& v : melangeDebut_) v = 1.0f;
    // Filters; fetching their outputs counts a user on each, so both compute.
    for (int k = 0; k < 2; ++k) {
        filtre_[k].Init(fs_, longueurTrame_, tableAtan_, tablePow96_);
        filtre_[k].Actif(1);
        stEchangeAudio* sortie = RechercheStructureEchange(k, 0, 0);
        sortieFiltre_[k] = sortie != nullptr ? sortie->buffer : nullptr;
    }
    // Tempo.
    tempo_ = 120.0;
    // Masks.
    for (auto& m : masque_) m.Init(fs_, longueurTrame_);
    // Bypass off, silent until SetGainOut; the first frame takes the switch at once.
    InitialisationCoefficients();
    bascule_.passe = 0.0f;
    bascule_.aucuneTrame = true;
    // Meters.
    niveau_.Remet();
    scope_[0] = scope_[1] = 0.0f;
    // Own inputs 7..11; inputs 8, 10 and 11 own a frame buffer.
    for (int k = 0; k < kNbrEntrees; ++k) {
        stEntreeMoteur& e = entree_[k];
        e.liste.Vide(nullptr);
        e.connected = 0;
        EchangeAudio::LiberationTrame(e.buffer);
        const int numero = kPremiereEntree + k;
        if (numero == kEntreeLevel || numero == 10 || numero == 11) {
            e.buffer = EchangeAudio::AllocationTrame(longueurTrame_);
        }
    }
    etatLevel_ = 0.0;
    // Own outputs 1..6: control records over owned buffers.
    for (auto& c : controleur_) {
        c.sortie.Init(kModeControle, longueurTrame_);
        c.actif = 0;
    }
    // User matrix: no slot stands for a cell.
    VideMatrice();
    // Fixed modulation patch.
    InitConnectionsFixes();
    // Work buffers.
    AlloueTravail();
    // DC blocker; the first frame starts with the first sample.
    etatDC_[0] = etatDC_[1] = 0.0f;
    positionTrame_ = 0;
    controleDiffere_ = false;
    filtreEnCours_[0] = filtreEnCours_[1] = false;
    signalTrame_ = false;
    endormi_ = false;
    calme_ = 0;
    silenceEntree_ = 0;
    muet_ = false;
    poleDC_ = Moteur::PoleDC(fs_);
    unMoinsPoleDC_ = 1.0f - poleDC_;
    // Ready, when every buffer the frame writes could be had; otherwise the engine
    // stays uninitialised and its outputs silent rather than writing through a null.
    if (!TamponsPresents()) {
        Fin();
        return 1;
    }
    initialise_ = 1;
    ChgtFreq(fs_);
    // A new engine's readings, not the last frame's of the one before.
    PublieLectures();
    return 0;
}

bool CAlgoOrvandi::TamponsPresents() const {
    for (const float* b :
         {imageL_, imageR_, delaiL_, delaiR_, wetL_, wetR_, copieL_, copieR_, silence_, puits_, passeL_, passeR_}) {
        if (b == nullptr) return false;
    }
    for (int k = 0; k < kNbrEntrees; ++k) {
        const int numero = kPremiereEntree + k;
        if ((numero == kEntreeLevel || numero == 10 || numero == 11) && entree_[k].buffer == nullptr) return false;
    }
    for (const auto& c : controleur_) {
        if (c.sortie.buffer == nullptr) return false;
    }
    return true;
}

void CAlgoOrvandi::AlloueTravail() {
    LibereTravail();
    for (float** b : {&imageL_, &imageR_, &delaiL_, &delaiR_, &wetL_, &wetR_, &copieL_, &copieR_, &silence_, &puits_,
                      &passeL_, &passeR_}) {
        *b = EchangeAudio::AllocationTrame(longueurTrame_);
    }
}

void CAlgoOrvandi::LibereTravail() {
    for (float** b : {&imageL_, &imageR_, &delaiL_, &delaiR_, &wetL_, &wetR_, &copieL_, &copieR_, &silence_, &puits_,
                      &passeL_, &passeR_}) {
        EchangeAudio::LiberationTrame(*b);
    }
}

void CAlgoOrvandi::ChgtFreq(float sampleRate) {
    if (!(sampleRate > 0.0f)) return;
    // The frame under way takes its control at the rate it began at.
    RattrapeControle(false);
    OublieReglages();
    fs_ = sampleRate;
    spms_ = sampleRate * 0.001f;
    poleDC_ = Moteur::PoleDC(fs_);
    unMoinsPoleDC_ = 1.0f - poleDC_;
    k70_ = static_cast<float>(1.0 - std::exp(-1.0 / (temps70_ * spms_)));
    kF_ = static_cast<float>(1.0 - std::exp(-static_cast<double>(longueurTrame_) / spms_));
    k70Trame_ = std::pow(1.0 - static_cast<double>(k70_), longueurTrame_);
    k2_ = static_cast<float>(1.0 - std::exp(-1.0 / (temps2_ * spms_)));
    kM_ = kF_;
    bascule_.Duree(kFonduBypassMs, spms_);
    // The longest a sample stays in the stereo image's lines, and a frame more.
    attenteVeille_ = stereo_.EchantillonsRetenus() + longueurTrame_;
    delai_.ChgtFreq(tauxLignes_.De(fs_));
    for (auto& f : filtre_) f.ChgtFreq(fs_);
    for (auto& e : enveloppe_) e.ChgtFreq(fs_);
    for (auto& l : lfo_) l.ChgtFreq(fs_);
    for (auto& m : masque_) m.ChgtFreq(fs_);
    stereo_.ChgtFreq(fs_);
}

int CAlgoOrvandi::Renouvelle(float tauxInitial, float taux) {
    return tauxLignes_.Renouvelle(
        tauxInitial, taux, [this](float t) { return Init(t); }, [this](float t) { ChgtFreq(t); });
}

void CAlgoOrvandi::Restart() {
    OublieReglages();
    delai_.Restart();
    for (auto& f : filtre_) f.Restart();
    for (auto& e : enveloppe_) e.Restart();
    for (auto& m : masque_) m.Restart();
    stereo_.ReStart();
    DepartGlisses();
    demandeRestart_ = 0;
}

void CAlgoOrvandi::DepartGlisses() {
    gain_.courant = gain_.cible;
    dryWet_ = dryWetCible_;
    spray_ = sprayCible_;
    for (auto& c : controleur_) c.courant = c.cible;
    // The level modulation's target is the frame's sum of its sources.
    departGlisses_ = true;
    bascule_.passe = bascule_.Cible();
}

void CAlgoOrvandi::DemandeRestart() { demandeRestart_ = 1; }

void CAlgoOrvandi::DemandeEffacement() { demandeEffacement_.store(1); }

void CAlgoOrvandi::EffaceEtats() {
    OublieReglages();
    for (auto& f : filtre_) f.Efface();
    delai_.Efface();
    stereo_.Efface();
    etatDC_[0] = etatDC_[1] = 0.0f;
}

void CAlgoOrvandi::Fin() {
    initialise_ = 0;
    LibereTravail();
    for (auto& e : entree_) EchangeAudio::LiberationTrame(e.buffer);
    for (auto& c : controleur_) c.sortie.Fin();
    sortieFiltre_[0] = sortieFiltre_[1] = nullptr;
    for (auto& e : enveloppe_) e.Fin();
    for (auto& l : lfo_) l.Fin();
    for (auto& m : masque_) m.Fin();
    delai_.Fin();
    for (auto& f : filtre_) f.Fin();
    stereo_.Fin();
}

// ---------------------------------------------------------------------------
// Audio

void CAlgoOrvandi::SuitScope(float x, float* v) {
    if (x < 0.0f) {
        if (x < *v) *v = x;
    } else if (x > *v) {
        *v = x;
    }
}

int CAlgoOrvandi::Replace(float* inL, float* inR, float* outL, float* outR, int n, int inputs, int outputs) {
    if (n < 0) n = 0;
    float* oR = outputs >= 2 ? outR : nullptr;
    float* iL = inputs >= 1 ? inL : nullptr;
    float* iR = inputs >= 2 ? inR : nullptr;

    // Not initialised: silence.
    if (initialise_ == 0) {
        Moteur::Silence(outL, oR, n);
        return n;
    }
    float* oL = outL != nullptr ? outL : puits_;
    const int m = n < longueurTrame_ ? n : longueurTrame_;
    // A clearing waits for no frame: the one under way ends here, and the next begins
    // from rest with these samples.
    if (demandeEffacement_.load(std::memory_order_relaxed) != 0) RecommenceTrame();

    // A routing edit under way on another thread: these samples are silent (their
    // frame's time passes all the same).
    trameEnCours_.store(1);
    if (recablage_.load() != 0) {
        trameEnCours_.store(0);
        Moteur::Silence(outL, oR, m);
        positionTrame_ = (positionTrame_ + m) % longueurTrame_;
        trameMuette_ = false;
        return m;
    }
    struct FinTrame {
        std::atomic<int>& drapeau;
        ~FinTrame() { drapeau.store(0, std::memory_order_release); }
    } finTrame{trameEnCours_};

    // Meter start: after a read the block peak starts afresh.
    float p = niveau_.Debut();
    float sc[2] = {scope_[0].load(std::memory_order_relaxed), scope_[1].load(std::memory_order_relaxed)};

    const bool passeSeule = bascule_.PasseSeule();
    if (passeSeule) {
        RattrapeControle(false);
        // Bypass: a plain copy, no gain; the meters keep measuring.
        for (int i = 0; i < n; ++i) {
            float l;
            float r;
            Moteur::EntreePassee(iL, iR, inputs, i, &l, &r);
            if (iL != nullptr) {
                p = Plus(p, std::fabs(l));
                SuitScope(l, &sc[0]);
            }
            if (iR != nullptr) {
                p = Plus(p, std::fabs(r));
                SuitScope(r, &sc[1]);
            }
            if (outL != nullptr) outL[i] = l;
            if (oR != nullptr) oR[i] = r;
        }
    } else {
        // Processing on copies of the input, so that in-place host buffers keep
        // the dry signal for the mix. A configuration that brings no input buffer
        // to the frame (no input, or two inputs with one output) runs on silence.
        const bool entreeGauche = iL != nullptr && (iR == nullptr || oR != nullptr);
        const bool stereo = entreeGauche && iR != nullptr;
        // While the switch crosses over, the input as the bypass passes it is kept too.
        const bool fondu = bascule_.Fondu();
        if (fondu) {
            for (int i = 0; i < m; ++i) Moteur::EntreePassee(iL, iR, inputs, i, &passeL_[i], &passeR_[i]);
        }
        // The samples go through the engine's frames as they come: a frame that the last
        // call left part-way goes on where it stopped, and a new one starts when it ends.
        for (int fait = 0; fait < m;) {
            const int debut = positionTrame_;
            const int k = std::min(m - fait, longueurTrame_ - debut);
            const auto silencieux = [&](int nombre) {
                return !entreeGauche || Silence::ToutSilencieux(iL + fait, stereo ? iR + fait : nullptr, nombre);
            };
            // A frame whose control waits: light when these samples end it silent (or when it
            // ended unrun during a routing edit: its samples came out silent).
            if (controleDiffere_) RattrapeControle(debut == 0 || (k == longueurTrame_ - debut && silencieux(k)));
            float* sL = oL + fait;
            float* sR = oR != nullptr ? oR + fait : nullptr;
            // A frame that begins with all its samples given and silent, on an engine asleep
            // (or falling asleep as it begins), cannot wake: its control runs light, and its
            // samples are neither copied nor metered (the meters read silence). Asleep, with
            // fewer samples than the frame given, all silent, it puts its control off.
            if (debut == 0) {
                const bool muette = (endormi_ || SansQueue()) && silencieux(k);
                trameMuette_ = muette && k == longueurTrame_;
                if (muette && endormi_ && k < longueurTrame_) {
                    controleDiffere_ = true;
                    stereoDiffere_ = stereo;
                    deuxSortiesDiffere_ = sR != nullptr;
                    if (entreeGauche) SuitScope(0.0f, &sc[0]);
                    if (stereo) SuitScope(0.0f, &sc[1]);
                    Moteur::Silence(sL, sR, k);
                    positionTrame_ = k;
                    GainSortie(sL, sR, k, true);
                    fait += k;
                    continue;
                }
            }
            if (trameMuette_) {
                if (entreeGauche) SuitScope(0.0f, &sc[0]);
                if (stereo) SuitScope(0.0f, &sc[1]);
                Traitement(entreeGauche ? iL + fait : nullptr, stereo ? iR + fait : nullptr, sL, sR, k);
                GainSortie(sL, sR, k, true);
                fait += k;
                continue;
            }
            for (int i = 0; i < k; ++i) {
                const float l = entreeGauche ? iL[fait + i] : 0.0f;
                copieL_[debut + i] = l;
                if (entreeGauche) {
                    p = Plus(p, std::fabs(l));
                    SuitScope(l, &sc[0]);
                }
                if (stereo) {
                    const float r = iR[fait + i];
                    copieR_[debut + i] = r;
                    p = Plus(p, std::fabs(r));
                    SuitScope(r, &sc[1]);
                } else {
                    copieR_[debut + i] = l;
                }
            }
            Traitement(copieL_ + debut, stereo ? copieR_ + debut : nullptr, sL, sR, k);
            GainSortie(sL, sR, k);
            fait += k;
        }
        if (entreeGauche && !stereo) sc[1] = sc[0];

        // The on/off switch crosses over, the same weights on both channels.
        if (fondu) bascule_.Melange(oL, oR, passeL_, passeR_, m);
    }

    // Meter update: holds the highest peak, falls by one kM step after a read.
    niveau_.Fin(p, kM_);
    for (int c = 0; c < 2; ++c) {
        float v = scope_[c].load(std::memory_order_relaxed);
        v += (sc[c] - v) * kM_;
        EtatSain::Recale(&v, sc[c]);
        FlushDenormalFloat(&v);
        scope_[c].store(v, std::memory_order_relaxed);
    }
    PublieLectures();
    return passeSeule ? n : m;
}

void CAlgoOrvandi::GainSortie(float* oL, float* oR, int n, bool zeros) {
    // Flushed as the frame ends, whatever the cutting of the samples.
    gain_.Applique(oL, oR, n, k70_, positionTrame_ == 0, zeros);
}

void CAlgoOrvandi::Traitement(float* inL, float* inR, float* outL, float* outR, int n) {
    if (initialise_ == 0) return;
    const int reste = longueurTrame_ - positionTrame_;
    if (n > reste) n = reste;
    if (n < 0) n = 0;
    if (outL == nullptr) outL = puits_;
    Synthese(inL, inR, outL, outR, n);
    // Asleep, the blocker's states stand at 0 and these samples are zeros: they stay so.
    if (!muet_) {
        Moteur::BloqueurDC(outL, n, &etatDC_[0], poleDC_, unMoinsPoleDC_);
        if (outR != nullptr) Moteur::BloqueurDC(outR, n, &etatDC_[1], poleDC_, unMoinsPoleDC_);
    }
    positionTrame_ += n;
    if (positionTrame_ >= longueurTrame_) {
        FinTrame();
        positionTrame_ = 0;
    }
}

void CAlgoOrvandi::TraitementControleurs(int n) {
    for (auto& c : controleur_) c.Traite(n, longueurTrame_, k70_);
}

void CAlgoOrvandi::Synthese(float* inL, float* inR, float* outL, float* outR, int n) {
    if (initialise_ == 0) return;
    RattrapeControle(false);
    const int reste = longueurTrame_ - positionTrame_;
    if (n > reste) n = reste;
    if (n < 0) n = 0;
    if (inL == nullptr) inL = silence_ + positionTrame_;
    if (outL == nullptr) outL = puits_;
    if (positionTrame_ == 0) DebutTrame(inR != nullptr, outR != nullptr);
    int dort = 0;
    muet_ = false;
    if (endormi_) {
        // Exact zeros up to the first sample heard, which wakes the signal road: it begins
        // the frame there, with the control the frame began with.
        dort = trameMuette_ ? n : Silence::PremierSonore(inL, inR, n);
        for (int i = 0; i < dort; ++i) outL[i] = 0.0f;
        if (outR != nullptr) {
            for (int i = 0; i < dort; ++i) outR[i] = 0.0f;
        }
        if (dort == n) {
            muet_ = true;
            return;
        }
        endormi_ = false;
        calme_ = 0;
        silenceEntree_ = 0;
        positionTrame_ += dort;
        DebutSignal();
        // The image's taps glide over the frame's samples that slept (in this call and any
        // earlier one), as they would have awake.
        if (deuxSorties_ && positionTrame_ > 0) {
            float* sources[CStereo::kNbrSources] = {silence_, stereoTrame_ ? silence_ : nullptr};
            stereo_.GlissePrises(sources, positionTrame_, CStereo::kNbrMicros);
        }
    }
    // Filters, image, delay and mix over these samples of the frame.
    const int m = n - dort;
    float* iL = inL + dort;
    float* iR = inR != nullptr ? inR + dort : nullptr;
    entendu_ = false;
    Ecoute(iL, iR, m);
    silenceEntree_ = entendu_ ? 0 : (silenceEntree_ < kSilenceMax - m ? silenceEntree_ + m : kSilenceMax);
    if (outR == nullptr) {
        MixUneSortie(iL, outL + dort, m);
    } else {
        MixDeuxSorties(iL, iR, outL + dort, outR + dort, m);
    }
    positionTrame_ -= dort;
    calme_ = entendu_ ? 0 : (calme_ + m < attenteVeille_ ? calme_ + m : attenteVeille_);
}

void CAlgoOrvandi::Ecoute(const float* a, const float* b, int n) {
    if (!entendu_ && Silence::PremierSonore(a, b, n) < n) entendu_ = true;
}

void CAlgoOrvandi::DebutTrame(bool stereo, bool deuxSorties) {
    const int L = longueurTrame_;
    // Pending restart, pending clearing of the signal road's states.
    if (demandeRestart_ != 0) Restart();
    if (demandeEffacement_.load(std::memory_order_relaxed) != 0 && demandeEffacement_.exchange(0) != 0) EffaceEtats();
    // Modulation sources of the whole frame: they depend on time and settings
    // alone, so the frame's control is the same however the host cuts its blocks.
    TraitementControleurs(L);
    // A frame that cannot wake (Replace saw it whole and silent, asleep) runs its control
    // light: the modules' states go where the whole frame would take them, and their
    // outputs hold what the control readers take (their first sample).
    const bool leger = trameMuette_ && (endormi_ || SansQueue());
    // A mask's light frame fills every output as the whole frame does (its smoothing
    // lanes within rounding): awake frames take it too.
    for (auto& m : masque_) m.Traitement(L, true);
    // An LFO restarted at its mask's loop start, when the loop starts playing part-way
    // through (a start or a move of the transport inside the loop), goes where the
    // loop's start would have left it.
    for (int l = 0; l < 2; ++l) {
        const double p = masque_[l].Placement();
        if (typeTriggLfo_[l] == 1 && p >= 0.0) lfo_[l].LfoPlace(p / fs_);
    }
    for (auto& e : enveloppe_) e.TraitementTrame(L, leger);
    for (auto& l : lfo_) l.TraitementTrame(L, leger);
    TraitModulation();
    for (auto& m : masque_) m.ReInitTrigg();
    // Dry/wet and spray, once a frame.
    dryWet_ = Glisse(dryWet_, dryWetCible_, k2_);
    EtatSain::Recale(&dryWet_, dryWetCible_);
    FlushDenormalFloat(&dryWet_);
    spray_ = Glisse(spray_, sprayCible_, k2_);
    EtatSain::Recale(&spray_, sprayCible_);
    FlushDenormalFloat(&spray_);
    // Placement and level.
    stereo_.ActivationSource(1, stereo ? 1 : 0);
    TraitementBalance(stereo ? 0 : 1);
    TraitModulationLevel(leger);
    departGlisses_ = false;
    stereoTrame_ = stereo;
    deuxSorties_ = deuxSorties;
    // Asleep from this frame on once the input and the filters' outputs have been
    // silent for longer than the stereo image holds a sample, and the delay's lines give
    // back nothing heard (its echoes and their feedback have died away): no tail is left.
    // Awake, what the signal road holds for the frame.
    signalTrame_ = false;
    if (!endormi_ && SansQueue()) {
        endormi_ = true;
        delai_.Endort();
        etatDC_[0] = etatDC_[1] = 0.0f;
    }
    if (!endormi_) DebutSignal();
}

bool CAlgoOrvandi::SansQueue() const {
    if (calme_ >= attenteVeille_ && delai_.Silencieux()) return true;
    const double attente = attenteVeille_ + static_cast<double>(kSonneFiltreMs) * spms_;
    if (silenceEntree_ < attente) return false;
    return silenceEntree_ >= attente + delai_.DureeEchosMs() * spms_;
}

void CAlgoOrvandi::DebutSignal() {
    const int L = longueurTrame_;
    // A filter whose modulation reads the filtered signal reads the frame before, whole.
    filtreEnCours_[0] = filtre_[0].DebutTrame(L);
    filtreEnCours_[1] = stereoTrame_ && filtre_[1].DebutTrame(L);
    if (deuxSorties_) {
        float* sources[CStereo::kNbrSources] = {silence_, stereoTrame_ ? silence_ : nullptr};
        stereo_.DebutTrame(sources);
        DebutMelangeImage();
    }
    delai_.DebutTrameStereo(nullptr, nullptr);
    signalTrame_ = true;
}

void CAlgoOrvandi::TrameEndormie() {
    // What the frame's control moves in the signal road goes on as the frame ends, as it
    // would have gone awake (nothing the frame did since its start changed what it reads):
    // the filters' drift, glides and smoothed modulation, the image's places and taps, the
    // image's crossfade and the delay's levels and times; so that a wake finds them where an
    // engine kept awake has them, a moving target included.
    const int L = longueurTrame_;
    filtre_[0].TrameMuette(L);
    if (stereoTrame_) filtre_[1].TrameMuette(L);
    if (deuxSorties_) {
        float* sources[CStereo::kNbrSources] = {silence_, stereoTrame_ ? silence_ : nullptr};
        stereo_.TrameMuette(sources, L, CStereo::kNbrMicros);
        DebutMelangeImage();
    }
    delai_.TrameMuette();
}

void CAlgoOrvandi::RattrapeControle(bool leger) {
    if (!controleDiffere_) return;
    controleDiffere_ = false;
    trameMuette_ = leger;
    DebutTrame(stereoDiffere_, deuxSortiesDiffere_);
}

void CAlgoOrvandi::RecommenceTrame() {
    if (positionTrame_ == 0) return;
    RattrapeControle(false);
    // The masks' gate and levels go on from the last sample heard, not from the end of
    // the frame their control ran ahead to.
    for (auto& m : masque_) m.CoupeTrame(positionTrame_);
    FinTrame();
    positionTrame_ = 0;
}

void CAlgoOrvandi::FinTrame() {
    for (int k = 0; k < 2; ++k) {
        if (filtreEnCours_[k]) filtre_[k].FinTrame();
        filtreEnCours_[k] = false;
    }
    if (signalTrame_) {
        if (deuxSorties_) stereo_.FinTrame();
        delai_.FinTrameStereo();
    } else if (endormi_) {
        TrameEndormie();
    }
    signalTrame_ = false;
    trameMuette_ = false;
    for (float& e : etatDC_) FlushDenormalFloat(&e);
}

void CAlgoOrvandi::AppliqueLevel(float* f, int n) {
    const float* level = entree_[kEntreeLevel - kPremiereEntree].buffer;
    if (entree_[kEntreeLevel - kPremiereEntree].connected == 0 || levelNul_ || level == nullptr || f == nullptr) return;
    const int d = positionTrame_;
    for (int i = d; i < d + n; ++i) f[i] = static_cast<float>((1.0 + static_cast<double>(level[i])) * f[i]);
}

void CAlgoOrvandi::MixUneSortie(float* inL, float* outL, int n) {
    const int d = positionTrame_;
    filtre_[0].Morceau(inL, kGainFiltre, d, n);
    float* f = (sortieFiltre_[0] != nullptr ? sortieFiltre_[0] : silence_) + d;
    Ecoute(f, nullptr, n);
    AppliqueLevel(sortieFiltre_[0], n);
    // Only the left side of the delay is heard on this road; its right side runs
    // on silence into a sink.
    delai_.MorceauStereo(f, silence_ + d, delaiL_ + d, puits_ + d, d, n, 1);
    // Weighted as on the two-output road: mix = 1 gives the processed signal only,
    // so a mono host hears the same mix as a stereo one.
    const float mix = dryWet_;
    const float humide = mix * kRetourFiltre;
    for (int i = 0; i < n; ++i) {
        const float w = delaiL_[d + i] + f[i];
        outL[i] = w * humide + inL[i] * (1.0f - mix);
    }
}

float CAlgoOrvandi::MixSpray(float d, float other, float image, double spray) {
    const double facteur = 1.0 / (2.0 - spray);
    return static_cast<float>((d + (1.0 - spray) * other) * facteur + image);
}

void CAlgoOrvandi::MixDeuxSorties(float* inL, float* inR, float* outL, float* outR, int n) {
    const int d = positionTrame_;
    float* fL = (sortieFiltre_[0] != nullptr ? sortieFiltre_[0] : silence_) + d;
    float* fR = silence_ + d;
    if (inR != nullptr) {
        // The two filters run side by side, and the level applies to each output once
        // both are done.
        CFiltreDynamique::MorceauPaire(filtre_[0], inL, filtre_[1], inR, kGainFiltre, d, n);
        if (sortieFiltre_[1] != nullptr) fR = sortieFiltre_[1] + d;
        Ecoute(fL, fR, n);
        AppliqueLevel(sortieFiltre_[0], n);
        AppliqueLevel(sortieFiltre_[1], n);
    } else {
        filtre_[0].Morceau(inL, kGainFiltre, d, n);
        Ecoute(fL, nullptr, n);
        AppliqueLevel(sortieFiltre_[0], n);
    }
    // The simulator reads one pointer per source it can hold; the ones this engine
    // does not feed stay empty.
    float* sources[CStereo::kNbrSources] = {fL, inR != nullptr ? fR : nullptr};
    float* imageL = imageL_ + d;
    float* imageR = imageR_ + d;
    float* wetL = wetL_ + d;
    float* wetR = wetR_ + d;
    float* delaiL = delaiL_ + d;
    float* delaiR = delaiR_ + d;
    stereo_.Morceau(sources, imageL, imageR, wetL, wetR, delaiL, delaiR, n);
    MelangeImage(fL, inR != nullptr ? fR : fL, n);
    delai_.MorceauStereo(imageL, imageR, delaiL, delaiR, d, n, 1);
    const double s = spray_;
    for (int i = 0; i < n; ++i) {
        wetL[i] = MixSpray(delaiL[i], delaiR[i], imageL[i], s);
        wetR[i] = MixSpray(delaiR[i], delaiL[i], imageR[i], s);
    }
    // Two outputs: mix = 1 gives the processed signal only.
    const float mix = dryWet_;
    const float humide = mix * kRetourFiltre;
    const float* dry = inR != nullptr ? inR : inL;
    for (int i = 0; i < n; ++i) {
        outL[i] = wetL[i] * humide + inL[i] * (1.0f - mix);
        outR[i] = wetR[i] * humide + dry[i] * (1.0f - mix);
    }
}

int CAlgoOrvandi::RetourneLongueurTrame() { return longueurTrame_; }

float CAlgoOrvandi::GetDelay() { return static_cast<float>(longueurTrame_) / spms_; }

float CAlgoOrvandi::GetLevelInCourant() { return niveau_.Lecture(); }

float CAlgoOrvandi::GetValueScopeInCourant(int channel) {
    return scope_[channel == 0 ? 0 : 1].load(std::memory_order_relaxed);
}

void CAlgoOrvandi::PublieLectures() {
    for (int m = 0; m < 3; ++m) tempsPublie_[m].store(GetTempsCourant(m), std::memory_order_relaxed);
    tempoPublie_.store(masque_[0].GetCurrentTempo(), std::memory_order_relaxed);
}

void CAlgoOrvandi::IdleFonction() {}

void CAlgoOrvandi::OublieReglages() {
    stReglages& r = reglages_;
    r.bypass.Oublie();
    for (auto* p : {&r.gain, &r.dryWet, &r.spray, &r.delayLevel}) p->Oublie();
    for (auto& c : r.controleur) c.Oublie();
    r.balanceWidth.Oublie();
    for (int k = 0; k < 2; ++k) {
        for (auto* p : {&r.envAttaque[k], &r.envDecay[k], &r.envSustain[k], &r.envRelease[k]}) p->Oublie();
        r.envDelay[k].Oublie();
        r.envLoop[k].Oublie();
        r.formeLfo[k].Oublie();
        r.tauxLfo[k].Oublie();
    }
    r.filtre.Oublie();
    r.tempsDelai.Oublie();
    for (int m = 0; m < 3; ++m) {
        for (auto& l : r.locator[m]) l.Oublie();
        r.masque[m].Oublie();
        r.maskOnOff[m].Oublie();
        r.attackRelease[m].Oublie();
    }
}

void CAlgoOrvandi::SetByPass(int on) {
    reglages_.bypass.Regle({on}, [this](const stChoix& v) { bascule_.bypass = v.choix; });
}

void CAlgoOrvandi::SetGainOut(float gain) {
    reglages_.gain.Regle({gain}, [this](const stValeur& v) { gain_.cible = v.valeur; });
}

void CAlgoOrvandi::InitialisationCoefficients() {
    reglages_.bypass.Oublie();
    reglages_.gain.Oublie();
    bascule_.bypass = 0;
    gain_ = stGainSortie{};
}

// The float is compared as a double: 1e-37f itself, a hair below 1e-37, is flushed too.
void CAlgoOrvandi::FlushDenormalFloat(float* x) { Denormal::Flush(x, 1e-37); }

void CAlgoOrvandi::FlushDenormalDouble(double* x) { Denormal::Flush(x, 1e-38); }

// ---------------------------------------------------------------------------
// Own ports

CAlgoOrvandi::stEntreeMoteur* CAlgoOrvandi::Entree(int input) {
    if (input < kPremiereEntree || input >= kPremiereEntree + kNbrEntrees) return nullptr;
    return &entree_[input - kPremiereEntree];
}

CAlgoOrvandi::stSortieControleur* CAlgoOrvandi::SortieControleur(int output) {
    if (output < 1 || output > kNbrSortiesControleur) return nullptr;
    return &controleur_[output - 1];
}

int CAlgoOrvandi::ConnectionEntree(int input, int identifier, stEchangeAudio* source, int type, int algorithm) {
    EditionDirecte();
    stEntreeMoteur* e = Entree(input);
    if (e == nullptr) return 0;
    return e->liste.Connecte(stEntree{identifier, source, 0.0f, type, algorithm}) ? 1 : 0;
}

void CAlgoOrvandi::AmountConnectionEntree(int input, int identifier, float amount, int, int) {
    EditionDirecte();
    if (stEntreeMoteur* e = Entree(input)) e->liste.Amount(identifier, amount);
}

void CAlgoOrvandi::DeconnectionEntree(int input, int identifier) {
    EditionDirecte();
    if (stEntreeMoteur* e = Entree(input)) e->liste.Deconnecte(identifier);
}

stEchangeAudio* CAlgoOrvandi::GetStructureSortie(int output) {
    stSortieControleur* c = SortieControleur(output);
    return c != nullptr ? c->sortie.Prend() : nullptr;
}

void CAlgoOrvandi::LibereStructureSortie(int output) {
    if (stSortieControleur* c = SortieControleur(output)) c->sortie.Libere();
}

void CAlgoOrvandi::TraitModulation() {
    for (int numero : {10, 11}) {
        stEntreeMoteur& e = entree_[numero - kPremiereEntree];
        if (e.liste.count < 1 || e.buffer == nullptr) {
            e.connected = 0;
            continue;
        }
        e.connected = 1;
        for (int i = 0; i < longueurTrame_; ++i) e.buffer[i] = 0.0f;
        for (int j = 0; j < e.liste.count; ++j) {
            const stEntree& c = e.liste.slot[j];
            if (c.source == nullptr || c.source->buffer == nullptr) continue;
            for (int i = 0; i < longueurTrame_; ++i) e.buffer[i] += c.source->buffer[i] * c.amount;
        }
    }
}

// ---------------------------------------------------------------------------
// Controller sources

void CAlgoOrvandi::CibleControleur(int k, float value) {
    reglages_.controleur[k].Regle({value}, [this, k](const stValeur& v) { controleur_[k].cible = v.valeur; });
}
void CAlgoOrvandi::SetMolette(float value, int) { CibleControleur(kMolette, value); }
void CAlgoOrvandi::SetPitchBend(float value, int) { CibleControleur(kPitchBend, value); }
void CAlgoOrvandi::SetVelocite(float value, int) { CibleControleur(kVelocite, value); }
void CAlgoOrvandi::SetAfterTouch(float value, int) { CibleControleur(kAfterTouch, value); }
void CAlgoOrvandi::SetCtrlMidi(float value, int) { CibleControleur(kCtrlMidi, value); }
void CAlgoOrvandi::SetKeyb(float value, int) {
    CibleControleur(kKeyb, static_cast<float>(static_cast<double>(value) * 32.0 / 12.0));
}
void CAlgoOrvandi::SetFootSwitch(int, int) {}

// ---------------------------------------------------------------------------
// Mix

void CAlgoOrvandi::SetDryWet(float mix) {
    reglages_.dryWet.Regle({mix}, [this](const stValeur& v) { dryWetCible_ = v.valeur; });
}

void CAlgoOrvandi::SetDelayStereoSpray(float spray) {
    // The cross-feed divides by 2 - spray: keep it within its 0..1 range.
    reglages_.spray.Regle({spray}, [this](const stValeur& v) {
        sprayCible_ = v.valeur < 0.0f ? 0.0f : (v.valeur > 1.0f ? 1.0f : v.valeur);
    });
}

void CAlgoOrvandi::SetBalanceWidth(float balance, float width) {
    reglages_.balanceWidth.Regle({balance, width}, [this](const stDeux& v) {
        balanceBase_ = v.a;
        widthBase_ = v.b;
    });
}

// ---------------------------------------------------------------------------
// Envelopes, LFOs, filters, delay

void CAlgoOrvandi::SetEnveloppeAttaque(int e, float ms) {
    if (e != 0 && e != 1) return;
    reglages_.envAttaque[e].Regle({ms}, [this, e](const stValeur& v) { enveloppe_[e].TempsAttaque(v.valeur); });
}
void CAlgoOrvandi::SetEnveloppeDecay(int e, float ms) {
    if (e != 0 && e != 1) return;
    reglages_.envDecay[e].Regle({ms}, [this, e](const stValeur& v) { enveloppe_[e].TempsDecay(v.valeur); });
}
void CAlgoOrvandi::SetEnveloppeSustain(int e, float level) {
    if (e != 0 && e != 1) return;
    reglages_.envSustain[e].Regle({level}, [this, e](const stValeur& v) { enveloppe_[e].NiveauSustain(v.valeur); });
}
void CAlgoOrvandi::SetEnveloppeRelease(int e, float ms) {
    if (e != 0 && e != 1) return;
    reglages_.envRelease[e].Regle({ms}, [this, e](const stValeur& v) { enveloppe_[e].TempsRelease(v.valeur); });
}
void CAlgoOrvandi::SetEnveloppeDelay(int e, float ms, double factor, float bpm, int sync) {
    if (e != 0 && e != 1) return;
    reglages_.envDelay[e].Regle({factor, ms, bpm, sync, 0}, [this, e](const stDelaiEnveloppe& v) {
        enveloppe_[e].TempsDelay(v.ms, v.factor, v.bpm, v.sync);
    });
}
void CAlgoOrvandi::SetEnveloppeLoop(int e, int loop) {
    if (e != 0 && e != 1) return;
    reglages_.envLoop[e].Regle({loop}, [this, e](const stChoix& v) { enveloppe_[e].SetOrdre(0, 1, 1, 0, v.choix); });
}

void CAlgoOrvandi::SetLfoWave(int l, int a, int b, int c, int d, int e, int f) {
    if (l != 0 && l != 1) return;
    reglages_.formeLfo[l].Regle({a, b, c, d, e, f}, [this, l](const stFormeLfo& v) {
        lfo_[l].LfoWave(v.sine, v.triangle, v.rampFalling, v.rampRising, v.square, v.random);
    });
}

void CAlgoOrvandi::SetLfoRate(int l, float hz, float factor, float bpm, int sync) {
    if (l != 0 && l != 1) return;
    reglages_.tauxLfo[l].Regle({hz, factor, bpm, sync}, [this, l](const stTauxLfo& v) {
        lfo_[l].LfoFrequenceSynchro(v.sync, v.bpm);
        lfo_[l].LfoFrequence(v.hz, static_cast<double>(v.factor));
    });
}

void CAlgoOrvandi::SetFiltreDynamique(float cutoffHz, float resonance, float spare, int model, float level, float drive,
                                      int driveFlag) {
    reglages_.filtre.Regle({cutoffHz, resonance, spare, model, level, drive, driveFlag}, [this](const stFiltre& v) {
        for (auto& f : filtre_) f.SetFiltre(v.cutoffHz, v.resonance, v.spare, v.model, v.level, v.drive, v.driveFlag);
    });
}

void CAlgoOrvandi::SetDelayLevel(float feedback) {
    reglages_.delayLevel.Regle({feedback}, [this](const stValeur& v) {
        // A feedback that is not a number would fill the lines with it for good.
        float f = v.valeur;
        if (std::isnan(f)) f = 0.0f;
        if (static_cast<double>(f) > 0.99) f = 0.99f;
        delai_.SetLevel(f, f, 0.0f, 0.0f);
    });
}

void CAlgoOrvandi::SetDelayTemps(float timeMs, float offsetMs, float timeFactor, float offsetFactor, int sync,
                                 int offsetSync) {
    // Synced times follow the tempo: it is part of the record.
    const stTempsDelai t{timeMs, offsetMs, timeFactor, offsetFactor, static_cast<float>(tempo_), sync, offsetSync};
    reglages_.tempsDelai.Regle(t, [this](const stTempsDelai& v) {
        delayTempsMs_.store(v.timeMs, std::memory_order_relaxed);
        delayOffsetMs_.store(v.offsetMs, std::memory_order_relaxed);
        delai_.SetTemps(v.timeMs, v.timeMs, v.offsetMs, v.timeFactor, v.timeFactor, v.offsetFactor, v.tempo, v.sync,
                        v.offsetSync);
    });
}

void CAlgoOrvandi::GetDelayTemps(float* timeMs, float* offsetMs) {
    if (timeMs != nullptr) *timeMs = static_cast<float>(delayTempsMs_.load(std::memory_order_relaxed));
    if (offsetMs != nullptr) *offsetMs = static_cast<float>(delayOffsetMs_.load(std::memory_order_relaxed));
}

// ---------------------------------------------------------------------------
// Masks, tempo and transport

void CAlgoOrvandi::SetLocator(int m, int locator, int on, float start, float end, float level1, float level2) {
    if (m < 0 || m > 2) return;
    if (locator < 0 || locator >= CLeVelmar::kNbrLocators) return;
    // The locator's place in samples is its fraction of the mask's length as it stands:
    // the length is part of the record.
    const stLocator l{masque_[m].Horloge().LongueurMasque(), start, end, level1, level2, on, 0};
    reglages_.locator[m][locator].Regle(l, [this, m, locator](const stLocator& v) {
        masque_[m].SetLocator(locator, v.on, v.start, v.end, v.level1, v.level2);
    });
}
void CAlgoOrvandi::SetMask(int m, int invert, double beatsPerBar, int bars) {
    if (m < 0 || m > 2) return;
    // The length follows the tempo and the rate as they change (the mask places its
    // locators again then): the shape alone is the record.
    reglages_.masque[m].Regle({beatsPerBar, invert, bars},
                              [this, m](const stMasque& v) { masque_[m].SetMask(v.invert, v.beatsPerBar, v.bars); });
}
void CAlgoOrvandi::SetMaskOnOff(int m, int on) {
    if (m < 0 || m > 2) return;
    reglages_.maskOnOff[m].Regle({on}, [this, m](const stChoix& v) { masque_[m].MaskOnOff(v.choix); });
}
void CAlgoOrvandi::SetAttackReleaseLocator(int m, float attack1, float release1, float attack2, float release2) {
    if (m < 0 || m > 2) return;
    reglages_.attackRelease[m].Regle({attack1, release1, attack2, release2}, [this, m](const stQuatre& v) {
        masque_[m].SetAttackReleaseLocator(v.a, v.b, v.c, v.d);
    });
}
float CAlgoOrvandi::GetTempsCourant(int m) {
    if (m < 0 || m > 2) return 0.0f;
    // The masks have run the whole frame under way: where they stood at its last sample out.
    if (positionTrame_ == 0) return masque_[m].GetTempsCourant();
    return controleDiffere_ ? masque_[m].GetTempsApresTrame(positionTrame_)
                            : masque_[m].GetTempsDansTrame(positionTrame_);
}
float CAlgoOrvandi::LectureTempsCourant(int m) const {
    return (m >= 0 && m <= 2) ? tempsPublie_[m].load(std::memory_order_relaxed) : 0.0f;
}

void CAlgoOrvandi::SetTempo(double bpm, double offset) {
    tempo_ = bpm;
    for (auto& m : masque_) m.SetTempoDAW(bpm, offset);
}
void CAlgoOrvandi::StartStop(int playing, double position) {
    for (auto& m : masque_) m.StartStop(playing, position);
}
void CAlgoOrvandi::ManualStartStop(int action, double beats, int offset) {
    for (auto& m : masque_) m.ManualStartStop(action, beats, offset);
}
void CAlgoOrvandi::CaleSurHote(double beats, bool depart) {
    for (auto& m : masque_) m.CaleSurHote(beats, depart);
}
void CAlgoOrvandi::TapTempo() {
    for (auto& m : masque_) m.TapTempo();
}
void CAlgoOrvandi::SetTempoFix(float bpm) {
    for (auto& m : masque_) m.SetTempoFix(bpm);
}
void CAlgoOrvandi::SetTypeTempo(int type) {
    for (auto& m : masque_) m.SetTypeTempo(type);
}
float CAlgoOrvandi::GetCurrentTempo() { return masque_[0].GetCurrentTempo(); }

// ---------------------------------------------------------------------------
// Stereo simulator, balance, width and level

void CAlgoOrvandi::SetRoomStereoSim(float soundSpeed, int room, float fixedDelay) {
    // Every tap is shortened by the delay of the nearest direct path (the simulator's
    // searched minimum delay), not by a fixed one: a fixed 2.5 ms left the image's
    // direct sound some 0.45 ms (20 samples) behind the dry road, which made the dry/wet
    // mix a comb filter and the effect late by a latency it cannot report (the dry road
    // has none). In this mode fixedDelay only bears on the scaling: a nearest path
    // shorter than it keeps its own gain (the engine passes 0, so it never does).
    stereo_.SetRoom(room, soundSpeed, 1, fixedDelay, 1);
}

void CAlgoOrvandi::SetMicroStereoSim(float x0, float y0, float x1, float y1, float w) {
    stereo_.SetPositionMicro(x0, y0, x1, y1, static_cast<float>((2.0 * w - 1.0) * kPi));
}

void CAlgoOrvandi::SetSourcePolaireStereoSim(float radius, float angle, int source) {
    stereo_.SetPositionSourcePolaire(radius, angle, source);
}

void CAlgoOrvandi::MiseAJourBalance(float balance, int mode) {
    const double b = balance;
    if (mode == 0) {
        if (b < 0.5) {
            SetSourcePolaireStereoSim(0.5f, static_cast<float>(((0.5 - b) * 2.0 * 0.7 + 0.15) * kPi), 1);
            SetSourcePolaireStereoSim(0.5f, 2.6703537f, 0);
        } else {
            SetSourcePolaireStereoSim(0.5f, static_cast<float>(((1.0 - b) * 2.0 * 0.7 + 0.15) * kPi), 0);
            SetSourcePolaireStereoSim(0.5f, 0.4712389f, 1);
        }
    } else {
        // One input: its source turns the same way as the two of a stereo input, from
        // the left (0.85 pi, balance 0) to the right (0.15 pi, balance 1). Placed at
        // (b x 0.7 + 0.15) pi, a mono input went right where a stereo one went left.
        SetSourcePolaireStereoSim(0.5f, static_cast<float>(((1.0 - b) * 0.7 + 0.15) * kPi), 0);
    }
}

float CAlgoOrvandi::AngleSourceStereo(int source) const { return stereo_.AngleSource(source); }

void CAlgoOrvandi::MiseAJourWidth(float width) {
    // Below 0.5 the microphones keep the placement of 0.5 (side by side, both facing
    // the sources): turned further in, the left one faced right and the right one left,
    // until at 0 the image was the input's mirror. There the image gives way to the
    // input's own instead (MelangeImage).
    const float w = width < kLargeurSimulateur ? kLargeurSimulateur : width;
    SetMicroStereoSim(0.5f - 0.1f * w, 0.5f, 0.5f + 0.1f * w, 0.5f, w);
}

void CAlgoOrvandi::DebutMelangeImage() {
    // The simulator's share: 0 at width 0, whole from 0.5 up.
    float part = width_ / kLargeurSimulateur;
    part = part < 0.0f ? 0.0f : (part > 1.0f ? 1.0f : part);
    // The input's own image under the balance: the far side fades out, the near one stays.
    const float b = balance_ < 0.0f ? 0.0f : (balance_ > 1.0f ? 1.0f : balance_);
    melangeDebut_[0] = partSimulateur_;
    melangeDebut_[1] = gainDirect_[0];
    melangeDebut_[2] = gainDirect_[1];
    partSimulateur_ = part;
    gainDirect_[0] = b > 0.5f ? 2.0f * (1.0f - b) : 1.0f;
    gainDirect_[1] = b < 0.5f ? 2.0f * b : 1.0f;
}

void CAlgoOrvandi::MelangeImage(const float* fL, const float* fR, int n) {
    const float part0 = melangeDebut_[0], gainL0 = melangeDebut_[1], gainR0 = melangeDebut_[2];
    const float part = partSimulateur_, gainL = gainDirect_[0], gainR = gainDirect_[1];
    if (part0 >= 1.0f && part >= 1.0f) return;
    // Each value moves over the frame from where the last frame left it, sample by
    // sample, as the balance and width glides step once a frame.
    const int d = positionTrame_;
    const float pas = 1.0f / static_cast<float>(longueurTrame_);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(d + i + 1) * pas;
        const float p = part0 + (part - part0) * t;
        const float gl = gainL0 + (gainL - gainL0) * t;
        const float gr = gainR0 + (gainR - gainR0) * t;
        imageL_[d + i] = p * imageL_[d + i] + (1.0f - p) * gl * fL[i];
        imageR_[d + i] = p * imageR_[d + i] + (1.0f - p) * gr * fR[i];
    }
}

namespace {

// Target of a modulated base: the base scaled by (1 + sum), within 0..1.
float CibleModulee(const stListeEntrees<kNbrSlotsModule>& liste, float base) {
    if (liste.count < 1) return base;
    const double sum = liste.SommeControle(true);
    if (sum == 0.0) return base;
    double t = (sum + 1.0) * base;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return static_cast<float>(t);
}

}  // namespace

void CAlgoOrvandi::TraitementBalance(int mode) {
    // One input places one source, two inputs two: when the input count changes,
    // the sources are placed again for the balance where it stands (else a mono
    // input would stay where the stereo placement left source 0).
    if (mode != modeBalance_) {
        modeBalance_ = mode;
        MiseAJourBalance(balance_, mode);
    }
    const float tb = CibleModulee(entree_[kEntreeBalance - kPremiereEntree].liste, balanceBase_);
    const float tw = CibleModulee(entree_[kEntreeWidth - kPremiereEntree].liste, widthBase_);
    // A balance or width that has gone bad starts again from its target, placed at once.
    if (!EtatSain::Sain(balance_)) {
        EtatSain::Recale(&balance_, tb);
        MiseAJourBalance(balance_, mode);
    }
    if (!EtatSain::Sain(width_)) {
        EtatSain::Recale(&width_, tw);
        MiseAJourWidth(width_);
    }
    // The simulator is re-placed every frame while a glide runs and once when it settles.
    const double db = static_cast<double>(tb) - balance_;
    if (std::fabs(db) < 0.01) {
        if (balance_ != tb) MiseAJourBalance(tb, mode);
        balance_ = tb;
    } else {
        balance_ += kF_ * static_cast<float>(db);
        MiseAJourBalance(balance_, mode);
    }
    const double dw = static_cast<double>(tw) - width_;
    if (std::fabs(dw) < 0.01) {
        if (width_ != tw) MiseAJourWidth(tw);
        width_ = tw;
    } else {
        width_ += kF_ * static_cast<float>(dw);
        MiseAJourWidth(width_);
    }
    FlushDenormalFloat(&balance_);
    FlushDenormalFloat(&width_);
}

void CAlgoOrvandi::TraitModulationLevel(bool leger) {
    stEntreeMoteur& e = entree_[kEntreeLevel - kPremiereEntree];
    float* level = e.buffer;
    e.connected = 0;
    if (level == nullptr) return;
    const int L = longueurTrame_;
    if (e.liste.count < 1) {
        etatLevel_ = level[L - 1];
        return;
    }
    e.connected = 1;
    double c = 0.0;
    bool controle = false;
    bool parEchantillon = false;
    for (int j = 0; j < e.liste.count; ++j) {
        const stEntree& cx = e.liste.slot[j];
        if (cx.source == nullptr || cx.source->buffer == nullptr) continue;
        const float* r = cx.source->buffer;
        const bool unipolaire = cx.type == kTypeConnectionUnipolaire;
        if (cx.source->mode == kModeControle) {
            c += unipolaire ? cx.amount * (2.0 * r[0] - 1.0) : static_cast<double>(r[0]) * cx.amount;
            controle = true;
        } else if (!leger && cx.amount != 0.0f) {
            // A per-sample source at amount 0 adds zeros: it is left out.
            for (int i = 0; i < L; ++i) {
                const float v = unipolaire ? cx.amount * (2.0f * r[i] - 1.0f) : r[i] * cx.amount;
                level[i] = parEchantillon ? level[i] + v : v;
            }
            parEchantillon = true;
        }
    }
    if (leger) {
        // Nobody reads the buffer: only the glide's state goes on, the frame's steps at once.
        if (!controle) {
            etatLevel_ = 0.0;
            return;
        }
        double s = departGlisses_ ? c : etatLevel_;
        if (s + k70_ * (c - s) != s) s = c + (s - c) * k70Trame_;
        EtatSain::Recale(&s, c);
        FlushDenormalDouble(&s);
        etatLevel_ = s;
        return;
    }
    if (controle) {
        double s = departGlisses_ ? c : etatLevel_;
        if (s + k70_ * (c - s) == s) {
            // Settled: every step of the smoothing leaves it where it stands.
            for (int i = 0; i < L; ++i) level[i] = static_cast<float>(parEchantillon ? s + level[i] : s);
        } else {
            for (int i = 0; i < L; ++i) {
                s += k70_ * (c - s);
                level[i] = static_cast<float>(parEchantillon ? s + level[i] : s);
            }
        }
        EtatSain::Recale(&s, c);
        FlushDenormalDouble(&s);
        etatLevel_ = s;
    } else {
        etatLevel_ = 0.0;
        // Only per-sample sources: their sum stands in the buffer as it is.
        if (!parEchantillon) {
            for (int i = 0; i < L; ++i) level[i] = 0.0f;
        }
    }
    int nonNul = 0;
    for (int i = 0; i < L; ++i) nonNul |= level[i] != 0.0f ? 1 : 0;
    levelNul_ = nonNul == 0;
}

void CAlgoOrvandi::VariationReglage(float) {}
void CAlgoOrvandi::VariationDrift(int, float) {}
