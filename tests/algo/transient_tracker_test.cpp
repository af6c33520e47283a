// Transient follower: its tables and settings as numbers, one trigger per hit on
// rendered clicks (levels, spacings, a quiet bed) and none on steady tones or noise,
// the gated copy, the impulse envelope, the ports and the bad inputs it survives.
#include "Communs/Synthese/src/TransientTracker.h"
#include "tests/support/refuse_alloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr float kFs = 44100.0f;
constexpr int kTrame = 44;
constexpr double kPi = 3.141592653589793;

double Coef(double ms) { return 1.0 - std::exp(-1.0 / (ms * static_cast<double>(0.001f * kFs))); }

// A deterministic white noise, uniform within +-amplitude.
struct Bruit {
    std::uint32_t x = 12345;
    float operator()(float amplitude) {
        x = x * 1664525u + 1013904223u;
        return amplitude * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    }
};

// A click: a burst decaying in half a millisecond over two, alternating in sign.
void Clic(std::vector<float>& s, long debut, float amplitude) {
    for (int i = 0; i < 88 && debut + i < static_cast<long>(s.size()); ++i) {
        s[debut + i] += amplitude * std::exp(-i / 22.05f) * (i % 2 == 0 ? 1.0f : -1.0f);
    }
}

// The follower as the engine sets it: 44-sample frames, impulse attack 0 ms (held at
// its floor) and release 30 ms, the detector from sensitivity and threshold 0.5.
class Suiveur {
public:
    Suiveur() {
        t.Init(kFs, kTrame);
        t.SetTimeImpulse(0.0f, 30.0f);
        t.CalculParamImpulse(0.5f, 0.5f);
        trigger = t.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger);
    }
    ~Suiveur() { t.Fin(); }
    // The frames in which the trigger output reads 1, the signal given frame by frame
    // and the trigger put back to 0 at every frame's end, as the engine does.
    std::vector<long> Triggers(const std::vector<float>& s) {
        std::vector<long> r;
        for (size_t p = 0; p < s.size(); p += kTrame) {
            const int n = static_cast<int>(std::min<size_t>(kTrame, s.size() - p));
            t.TraitementMonoSampleSize(&s[p], n);
            if (trigger->buffer[0] == 1.0f) r.push_back(static_cast<long>(p / kTrame));
            t.ReInitTrigg();
        }
        return r;
    }

    CTransientTracker t;
    stEchangeAudio* trigger = nullptr;
};

// ---------------------------------------------------------------------------
// Tables and settings

TEST(TransientTracker, TableReadingsAndSettingsAsNumbers) {
    using namespace TablesSuiveur;
    struct Lecture {
        float x;
        const float* table;
        float attendu;
    };
    const Lecture lectures[] = {
        {0.25f, sTableProgReleaseLent, 25.0f},  // 20 + 0.5 x (30 - 20)
        {-0.5f, sTableProgReleaseLent, 3.0f},  {0.0f, sTableProgReleaseLent, 3.0f},
        {1.0f, sTableProgReleaseLent, 210.0f}, {7.0f, sTableProgReleaseLent, 210.0f},
        {0.5f, sTableProgGainXl2, 12.105f},    {0.05f, sTableProgGainNiv2, 35.019f},
        {0.95f, sTableProgThrehold, 1.35f},    {std::numeric_limits<float>::quiet_NaN(), sTableCoeffGainXl, 1.1f},
    };
    for (const Lecture& l : lectures) {
        EXPECT_NEAR(CTransientTracker::ParamVersTable(l.x, l.table, kPoints), l.attendu, 1e-4f) << l.x;
    }

    struct Reglage {
        float detection, seuil;
        double xlDb, niveauDb, releaseLenteMs;
    };
    const Reglage reglages[] = {
        {0.5f, 0.5f, 12.105, -6.012, 51.0},        // gain XL about 4.03, gain level about 0.50
        {0.0f, 1.0f, 5.002 * 1.1, -15.017, 3.0},   // the least sensitive
        {1.0f, 0.0f, 35.1 * 0.85, 40.023, 210.0},  // the slowest
        {0.25f, 0.75f, 10.012 * 0.5 + 9.214 * 0.5, -10.064 * 0.5 - 11.019 * 0.5, 25.0},
    };
    for (const Reglage& r : reglages) {
        CTransientTracker t;
        t.Init(kFs, kTrame);
        EXPECT_EQ(t.ModeDetecteur(), CTransientTracker::kModeRelatif);
        t.CalculParamImpulse(r.detection, r.seuil);
        EXPECT_EQ(t.ModeDetecteur(), CTransientTracker::kModeRatio);
        const double xl = r.xlDb * (r.detection == 0.25f ? 1.05 : 1.0);  // the factor at 0.25: (1.06 + 1.04) / 2
        EXPECT_NEAR(t.GainXL(), std::pow(10.0, xl / 20.0), 2e-4 * t.GainXL()) << r.detection << " " << r.seuil;
        EXPECT_NEAR(t.GainNiveau(), std::pow(10.0, r.niveauDb / 20.0), 2e-4 * t.GainNiveau());
        EXPECT_NEAR(t.CoeffReleaseLente(), Coef(r.releaseLenteMs), 1e-7);
        t.Fin();
    }
    {
        CTransientTracker t;
        t.Init(kFs, kTrame);
        EXPECT_NEAR(t.GainXL(), 1.0f, 0.0f);
        EXPECT_NEAR(t.CoeffNiveau(), 1.0 - std::exp(-44.0 / 441.0), 1e-7);
        EXPECT_NEAR(t.CoeffReleaseImpulsion(), Coef(10.0), 1e-7);
        EXPECT_NEAR(t.CoeffAttaqueImpulsion(), Coef(1.0), 1e-7);
        // The fuller setting keeps the relative mode and its 30 ms slow release.
        t.SetTransientTracker(0.5f, 0.5f, 20.0f, 0.8f);
        EXPECT_EQ(t.ModeDetecteur(), CTransientTracker::kModeRelatif);
        EXPECT_NEAR(t.Seuil(), 0.65f, 1e-6f);
        EXPECT_NEAR(t.GainXL(), std::pow(10.0, 9.2 / 20.0), 1e-5);
        EXPECT_NEAR(t.GainNiveau(), std::pow(10.0, -11.0 / 20.0), 1e-5);
        EXPECT_NEAR(t.CoeffReleaseLente(), Coef(30.0), 1e-7);
        EXPECT_NEAR(t.CoeffReleaseGate(), Coef(20.0), 1e-7);
        // Floors: impulse attack 0.01 ms, impulse and gate release 1 ms.
        t.SetTimeImpulse(-5.0f, 0.2f);
        EXPECT_NEAR(t.CoeffAttaqueImpulsion(), Coef(0.01), 1e-7);
        EXPECT_NEAR(t.CoeffReleaseImpulsion(), Coef(1.0), 1e-7);
        EXPECT_NEAR(t.CoeffReleaseGate(), Coef(1.0), 1e-7);
        t.Fin();
    }
}

// ---------------------------------------------------------------------------
// One trigger per hit

struct CasClics {
    float bed;        // the quiet bed's noise amplitude
    float amplitude;  // the clicks'
    double ecartMs;   // between clicks
};

TEST(TransientTracker, OneTriggerPerClickAtEveryLevelAndSpacing) {
    // Ratio mode at 0.5, 0.5: a click fires once the fast envelope outruns the slow one
    // (the bed's) by gain XL + 0.8 x gain level, about 4.4 times: every click here does,
    // 8 to 400 times above the bed's peaks, the first of them at once, whatever the spacing
    // longer than the held peak's fall below 0.1 (about 230 ms).
    const CasClics cas[] = {
        {0.005f, 0.04f, 250.0}, {0.005f, 0.2f, 250.0}, {0.005f, 1.0f, 250.0}, {0.005f, 1.0f, 400.0},
        {0.005f, 0.2f, 1000.0}, {0.05f, 0.5f, 300.0},  {0.0f, 0.3f, 500.0},  // clicks over silence
    };
    for (const CasClics& c : cas) {
        Suiveur s;
        Bruit b;
        const long ecart = static_cast<long>(c.ecartMs * 44.1);
        std::vector<float> signal(static_cast<size_t>(ecart * 9));
        for (float& x : signal) x = b(c.bed);
        std::vector<long> attendu;
        for (int k = 1; k <= 8; ++k) {
            // Off the frames' grid, a click now and then on a frame's last samples.
            const long debut = k * ecart + (k * 37) % kTrame;
            Clic(signal, debut, c.amplitude);
            attendu.push_back(debut / kTrame);
        }
        // Whatever the bed did at its own start (a beginning from silence is a hit),
        // once settled it gives nothing: only the clicks.
        std::vector<long> vus = s.Triggers(signal);
        std::erase_if(vus, [&](long f) { return f * kTrame < ecart / 2; });
        EXPECT_EQ(vus, attendu) << "bed " << c.bed << " clicks " << c.amplitude << " every " << c.ecartMs << " ms";
    }
}

TEST(TransientTracker, NoTriggerBelowTheThresholdOrBeforeThePeakHasFallen) {
    Suiveur s;
    Bruit b;
    const long ecart = static_cast<long>(0.5 * kFs);
    std::vector<float> signal(static_cast<size_t>(ecart * 6));
    for (float& x : signal) x = b(0.005f);
    // Twice the bed's peaks: below what the detector asks.
    Clic(signal, ecart, 0.01f);
    // A full click, then another 150 ms after it (the held peak still above 0.1): one
    // trigger; a third 400 ms after the first: a trigger again.
    Clic(signal, 2 * ecart, 1.0f);
    Clic(signal, 2 * ecart + static_cast<long>(0.15 * kFs), 1.0f);
    Clic(signal, 2 * ecart + static_cast<long>(0.4 * kFs), 1.0f);
    std::vector<long> vus = s.Triggers(signal);
    std::erase_if(vus, [&](long f) { return f * kTrame < ecart / 2; });
    EXPECT_EQ(vus, (std::vector<long>{2 * ecart / kTrame, (2 * ecart + static_cast<long>(0.4 * kFs)) / kTrame}));
}

TEST(TransientTracker, SteadyTonesAndNoiseTriggerAtMostAtTheirOnset) {
    struct Cas {
        const char* nom;
        float (*signal)(long i, Bruit& b);
    };
    const Cas cas[] = {
        {"sine 440 Hz",
         [](long i, Bruit&) { return 0.5f * static_cast<float>(std::sin(2.0 * kPi * 440.0 * i / kFs)); }},
        {"sine 60 Hz", [](long i, Bruit&) { return 0.8f * static_cast<float>(std::sin(2.0 * kPi * 60.0 * i / kFs)); }},
        {"square 100 Hz", [](long i, Bruit&) { return (i / 220) % 2 == 0 ? 0.3f : -0.3f; }},
        {"white noise", [](long, Bruit& b) { return b(0.3f); }},
        {"quiet noise", [](long, Bruit& b) { return b(0.001f); }},
    };
    for (const Cas& c : cas) {
        Suiveur s;
        Bruit b;
        // 100 ms of silence, then 5 s of the steady signal.
        const long debut = 4410;
        std::vector<float> signal(static_cast<size_t>(debut + 5 * 44100), 0.0f);
        for (long i = debut; i < static_cast<long>(signal.size()); ++i) signal[i] = c.signal(i - debut, b);
        const std::vector<long> vus = s.Triggers(signal);
        ASSERT_LE(vus.size(), 1u) << c.nom;
        if (!vus.empty()) {
            EXPECT_LE(vus[0] * kTrame, debut + 2 * kTrame) << c.nom << ": only at the onset";
        }
    }
}

TEST(TransientTracker, ASingleClickGivesOneTriggerOnlyInItsFrame) {
    Suiveur s;
    std::vector<float> signal(1000 * kTrame, 0.0f);
    Clic(signal, 1000, 1.0f);
    std::vector<float> trigger;
    for (size_t p = 0; p < signal.size(); p += kTrame) {
        s.t.TraitementMonoSampleSize(&signal[p], kTrame);
        trigger.push_back(s.trigger->buffer[0]);
    }
    for (size_t f = 0; f < trigger.size(); ++f) EXPECT_EQ(trigger[f], f == 1000 / kTrame ? 1.0f : 0.0f) << f;
}

// ---------------------------------------------------------------------------
// Gated input, detection and impulse envelope

TEST(TransientTracker, TheGateOpensAtOnceAndClosesWithItsReleaseForBothOfItsOutputs) {
    // The gated copy alone, and with the smoothed detection used as well: one gate.
    std::vector<float> seule;
    for (bool avecDetection : {false, true}) {
        Suiveur s;
        stEchangeAudio* gate = s.t.GetStructureEchangeSortie(CTransientTracker::kSortieGate);
        stEchangeAudio* detection =
            avecDetection ? s.t.GetStructureEchangeSortie(CTransientTracker::kSortieDetection) : nullptr;
        std::vector<float> signal(500 * kTrame, 0.0f);
        for (size_t i = 0; i < signal.size(); ++i) {
            signal[i] = 0.01f * static_cast<float>(std::sin(2.0 * kPi * 1000.0 * static_cast<double>(i) / kFs));
        }
        for (long i = 0; i < 4400; ++i) signal[i] = 0.0f;
        Clic(signal, 8800, 1.0f);
        std::vector<float> g, d;
        for (size_t p = 0; p < signal.size(); p += kTrame) {
            s.t.TraitementMonoSampleSize(&signal[p], kTrame);
            g.insert(g.end(), gate->buffer, gate->buffer + kTrame);
            if (detection != nullptr) d.insert(d.end(), detection->buffer, detection->buffer + kTrame);
        }
        // The click passes whole: the gate is open at its first sample.
        EXPECT_EQ(g[8800], signal[8800]) << avecDetection;
        // 30 ms later the click has gone; the tone passes at what is left of the gate,
        // about e^-1 of it 30 ms after the detection fell to 0.
        double m = 0.0;
        for (long i = 8800 + 1323 + 200; i < 8800 + 1323 + 244; ++i)
            m = std::max(m, std::fabs(static_cast<double>(g[i])));
        EXPECT_GT(m, 0.0005) << avecDetection;
        EXPECT_LT(m, 0.0060) << avecDetection;
        if (avecDetection) {
            // Falling, the detection's smoothed form steps by the release's coefficient.
            long i = 8800 + 600;
            while (d[i] >= d[i - 1] || d[i] == 0.0f) ++i;
            EXPECT_NEAR(d[i + 10] / d[i + 9], 1.0 - Coef(30.0), 1e-5);
        }
        if (!avecDetection) {
            seule = g;
        } else {
            // The same gated copy whether or not the detection is used.
            ASSERT_EQ(g.size(), seule.size());
            for (size_t i = 0; i < g.size(); ++i) ASSERT_EQ(g[i], seule[i]) << i;
        }
    }
}

TEST(TransientTracker, ImpulseEnvelopeRisesAtOnceToItsPeakAndFallsWithItsRelease) {
    Suiveur s;
    stEchangeAudio* impulsion = s.t.GetStructureEchangeSortie(CTransientTracker::kSortieImpulsion);
    std::vector<float> signal(500 * kTrame, 0.0f);
    Clic(signal, 4400, 1.0f);
    std::vector<float> e;
    for (size_t p = 0; p < signal.size(); p += kTrame) {
        s.t.TraitementMonoSampleSize(&signal[p], kTrame);
        e.insert(e.end(), impulsion->buffer, impulsion->buffer + kTrame);
    }
    EXPECT_EQ(e[4399], 0.0f);
    // At 0.01 ms the attack takes nine tenths of the way to 1.2 each sample.
    EXPECT_NEAR(e[4400], 1.2 * Coef(0.01), 1e-5);
    EXPECT_GT(e[4401], 0.99f);
    EXPECT_LE(*std::max_element(e.begin(), e.end()), 1.2f);
    // Once the detection has fallen, e^-1 every 30 ms.
    const long i = 4400 + 441;
    EXPECT_NEAR(e[i + 1323] / e[i], std::exp(-1.0), 2e-3);
}

// ---------------------------------------------------------------------------
// Ports, use and the module-graph entry

TEST(TransientTracker, PortsUseAndIdleBuffers) {
    CTransientTracker t;
    t.Init(kFs, kTrame);
    EXPECT_EQ(t.GetStructureEchangeSortie(0), nullptr);
    EXPECT_EQ(t.GetStructureEchangeSortie(5), nullptr);
    EXPECT_EQ(t.OnOff(), 0);  // an unknown output counts no user
    const int modes[] = {kModeControle, kModeParEchantillon, kModeParEchantillon, kModeParEchantillon};
    stEchangeAudio* r[4];
    for (int o = 1; o <= 4; ++o) {
        r[o - 1] = t.GetStructureEchangeSortie(o);
        ASSERT_NE(r[o - 1], nullptr);
        EXPECT_EQ(r[o - 1]->type, kTypeEchangeAudio);
        EXPECT_EQ(r[o - 1]->mode, modes[o - 1]);
        EXPECT_EQ(t.OnOff(), 1);
    }
    for (int o = 1; o <= 4; ++o) t.LibereStructureEchangeSortie(o);
    t.LibereStructureEchangeSortie(3);  // never below 0
    EXPECT_EQ(t.OnOff(), 0);
    // Nobody listening: a frame leaves every buffer as it is.
    for (auto* s : r) std::fill(s->buffer, s->buffer + kTrame, 7.0f);
    std::vector<float> clic(kTrame, 0.0f);
    clic[3] = 1.0f;
    t.TraitementMonoSampleSize(clic.data(), kTrame);
    for (auto* s : r) EXPECT_EQ(s->buffer[kTrame - 1], 7.0f);
    // One input, one counted connection: the second answers full.
    float v[kTrame] = {};
    stEchangeAudio src{kTypeEchangeAudio, kModeParEchantillon, v, 0, 1.0f, 1.0f};
    EXPECT_EQ(t.ConnectionEntree(1, &src, 5, 1, 0), 0);
    EXPECT_EQ(t.ConnectionEntree(0, &src, 5, 1, 0), 0);
    EXPECT_EQ(t.ConnectionEntree(0, &src, 6, 1, 0), 1);
    t.Fin();
    EXPECT_EQ(r[0]->buffer, nullptr);
}

TEST(TransientTracker, ModuleGraphEntryGlidesItsAmountAndClearsOnceWhenStopped) {
    CTransientTracker t;
    t.Init(kFs, kTrame);
    t.CalculParamImpulse(0.5f, 0.5f);
    stEchangeAudio* trigger = t.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger);
    stEchangeAudio* gate = t.GetStructureEchangeSortie(CTransientTracker::kSortieGate);
    float v[kTrame] = {};
    stEchangeAudio src{kTypeEchangeAudio, kModeParEchantillon, v, 0, 1.0f, 1.0f};
    t.ConnectionEntree(0, &src, 5, 1, 0);
    t.AmountConnectionEntree(5, 0, 0, 1.0f);
    t.Actif(1);
    int triggers = 0;
    for (int f = 0; f < 2000; ++f) {
        std::fill(std::begin(v), std::end(v), 0.002f);
        if (f % 400 == 399) v[10] = 1.0f;
        t.Traitement();
        triggers += trigger->buffer[0] == 1.0f ? 1 : 0;
        t.ReInitTrigg();
    }
    // The amount glides from 0 (a step of the first frame is a hit), then each click fires.
    EXPECT_GE(triggers, 5);
    EXPECT_LE(triggers, 6);
    // Switched off: the outputs are cleared once, then left alone.
    t.Actif(0);
    std::fill(gate->buffer, gate->buffer + kTrame, 7.0f);
    t.Traitement();
    EXPECT_EQ(gate->buffer[5], 0.0f);
    gate->buffer[5] = 7.0f;
    t.Traitement();
    EXPECT_EQ(gate->buffer[5], 7.0f);
    t.Fin();
}

// ---------------------------------------------------------------------------
// What it survives

TEST(TransientTracker, BadLengthsSamplesAndRatesLeaveItWorking) {
    Suiveur s;
    // Longer than a frame: one frame's worth is read, nothing past it; no input: silence.
    std::vector<float> frame(kTrame, 0.0f);
    s.t.TraitementMonoSampleSize(frame.data(), 100000);
    s.t.TraitementMonoSampleSize(nullptr, kTrame);
    s.t.TraitementMonoSampleSize(frame.data(), -4);
    // A rate not above 0, or not a number, leaves the coefficients as they are.
    const float avant = s.t.CoeffReleaseLente();
    s.t.ChgtFreq(0.0f);
    s.t.ChgtFreq(-44100.0f);
    s.t.ChgtFreq(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.t.CoeffReleaseLente(), avant);
    // A negative time is an instant follower, never a negative step.
    s.t.SetCoeffMesure(5.0f, 0.0f, -51.0f, 3.0f);
    EXPECT_EQ(s.t.CoeffReleaseLente(), 1.0f);
    s.t.SetCoeffMesure(5.0f, 0.0f, 51.0f, 3.0f);
    // Samples no follower may hold (NaN, endless) count as silence: the clicks after
    // them fire as ever.
    std::vector<float> signal(4 * 22050, 0.002f);
    signal[100] = std::numeric_limits<float>::quiet_NaN();
    signal[200] = std::numeric_limits<float>::infinity();
    signal[300] = -std::numeric_limits<float>::infinity();
    Clic(signal, 22050, 1.0f);
    Clic(signal, 3 * 22050, 1.0f);
    std::vector<long> vus = s.Triggers(signal);
    std::erase_if(vus, [](long f) { return f * kTrame < 11025; });
    EXPECT_EQ(vus, (std::vector<long>{22050 / kTrame, 3 * 22050 / kTrame}));
    // Short of frame length, or never initialised: silent and safe.
    CTransientTracker vide;
    vide.Init(kFs, 0);
    EXPECT_EQ(vide.GetStructureEchangeSortie(1), nullptr);
    vide.TraitementMonoSampleSize(frame.data(), kTrame);
    vide.Traitement();
    vide.ReInitTrigg();
    vide.Fin();
    CTransientTracker jamais;
    jamais.TraitementBuffer(frame.data(), nullptr);
    EXPECT_EQ(jamais.GetStructureEchangeSortie(1), nullptr);
}

TEST(TransientTracker, ShortOfMemoryItIsSilentAndANewInitRecovers) {
    // Its eight buffers: four outputs, three work buffers, the silent one.
    std::vector<float> frame(kTrame, 0.5f);
    for (int k = 0; k < 8; ++k) {
        CTransientTracker t;
        refuse_alloc::refuse(k);
        t.Init(kFs, kTrame);
        refuse_alloc::refuse(-1);
        EXPECT_EQ(t.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger), nullptr) << k;
        EXPECT_EQ(t.OnOff(), 0);
        t.TraitementMonoSampleSize(frame.data(), kTrame);
        t.Traitement();
        t.ReInitTrigg();
        t.Init(kFs, kTrame);
        t.CalculParamImpulse(0.5f, 0.5f);
        stEchangeAudio* trigger = t.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger);
        ASSERT_NE(trigger, nullptr) << k;
        t.TraitementMonoSampleSize(frame.data(), kTrame);
        EXPECT_EQ(trigger->buffer[0], 1.0f) << k;  // a start from silence is a hit
        t.Fin();
    }
}

TEST(TransientTracker, InstancesAreCounted) {
    const long avant = CTransientTracker::NombreInstances();
    {
        CTransientTracker a, b;
        EXPECT_EQ(CTransientTracker::NombreInstances(), avant + 2);
    }
    EXPECT_EQ(CTransientTracker::NombreInstances(), avant);
}


// The per-sample outputs (detection, gate, impulse) of two followers, taken into use.
void SortiesParEchantillon(Suiveur& a, Suiveur& c, const float* (&b)[2][3]) {
    const int sorties[] = {CTransientTracker::kSortieDetection, CTransientTracker::kSortieGate,
                           CTransientTracker::kSortieImpulsion};
    for (int k = 0; k < 3; ++k) {
        b[0][k] = a.t.GetStructureEchangeSortie(sorties[k])->buffer;
        b[1][k] = c.t.GetStructureEchangeSortie(sorties[k])->buffer;
    }
}

// Long after a click, silence leaves every output at exact zeros, and the next click
// sounds in all of them as it does through a fresh follower: the follower at rest holds
// nothing of what came before.
TEST(TransientTracker, AtRestOnSilenceItsOutputsAreZerosAndTheNextClickAsFresh) {
    Suiveur repose, neuf;
    const float* b[2][3];
    SortiesParEchantillon(repose, neuf, b);
    std::vector<float> avant(20 * static_cast<long>(kFs) / kTrame * kTrame);
    Clic(avant, 1000, 0.8f);
    // The last frames of the silence (both signs of zero), then a click from exact zeros.
    for (size_t i = avant.size() - 10 * kTrame; i < avant.size(); i += 2) avant[i] = -0.0f;
    for (size_t p = 0; p + kTrame <= avant.size(); p += kTrame) {
        repose.t.TraitementMonoSampleSize(&avant[p], kTrame);
        repose.t.ReInitTrigg();
    }
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < kTrame; ++i) ASSERT_EQ(b[0][k][i], 0.0f) << k;
    }
    std::vector<float> clic(40 * kTrame);
    Clic(clic, 5, 0.6f);
    long triggers = 0;
    for (size_t p = 0; p < clic.size(); p += kTrame) {
        for (Suiveur* s : {&repose, &neuf}) s->t.TraitementMonoSampleSize(&clic[p], kTrame);
        ASSERT_EQ(repose.trigger->buffer[0], neuf.trigger->buffer[0]) << p;
        triggers += neuf.trigger->buffer[0] == 1.0f ? 1 : 0;
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < kTrame; ++i) ASSERT_EQ(b[0][k][i], b[1][k][i]) << k << " " << p + i;
        }
        for (Suiveur* s : {&repose, &neuf}) s->t.ReInitTrigg();
    }
    EXPECT_EQ(triggers, 1);
}

// At rest on zeros its outputs hold zeros of the sign a whole frame gives them, from the
// level and the input: a level turned below 0 makes them -0, a -0 input makes the gate's
// -0, and both back again make them +0.
TEST(TransientTracker, AtRestItsZerosTakeTheSignsOfTheLevelAndOfTheInput) {
    Suiveur s;
    const int sorties[] = {CTransientTracker::kSortieDetection, CTransientTracker::kSortieGate,
                           CTransientTracker::kSortieImpulsion};
    const float* b[3];
    for (int k = 0; k < 3; ++k) b[k] = s.t.GetStructureEchangeSortie(sorties[k])->buffer;
    const auto rend = [&](float zero, int trames) {
        const std::vector<float> x(kTrame, zero);
        for (int f = 0; f < trames; ++f) {
            s.t.TraitementMonoSampleSize(x.data(), kTrame);
            s.t.ReInitTrigg();
        }
    };
    // Each output's sign bits over the frame: the detection, the gate, the impulse.
    const auto signes = [&](bool detection, bool gate, bool impulsion) {
        const bool attendus[3] = {detection, gate, impulsion};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < kTrame; ++i) {
                ASSERT_EQ(b[k][i], 0.0f) << k << " " << i;
                ASSERT_EQ(std::signbit(b[k][i]), attendus[k]) << k << " " << i;
            }
        }
    };
    rend(0.0f, 2000);
    signes(false, false, false);
    s.t.SetTransientTracker(0.5f, 0.5f, 10.0f, -0.5f);
    rend(0.0f, 1000);
    signes(true, true, true);
    s.t.SetTransientTracker(0.5f, 0.5f, 10.0f, 0.5f);
    rend(0.0f, 1000);
    signes(false, false, false);
    rend(-0.0f, 3);
    signes(false, true, false);
    rend(0.0f, 3);
    signes(false, false, false);
}

// Told that a frame's samples are all +0 (as the engine knows it from its look over the
// input), the follower gives every output as it does looking at them itself: through a
// click, its silence, -0 frames among the +0 ones, a short frame and the next click.
TEST(TransientTracker, FramesToldAllPlusZeroGiveWhatItsOwnLookGives) {
    // Three seconds: two clicks, and some -0 in the silence between them.
    std::vector<float> s(3 * static_cast<long>(kFs) / kTrame * kTrame);
    for (const long debut : {1000L, static_cast<long>(s.size()) - 20 * kTrame}) Clic(s, debut, 0.8f);
    for (size_t i = s.size() - 40 * kTrame; i < s.size() - 38 * kTrame; i += 3) s[i] = -0.0f;
    Suiveur dit, vu;
    const float* b[2][3];
    SortiesParEchantillon(dit, vu, b);
    for (size_t p = 0; p < s.size();) {
        // A short frame now and then, as the last part of a host's block.
        const int n = static_cast<int>(std::min<size_t>(p % (7 * kTrame) == 0 ? 13 : kTrame, s.size() - p));
        bool zeros = true;
        for (int i = 0; i < n; ++i) zeros = zeros && !std::signbit(s[p + i]) && s[p + i] == 0.0f;
        dit.t.TraitementMonoSampleSize(&s[p], n, zeros);
        vu.t.TraitementMonoSampleSize(&s[p], n);
        ASSERT_EQ(dit.trigger->buffer[0], vu.trigger->buffer[0]) << p;
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(b[0][k][i]), std::bit_cast<std::uint32_t>(b[1][k][i]))
                    << k << " " << p + i;
            }
        }
        for (Suiveur* x : {&dit, &vu}) x->t.ReInitTrigg();
        p += static_cast<size_t>(n);
    }
}

}  // namespace
