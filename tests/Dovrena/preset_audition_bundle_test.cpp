// Dovrena's factory presets auditioned through the bundle, as a host plays them (the
// audition is audition.h's): a new instance loaded through the VST entry, given the state
// a host saves with the preset loaded (made by the preset manager from the build's
// factory folder), switched on, and played through processReplacing in 512-sample blocks
// while the host's time record tells the tempo and the transport, which runs from beat 0
// after two seconds stopped. Freeze is switched on as a host parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/Dovrena/audition.h"
#include "tests/Dovrena/etat_preset.h"
#include "tests/support/carte_mesures.h"
#include "tests/support/filtre_rose.h"
#include "tests/support/pas_sinus.h"
#include "tests/support/test_host.h"

namespace {

using namespace dovrena_audition;
using namespace quarvin_test;

class Greffon : public Joueur {
public:
    // Preset `numero` at `bpm`, the host telling its bars in `metre`; `retouche` changes
    // the state before the instance takes it.
    using Retouche = std::function<void(dovrena::ZoneChunk_1_0&)>;
    // `taux`: the host's sample rate.
    Greffon(int numero, double bpm, Signature metre = {4, 4}, const Retouche& retouche = {}, float taux = kTaux)
        : bpm_(bpm), taux_(taux), carte_(Metre{metre.num, metre.den}) {
        setEnvironment("audio", preferences_.path(), builtSupportFolder());
        hostLog().reset();
        fx_ = std::make_unique<HostedInstance>(bundleMain(DOVRENA_BUNDLE), kBloc);
        vst2::AEffect* e = fx_->get();
        if (e && taux != kTaux) {
            // Another rate, set as hosts do: switched off, the rate, on again.
            fx_->call(vst2::effMainsChanged, 0, 0);
            fx_->call(vst2::effSetSampleRate, 0, 0, nullptr, taux);
            fx_->call(vst2::effMainsChanged, 0, 1);
        }
        std::vector<unsigned char> etat = dovrena_test::EtatDuPreset(numero);
        if (!e || etat.empty()) {
            ADD_FAILURE() << "instance " << (e != nullptr) << ", state of preset " << numero << ": " << etat.size()
                          << " bytes from " << builtSupportFolder();
            return;
        }
        if (retouche) {
            dovrena::ZoneChunk_1_0 chunk;
            std::memcpy(&chunk, etat.data(), sizeof chunk);
            retouche(chunk);
            std::memcpy(etat.data(), &chunk, sizeof chunk);
        }
        // (1: the state taken.)
        charge_ = fx_->call(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(etat.size()), etat.data()) == 0;
        // The name as the restored state holds it: zone A's preset information.
        void* donnees = nullptr;
        const vst2::VstIntPtr taille = fx_->call(vst2::effGetChunk, 0, 0, &donnees);
        constexpr std::size_t kNomZoneA = 4 + 2980;
        if (donnees && taille > static_cast<vst2::VstIntPtr>(kNomZoneA + 64)) {
            const char* nom = static_cast<const char*>(donnees) + kNomZoneA;
            nom_.assign(nom, strnlen(nom, 64));
        }
        // Two seconds stopped, then the host plays from beat 0.
        const std::vector<float> zero(static_cast<size_t>(2 * taux), 0.0f);
        Joue(zero, zero);
        joue_ = true;
    }
    bool Charge() override { return charge_; }
    std::string Nom() override { return nom_; }
    double SamplesParTemps() const override { return 60.0 * taux_ / bpm_; }
    // From the next block on, the host plays at `bpm`, its position in beats going on from
    // where it stands.
    void Tempo(double bpm) {
        ppqDepart_ += static_cast<double>(position_ - positionDepart_) / SamplesParTemps();
        positionDepart_ = position_;
        bpm_ = bpm;
    }
    // The host's position in beats at the next block.
    double Ppq() const { return ppqDepart_ + static_cast<double>(position_ - positionDepart_) / SamplesParTemps(); }
    Sortie Rend(const std::vector<float>& l, const std::vector<float>& r) override { return Joue(l, r); }
    void Gel() override { Gel(true); }
    // "Manual Stop" and "Manual Start", as the host's parameters.
    void Stop() { fx_->get()->setParameter(fx_->get(), dovrena::dovrenaidx::kStopManuel, 1.0f); }
    void Start() { fx_->get()->setParameter(fx_->get(), dovrena::dovrenaidx::kStartManuel, 1.0f); }
    // From the next block on, the host tells its position rounded to `parTemps` ticks a beat
    // (as Ardour's 1/1920 beat), or exactly (0).
    void Tics(int parTemps) { tics_ = parTemps; }
    void Gel(bool on) { fx_->get()->setParameter(fx_->get(), dovrena::dovrenaidx::DELAY_FREEZE_LEFT, on ? 1.0f : 0.0f); }
    void Melange(float melange) override { fx_->get()->setParameter(fx_->get(), dovrena::dovrenaidx::DRY_WET_LEVEL, melange); }
    // From the song's start on, its bars are `carte`'s, and with `barres` the host tells
    // where each began.
    void Chanson(const CarteMesures& carte, bool barres) {
        carte_ = carte;
        barres_ = barres;
    }
    // The host's transport moved to beat `ppq` (a locate) before its next block.
    void Saute(double ppq) {
        position_ = std::lround(ppq * SamplesParTemps());
        positionDepart_ = position_;
        ppqDepart_ = ppq;
    }

private:
    Sortie Joue(const std::vector<float>& l, const std::vector<float>& r) {
        vst2::AEffect* e = fx_->get();
        const long n = static_cast<long>(l.size());
        Sortie s{std::vector<float>(n), std::vector<float>(n)};
        if (!e) return s;
        std::vector<float> inL(l), inR(r);
        vst2::VstTimeInfo& t = hostLog().time;
        for (long debut = 0; debut < n; debut += kBloc) {
            const int m = static_cast<int>(std::min<long>(kBloc, n - debut));
            t.tempo = bpm_;
            t.sampleRate = taux_;
            t.samplePos = static_cast<double>(position_);
            t.ppqPos = tics_ > 0 ? std::round(Ppq() * tics_) / tics_ : Ppq();
            carte_.Decrit(t, barres_);
            if (joue_) {
                t.flags |= vst2::kVstTransportPlaying;
            } else {
                t.flags &= ~vst2::kVstTransportPlaying;
            }
            float* ins[2] = {inL.data() + debut, inR.data() + debut};
            float* outs[2] = {s.l.data() + debut, s.r.data() + debut};
            e->processReplacing(e, ins, outs, m);
            if (joue_) position_ += m;
        }
        return s;
    }

    double bpm_;
    float taux_;
    CarteMesures carte_;
    bool barres_ = false;
    TempFolder preferences_;
    std::unique_ptr<HostedInstance> fx_;
    std::string nom_;
    bool charge_ = false;
    bool joue_ = false;
    int tics_ = 0;
    long position_ = 0;
    // Where the tempo last changed: in samples and in beats.
    long positionDepart_ = 0;
    double ppqDepart_ = 0.0;
};

class AuditionBundle : public ::testing::TestWithParam<int> {};

TEST_P(AuditionBundle, EveryTempoDoesWhatTheDesignSays) {
    Auditionne(GetParam(), [](int numero, double bpm) { return std::make_unique<Greffon>(numero, bpm); });
}

TEST_P(AuditionBundle, OtherMetresFollowTheHostsBar) {
    AuditionneMetres(GetParam(), [](int numero, double bpm, Signature metre) {
        return std::make_unique<Greffon>(numero, bpm, metre);
    });
}

INSTANTIATE_TEST_SUITE_P(Presets, AuditionBundle, ::testing::Range(0, kNombreDesigns),
                         [](const ::testing::TestParamInfo<int>& i) { return "Preset" + std::to_string(i.param); });

constexpr int kOffbeat = 12;

// Offbeat Echoes with its mask cut down to one window, open from half a bar to three
// quarters of it (or from `debut` to `fin` of its `mesures` bars), the gate at its quickest
// and a single echo a beat later; with the mask on, or off; its manual start and stop
// quantised as `quantisation` says (0 "Free", 1 "Next Bar", 2 "Next 1/2 Bar").
Greffon::Retouche Fenetre(bool masque, float debut = 0.5f, float fin = 0.75f, int mesures = 1,
                          float quantisation = 0.0f) {
    namespace mz = dovrena::motzone;
    return [masque, debut, fin, mesures, quantisation](dovrena::ZoneChunk_1_0& c) {
        for (dovrena::ParamProgramme_1_0* zone : {&c.zoneA, &c.zoneB}) {
            const dovrena::MotsZone z(*zone);
            for (int canal = 0; canal < 2; ++canal) {
                for (int j = 0; j < 16; ++j) {
                    z[mz::Channel(canal, mz::Locator(0, j, 0))] = j == 0 ? debut : 0.0f;
                    z[mz::Channel(canal, mz::Locator(0, j, 1))] = j == 0 ? fin : 0.0f;
                    z[mz::Channel(canal, mz::Locator(0, j, 2))] = j == 0 ? 1.0f : 0.0f;
                }
                z[mz::Channel(canal, mz::FEEDBACK1)] = 0.0f;
            }
            z[mz::CHOIX_MESURE] = mesures > 1 ? 0.25f * static_cast<float>(mesures) - 0.125f : 0.0f;
            z[mz::ATTACK_MASK] = 0.0f;
            z[mz::RELEASE_MASK] = 0.0f;
            z[mz::DISABLE_VELMAR] = masque ? 0.0f : 1.0f;
            z[mz::QUANTIZE_START_STOP] = quantisation;
        }
    };
}

// A sine at 440 Hz, a quarter of full scale.
std::vector<float> Sinus(long n) {
    std::vector<float> x(n);
    for (long i = 0; i < n; ++i) x[i] = static_cast<float>(0.25 * std::sin(2.0 * kPi * 440.0 * i / kTaux));
    return x;
}

// Where, in each of `barres` bars of `mesure` samples from sample `debut` on (beats of
// `spb` samples), what Fenetre's gate keeps out of the line begins, its render g against
// o with the mask off: one beat after its window closes, at three quarters of the bar.
// Each bar's is checked against that, within 20 samples, and nothing differs before it
// from the middle of the window on (a beat on).
std::vector<long> Fermetures(const Sortie& g, const Sortie& o, long debut, long mesure, int barres, double spb) {
    const long n = static_cast<long>(g.l.size());
    std::vector<double> ecart(n);
    double crete = 0.0;
    for (long i = 0; i < n; ++i) {
        ecart[i] = std::fabs(g.l[i] - o.l[i]) + std::fabs(g.r[i] - o.r[i]);
        crete = std::max(crete, double(std::fabs(o.l[i]) + std::fabs(o.r[i])));
    }
    EXPECT_GT(crete, 0.1);
    std::vector<long> fermetures;
    for (int k = 0; k < barres; ++k) {
        const long fin = debut + k * mesure + 3 * mesure / 4 + std::lround(spb) + kLatence;
        long i = debut + k * mesure + 5 * mesure / 8 + std::lround(spb) + kLatence;
        double avant = 0.0;
        for (long j = i; j < fin - 20; ++j) avant = std::max(avant, ecart[j]);
        EXPECT_LE(avant, 1e-5 * crete) << "bar " << k;
        while (i < n && ecart[i] <= 1e-5 * crete) ++i;
        EXPECT_NEAR(double(i), double(fin), 20.0) << "bar " << k;
        fermetures.push_back(i);
    }
    return fermetures;
}

// The host's bars in every metre, to the sample. Offbeat Echoes with its mask cut down to
// one window, open from half a bar to three quarters of it, the gate at its quickest and a
// single echo a beat later, is played over a sine against the same with its mask off: what
// the gate keeps out of the line begins one beat after each window closes. Each of those
// edges comes one host bar after the one before, to the sample, for sixteen bars: a mask
// that counted its bar otherwise would slide against the host's.
TEST(MesuresBundle, AOneBarMaskRepeatsOncePerHostBarInEveryMetre) {
    const int barres = 16;
    for (const Signature m : {Signature{4, 4}, Signature{3, 4}, Signature{2, 2}, Signature{5, 8}, Signature{6, 8},
                              Signature{7, 8}, Signature{12, 16}}) {
        SCOPED_TRACE(std::to_string(m.num) + "/" + std::to_string(m.den));
        Greffon porte(kOffbeat, 120.0, m, Fenetre(true));
        Greffon ouvert(kOffbeat, 120.0, m, Fenetre(false));
        ASSERT_TRUE(porte.Charge() && ouvert.Charge());
        const double spb = porte.SamplesParTemps();
        const long mesure = std::lround(4.0 * m.num / m.den * spb);  // the host's bar, in samples
        const std::vector<float> sinus = Sinus((barres + 2) * mesure);
        const std::vector<long> fermetures =
            Fermetures(porte.Rend(sinus, sinus), ouvert.Rend(sinus, sinus), 0, mesure, barres, spb);
        for (int k = 1; k < barres; ++k) EXPECT_EQ(fermetures[k] - fermetures[0], k * mesure) << "bar " << k;
    }
}

// The host's bars through a change of metre (one 3/4 bar in 4/4, 4/4 then 7/8, 4/4 then
// 5/8), to the sample, when the host tells where each bar began: Fenetre's edge in each
// of the eight bars after the last change comes at its place in that bar, within 20
// samples, each one host bar after the one before. And a window over each bar's first
// quarter, from the first bar of a new metre on, lets the whole of it into the line (as
// with the mask off, past its ramps' first and last 2 ms): the new bar's first samples
// are gated as the rest of it.
TEST(MesuresBundle, EachBarAfterAMetreChangeStartsOnTheHostsBarLine) {
    const int barres = 8;
    for (const Chanson& s : kChansons) {
        SCOPED_TRACE(s.nom);
        Greffon porte(kOffbeat, 120.0, {4, 4}, Fenetre(true));
        Greffon tete(kOffbeat, 120.0, {4, 4}, Fenetre(true, 0.0f, 0.25f));
        Greffon ouvert(kOffbeat, 120.0, {4, 4}, Fenetre(false));
        ASSERT_TRUE(porte.Charge() && tete.Charge() && ouvert.Charge());
        for (Greffon* g : {&porte, &tete, &ouvert}) g->Chanson(s.carte, true);
        const double spb = porte.SamplesParTemps();
        const long mesure = std::lround(s.metre.noires() * spb);
        const long debut = std::lround(s.ligne * spb);
        const std::vector<float> sinus = Sinus(debut + (barres + 2) * mesure);
        const Sortie o = ouvert.Rend(sinus, sinus);
        const std::vector<long> fermetures = Fermetures(porte.Rend(sinus, sinus), o, debut, mesure, barres, spb);
        for (int k = 1; k < barres; ++k) EXPECT_EQ(fermetures[k] - fermetures[0], k * mesure) << "bar " << k;
        const Sortie t = tete.Rend(sinus, sinus);
        const long marge = kTaux / 500;
        for (double ligne = 8.0; ligne < s.ligne + barres * s.metre.noires();
             ligne += s.carte.A(ligne).metre.noires()) {
            const long a = std::lround((ligne + 1.0) * spb) + kLatence + marge;
            const long b = std::lround((ligne + 1.0 + s.carte.A(ligne).metre.noires() / 4.0) * spb) + kLatence - marge;
            double ecart = 0.0;
            for (long i = a; i < b; ++i)
                ecart = std::max({ecart, double(std::fabs(t.l[i] - o.l[i])), double(std::fabs(t.r[i] - o.r[i]))});
            EXPECT_LE(ecart, 0.01) << "the window of the bar at " << ligne << " beats";
        }
    }
}

// What plays at a host position the instance has played before does not depend on where
// the host started, with a mask of two or three bars too: Offbeat Echoes cut down to one
// window in the first of its bars, over a sine that starts at the locate, in a song of two
// 4/4 bars, a 7/8 bar and 3/4 bars on at 120 BPM, played from the song's start, and by an
// instance that played it through before from a locate back into its second 3/4 bar: from
// the second bar line after the locate on, the same sound (what they differ by far below
// what they play), while the gate keeps part of it out of the line.
TEST(MesuresBundle, AMaskOfSeveralBarsPlaysTheSameFromALocate) {
    const CarteMesures carte = CarteMesures().Puis(8, {7, 8}).Puis(11.5, {3, 4});
    constexpr double kLocate = 15.5;  // beats: in the second 3/4 bar, past both changes
    constexpr double kMesure = 20.5;  // the second bar line after it
    constexpr double kFin = 29.5;     // three 3/4 bars on
    for (const int mesures : {2, 3}) {
        SCOPED_TRACE(std::to_string(mesures) + " bars");
        const float fin = 0.375f / static_cast<float>(mesures);
        Greffon tout(kOffbeat, 120.0, {4, 4}, Fenetre(true, 0.0f, fin, mesures));
        Greffon saut(kOffbeat, 120.0, {4, 4}, Fenetre(true, 0.0f, fin, mesures));
        ASSERT_TRUE(tout.Charge() && saut.Charge());
        tout.Chanson(carte, true);
        saut.Chanson(carte, true);
        const double spb = tout.SamplesParTemps();
        const long depuis = std::lround(kLocate * spb);
        const long n = std::lround(kFin * spb);
        const std::vector<float> sinus = Sinus(n - depuis);
        std::vector<float> chanson(static_cast<size_t>(depuis), 0.0f);
        chanson.insert(chanson.end(), sinus.begin(), sinus.end());
        const Sortie a = tout.Rend(chanson, chanson);
        const std::vector<float> silence(static_cast<size_t>(n), 0.0f);
        saut.Rend(silence, silence);
        saut.Saute(kLocate);
        const Sortie b = saut.Rend(sinus, sinus);
        Greffon ouvert(kOffbeat, 120.0, {4, 4}, Fenetre(false, 0.0f, fin, mesures));
        ASSERT_TRUE(ouvert.Charge());
        ouvert.Chanson(carte, true);
        const Sortie o = ouvert.Rend(chanson, chanson);
        double ecart = 0.0, son = 0.0, crete = 0.0, gate = 0.0;
        for (long i = std::lround((kMesure - kLocate) * spb); i < n - depuis; ++i) {
            const long j = depuis + i;
            for (const auto& [x, y] : {std::pair{a.l[j], b.l[i]}, {a.r[j], b.r[i]}}) {
                ecart += (double{x} - y) * (double{x} - y);
                son += double{x} * x;
            }
            crete = std::max(crete, double(std::fabs(a.l[j])));
            gate = std::max(gate, double(std::fabs(a.l[j] - o.l[j])));
        }
        EXPECT_GT(crete, 0.1);
        EXPECT_GT(gate, 0.1 * crete) << "the gate keeps nothing out";
        // (The gate's edges may fall a frame apart in the two: far under this.)
        EXPECT_LT(Db(std::sqrt(ecart / son)), -40.0) << "the locate's render against the song's";
    }
}

// Where the window of a mask of `mesures` bars over the first 3/8 of its first bar let
// the sine into the line, in each bar of `barres` from bar `de` on that the renders hold (g
// gated, o with the mask off, from beat `depuis` on; beats of `spb` samples): its echo, a
// beat later, as loud as with the mask off (within 0.01, past the ramps' first and last 2
// ms), or missing (far from it). Each bar is checked against its number: `numero(k)` for
// the song's bar k, the window open in bars whose number is a whole number of masks.
template <class Numero>
void Tours(const Sortie& g, const Sortie& o, const std::vector<CarteMesures::Barre>& barres, int de, double depuis,
           double spb, int mesures, const Numero& numero) {
    const long marge = kTaux / 500;
    for (int k = de; k < static_cast<int>(barres.size()); ++k) {
        const double b = barres[k].metre.noires();
        const long a = std::lround((barres[k].debut - depuis + 1.0) * spb) + kLatence + marge;
        const long z = std::lround((barres[k].debut - depuis + 1.0 + 0.375 * b) * spb) + kLatence - marge;
        if (z > static_cast<long>(g.l.size())) break;
        double ecart = 0.0, echo = 0.0;
        for (long i = a; i < z; ++i) {
            ecart = std::max({ecart, double(std::fabs(g.l[i] - o.l[i])), double(std::fabs(g.r[i] - o.r[i]))});
            echo = std::max(echo, double(std::fabs(o.l[i])));
        }
        const bool ouvert = numero(k) % mesures == 0;
        if (ouvert) {
            EXPECT_LE(ecart, 0.01) << "bar " << k << " (" << numero(k) << "), " << NomMetre(barres[k].metre)
                                   << ": its window shut";
        } else {
            EXPECT_GT(ecart, 0.25 * echo)
                << "bar " << k << " (" << numero(k) << "), " << NomMetre(barres[k].metre) << ": a window open";
        }
    }
}

// A mask of two or three bars keeps its turn through every change of metre, as the host
// plays the bars: Offbeat Echoes cut down to one window over the first 3/8 of the first of
// its bars lets a sine into the line in the song's first bar and in every second or third
// bar after it, whatever their metres (4/4, 7/8, 3/4, 5/8; 3/4, 4/4; 5/8, 3/4 at 120 BPM,
// the host telling where each bar began), when the host plays the song from its start, and
// when an instance that played it before comes back to its last metre by a locate. A new
// instance's locate there numbers the bars from the line's place alone, the nearest whole
// number of bars of the new metre from the song's start: its windows follow that number.
TEST(MesuresBundle, AMaskOfSeveralBarsKeepsItsTurnThroughEveryMetreChange) {
    for (const int mesures : {2, 3}) {
        const float fin = 0.375f / static_cast<float>(mesures);
        for (const ChansonChangeante& chanson : kChangements) {
            SCOPED_TRACE(std::to_string(mesures) + " bars, " + chanson.nom);
            const std::vector<CarteMesures::Barre> barres = Barres(chanson.carte, chanson.fin);
            Greffon porte(kOffbeat, 120.0, {4, 4}, Fenetre(true, 0.0f, fin, mesures));
            Greffon ouvert(kOffbeat, 120.0, {4, 4}, Fenetre(false, 0.0f, fin, mesures));
            ASSERT_TRUE(porte.Charge() && ouvert.Charge());
            porte.Chanson(chanson.carte, true);
            ouvert.Chanson(chanson.carte, true);
            const double spb = porte.SamplesParTemps();
            const long n = std::lround(chanson.fin * spb);
            const std::vector<float> sinus = Sinus(n);
            const Sortie o = ouvert.Rend(sinus, sinus);
            Tours(porte.Rend(sinus, sinus), o, barres, 0, 0.0, spb, mesures, [](int k) { return k; });

            // Back to the last metre's first bar by a locate, by the instance that played the
            // song, and by a new one.
            const int k = static_cast<int>(barres.size()) - 4;
            const double ligne = barres[k].debut;
            const long depuis = std::lround(ligne * spb);
            const std::vector<float> suite(sinus.begin() + depuis, sinus.end());
            Greffon neuf(kOffbeat, 120.0, {4, 4}, Fenetre(true, 0.0f, fin, mesures));
            Greffon ouvertSaut(kOffbeat, 120.0, {4, 4}, Fenetre(false, 0.0f, fin, mesures));
            ASSERT_TRUE(neuf.Charge() && ouvertSaut.Charge());
            for (Greffon* g : {&porte, &neuf, &ouvertSaut}) {
                g->Chanson(chanson.carte, true);
                g->Saute(ligne);
            }
            const Sortie os = ouvertSaut.Rend(suite, suite);
            {
                SCOPED_TRACE("a locate into a part played");
                Tours(porte.Rend(suite, suite), os, barres, k, ligne, spb, mesures, [](int j) { return j; });
            }
            SCOPED_TRACE("a new instance's locate");
            const int place = static_cast<int>(std::floor(ligne / barres[k].metre.noires() + 0.5));
            Tours(neuf.Rend(suite, suite), os, barres, k, ligne, spb, mesures, [&](int j) { return place + j - k; });
        }
    }
}

// A quantised stop acts on the first bar line the host gives after it is asked for, at
// every change of metre: Offbeat Echoes cut down to one window, from half its bar to three
// quarters, "Next Bar" or "Next 1/2 Bar", a stop asked for at 0.3 or 0.7 of the bar before
// the change (the second half only for "Next 1/2 Bar", whose first half waits for the half
// bar), over a sine from the song's start at 120 BPM. The clock stops at the change's bar
// line, the gate shut there: against the same song without the stop, nothing differs
// before that bar's window, whose echo is missing (a stop a bar later lets it through).
TEST(MesuresBundle, AQuantisedStopActsOnTheNextBarLineAtEveryMetreChange) {
    for (const ChansonChangeante& chanson : kChangements) {
        for (const double ligne : chanson.changements) {
            const double avant = chanson.carte.A(ligne - 1e-6).metre.noires();
            const double b = chanson.carte.A(ligne).metre.noires();
            for (const float mode : {1.0f, 2.0f}) {
                for (const double a : {0.3, 0.7}) {
                    if (mode == 2.0f && a < 0.5) continue;
                    SCOPED_TRACE(::testing::Message() << chanson.nom << ", the change at " << ligne << ", mode " << mode
                                                      << ", asked at " << a << " of the bar before");
                    Greffon arrete(kOffbeat, 120.0, {4, 4}, Fenetre(true, 0.5f, 0.75f, 1, mode));
                    Greffon libre(kOffbeat, 120.0, {4, 4}, Fenetre(true, 0.5f, 0.75f, 1, mode));
                    ASSERT_TRUE(arrete.Charge() && libre.Charge());
                    arrete.Chanson(chanson.carte, true);
                    libre.Chanson(chanson.carte, true);
                    const double spb = arrete.SamplesParTemps();
                    // Up to the block that holds the moment the stop is asked for.
                    const long demande = (std::lround((ligne - avant + a * avant) * spb) / kBloc + 1) * kBloc;
                    const long n = std::lround((ligne + 2.0 * b) * spb);
                    const std::vector<float> sinus = Sinus(n);
                    const std::vector<float> debut(sinus.begin(), sinus.begin() + demande);
                    const std::vector<float> suite(sinus.begin() + demande, sinus.end());
                    Sortie s = arrete.Rend(debut, debut);
                    arrete.Stop();
                    const Sortie t = arrete.Rend(suite, suite);
                    s.l.insert(s.l.end(), t.l.begin(), t.l.end());
                    s.r.insert(s.r.end(), t.r.begin(), t.r.end());
                    const Sortie o = libre.Rend(sinus, sinus);
                    long premier = 0;
                    while (premier < n && std::fabs(s.l[premier] - o.l[premier]) <= 1e-5 &&
                           std::fabs(s.r[premier] - o.r[premier]) <= 1e-5) {
                        ++premier;
                    }
                    // The window of the change's first bar, and its echo a beat later.
                    const long echo = std::lround((ligne + 0.5 * b + 1.0) * spb) + kLatence;
                    EXPECT_NEAR(double(premier), double(echo), 20.0) << "the first sample apart";
                    double manque = 0.0, crete = 0.0;
                    for (long i = echo + kTaux / 500; i < std::lround((ligne + 0.75 * b + 1.0) * spb); ++i) {
                        manque = std::max(manque, double(std::fabs(s.l[i] - o.l[i])));
                        crete = std::max(crete, double(std::fabs(o.l[i])));
                    }
                    EXPECT_GT(manque, 0.25 * crete) << "the window after the change's bar line sounds";
                    if (std::getenv("DOVRENA_AUDITION")) {
                        std::printf("%-20s change at %4.1f, mode %.0f, asked at %.1f: apart from %.3f s\n", chanson.nom,
                                    ligne, mode, a, double(premier) / kTaux);
                    }
                }
            }
        }
    }
}

// Offbeat Echoes' own mask, a single echo, its manual start and stop quantised as
// `quantisation` says.
Greffon::Retouche Quantise(float quantisation) {
    namespace mz = dovrena::motzone;
    return [quantisation](dovrena::ZoneChunk_1_0& c) {
        for (dovrena::ParamProgramme_1_0* zone : {&c.zoneA, &c.zoneB}) {
            const dovrena::MotsZone z(*zone);
            for (int canal = 0; canal < 2; ++canal) z[mz::Channel(canal, mz::FEEDBACK1)] = 0.0f;
            z[mz::QUANTIZE_START_STOP] = quantisation;
        }
    };
}

// A quantised start begins on the bar line (or the half bar) the host gives, and a stop
// stays until a start, whatever the tempo and the metre do and however the host rounds its
// position. Offbeat Echoes cut down to one window, from half its bar to three quarters, a
// single echo a beat later, wet only, over a sine from the song's start at 120 BPM, is
// stopped in the second half of a bar (it falls silent a beat after the next bar line) and
// started later: the masks start at the moment the mode gives (the next bar line, or the
// request's bar's half for "Next 1/2 Bar" asked in its first half), so the first sound after
// the stop is the echo of the window that opens half a bar after it, a beat later (within
// 20 samples and a tick of the host's rounding). Requests in songs of one metre, with a
// tempo change (to 93 BPM) before the request or between it and its moment, just before and
// just after changes of metre (5/8 among them); a stop not followed by a start stays silent
// to the end through a change to 5/8 and a tempo change, with the preset's own mask too.
// Both modes, the host's position
// exact and rounded to 1/960 and 1/1920 beat as hosts round it to their ticks.
TEST(MesuresBundle, AQuantisedStartWaitsForTheHostsBarLineAndAStopStays) {
    struct Cas {
        const char* nom;
        CarteMesures carte;
        double arret;   // the stop asked for, in beats (in the second half of its bar)
        double depart;  // the start (-1: none)
        double tempo;   // where the tempo turns to 93 BPM (-1: never)
        double fin;     // beats rendered
        bool propre = false;  // the preset's own mask
    };
    const CarteMesures& changeante = kChangements[0].carte;  // 4/4, 7/8 from 16, 3/4 from 30, 5/8 from 42
    const Cas table[] = {
        {"4/4", CarteMesures(), 2.6, 9.0, -1, 20},
        {"3/4", CarteMesures({3, 4}), 2.0, 10.0, -1, 20},
        {"4/4, the tempo changing between the request and its moment", CarteMesures(), 6.8, 12.4, 13.0, 24},
        {"4/4, the tempo changing before the request", CarteMesures(), 6.8, 14.8, 14.0, 24},
        {"4/4, a start just before the change to 7/8", changeante, 2.6, 15.2, -1, 26},
        {"4/4, a start just after the change to 7/8", changeante, 2.6, 16.3, -1, 26},
        {"3/4, a start just before the change to 5/8", changeante, 32.2, 40.2, -1, 50},
        {"3/4, a start just after the change to 5/8", changeante, 32.2, 42.4, -1, 50},
        {"3/4, a start just before the change to 4/4", kChangements[1].carte, 2.2, 10.0, -1, 22},
        {"5/8, a start just before the change to 3/4", kChangements[2].carte, 1.8, 13.2, -1, 22},
        {"3/4, a stop through the change to 5/8", changeante, 32.2, -1, -1, 54},
        {"3/4, a stop through the change to 5/8 and a tempo change", changeante, 32.2, -1, 44.0, 54},
        {"3/4, the preset's mask stopped through the change to 5/8", changeante, 32.2, -1, -1, 54, true},
        {"3/4, the preset's mask stopped on a bar line through the change to 5/8", CarteMesures({3, 4}).Puis(21, {5, 8}),
         6.0, -1, -1, 36, true},
        {"6/8, the preset's mask stopped through the change to 5/8", CarteMesures({6, 8}).Puis(21, {5, 8}), 7.8, -1,
         -1, 36, true},
        {"6/8, the preset's mask stopped on a bar line through the change to 5/8", CarteMesures({6, 8}).Puis(21, {5, 8}),
         6.0, -1, -1, 36, true},
        {"4/4, the preset's mask stopped through a tempo change", CarteMesures(), 6.8, -1, 14.0, 30, true},
    };
    constexpr double kTempo2 = 93.0;
    for (const Cas& c : table) {
        for (const float mode : {1.0f, 2.0f}) {
            for (const int tics : {0, 960, 1920}) {
                SCOPED_TRACE(::testing::Message() << c.nom << ", mode " << mode << ", ticks " << tics);
                Greffon inst(kOffbeat, 120.0, {4, 4}, c.propre ? Quantise(mode) : Fenetre(true, 0.5f, 0.75f, 1, mode));
                ASSERT_TRUE(inst.Charge());
                inst.Chanson(c.carte, true);
                inst.Melange(1.0f);
                inst.Tics(tics);
                const double spb1 = inst.SamplesParTemps();
                const double spb2 = 60.0 * kTaux / kTempo2;
                // The song's sample at beat x, and the moment the mode gives a request at x.
                const auto echantillon = [&](double x) {
                    return std::lround(c.tempo < 0.0 || x <= c.tempo ? x * spb1
                                                                     : c.tempo * spb1 + (x - c.tempo) * spb2);
                };
                const auto moment = [&](double x) {
                    const CarteMesures::Barre m = c.carte.A(x);
                    const double b = m.metre.noires();
                    return mode == 2.0f && (x - m.debut) / b < 0.5 ? m.debut + 0.5 * b : m.debut + b;
                };
                const long n = echantillon(c.fin);
                const std::vector<float> sinus = Sinus(n);
                Sortie s;
                long fait = 0;
                const auto jusqua = [&](long a) {
                    const std::vector<float> x(sinus.begin() + fait, sinus.begin() + a);
                    const Sortie t = inst.Rend(x, x);
                    s.l.insert(s.l.end(), t.l.begin(), t.l.end());
                    s.r.insert(s.r.end(), t.r.begin(), t.r.end());
                    fait = a;
                };
                struct Geste {
                    double a;
                    int quoi;  // 0 stop, 1 tempo, 2 start
                };
                std::vector<Geste> gestes{{c.arret, 0}};
                if (c.tempo >= 0.0) gestes.push_back({c.tempo, 1});
                if (c.depart >= 0.0) gestes.push_back({c.depart, 2});
                std::sort(gestes.begin(), gestes.end(), [](const Geste& u, const Geste& v) { return u.a < v.a; });
                for (const Geste& g : gestes) {
                    jusqua(echantillon(g.a));
                    if (g.quoi == 0) inst.Stop();
                    if (g.quoi == 1) inst.Tempo(kTempo2);
                    if (g.quoi == 2) inst.Start();
                }
                jusqua(n);
                // Silent from a beat and a half after the stop's moment to the first sound.
                long i = echantillon(moment(c.arret) + 1.5) + kLatence;
                while (i < n && std::fabs(s.l[i]) <= 1e-4 && std::fabs(s.r[i]) <= 1e-4) ++i;
                if (c.depart < 0.0) {
                    EXPECT_EQ(i, n) << "sound again at " << double(i) / kTaux << " s, the stop undone";
                    continue;
                }
                const double d = moment(c.depart);
                const double echo = double(echantillon(d + 0.5 * c.carte.A(d).metre.noires() + 1.0) + kLatence);
                const double tic = tics > 0 ? spb1 / tics : 0.0;
                EXPECT_NEAR(double(i), echo, 20.0 + 2.0 * tic)
                    << "the first sound at " << double(i) / kTaux << " s, not " << echo / kTaux << " s";
            }
        }
    }
}

// Backbeat Throw through one 3/4 bar in 4/4 at 120 BPM (bars at beats 11, 15, 19 and 23
// after it). When the host tells where each bar began, a hit on the second or fourth beat
// of a later bar echoes a dotted eighth later, within 12 dB of itself, and one on the first
// or third stays dry (nothing after it above -50 dB for a bar). A host that does not tell
// them has its bars counted from the song's start, as before: there the first and third
// beats echo and the others stay dry.
TEST(MesuresBundle, BackbeatThrowKeepsToTwoAndFourAfterAThreeFourBar) {
    constexpr int kBackbeat = 13;
    struct Cas {
        bool barres;
        double lances[2], secs[2];  // hits, in beats from the song's start
    };
    const Cas cas[] = {{true, {12, 22}, {15, 21}}, {false, {13, 23}, {12, 22}}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.barres ? "bar starts told" : "no bar starts");
        for (const bool lance : {true, false}) {
            Greffon inst(kBackbeat, 120.0);
            ASSERT_TRUE(inst.Charge());
            ASSERT_EQ(inst.Nom(), kDesigns[kBackbeat].nom);
            inst.Chanson(kChansons[0].carte, c.barres);
            const double spb = inst.SamplesParTemps();
            const double* coups = lance ? c.lances : c.secs;
            std::vector<float> x(static_cast<size_t>((coups[1] + 4) * spb), 0.0f);
            for (int k = 0; k < 2; ++k) x[static_cast<size_t>(std::lround(coups[k] * spb))] = kCrete;
            const Sortie s = inst.Rend(x, x);
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE("the hit at " + std::to_string(coups[k]) + " beats");
                const long sec = std::lround(coups[k] * spb) + kLatence;
                const double T = kDesigns[kBackbeat].retard * spb;
                if (lance) {
                    const long e1 = PositionCrete(s.l, sec + long(T) - 60, sec + long(T) + 60);
                    EXPECT_NEAR(double(e1 - sec), T + kLecture, 1.0);
                    EXPECT_GT(Db(Crete(s.l, e1 - 5, e1 + 5) / kCrete), -12.0);
                } else {
                    EXPECT_LT(Db(Crete(s.l, sec + 200, sec + std::lround(4 * spb)) / kCrete), -50.0);
                }
            }
        }
    }
}

// A song of one metre from its start (4/4, 7/8) sounds the same, sample for sample,
// whether the host tells where its bars began or not: Backbeat Throw and Ping-Pong
// Quarters, over music.
TEST(MesuresBundle, ASongOfOneMetreSoundsTheSameWithOrWithoutTheBarStarts) {
    for (const int preset : {13, 7}) {
        for (const Metre m : {Metre{4, 4}, Metre{7, 8}}) {
            SCOPED_TRACE(std::string(kDesigns[preset].nom) + " in " + std::to_string(m.num) + "/" +
                         std::to_string(m.den));
            Sortie rendus[2];
            for (const bool barres : {true, false}) {
                Greffon inst(preset, 120.0, {m.num, m.den});
                ASSERT_TRUE(inst.Charge());
                inst.Chanson(CarteMesures(m), barres);
                const long n = std::lround(5 * m.noires() * inst.SamplesParTemps());
                rendus[barres] =
                    inst.Rend(Musique(n, inst.SamplesParTemps(), 0), Musique(n, inst.SamplesParTemps(), 1));
            }
            EXPECT_TRUE(rendus[0].l == rendus[1].l && rendus[0].r == rendus[1].r);
        }
    }
}

// ---------------------------------------------------------------------------------
// Freeze.

constexpr int kBarFreeze = 10;
constexpr int kBeatFreeze = 11;

// Pink noise peaking at -6 dBFS, each channel its own.
std::vector<float> Rose(long n, int canal) {
    std::vector<float> x(n);
    unsigned alea = 977u + 131u * canal;
    FiltreRose rose;
    for (long i = 0; i < n; ++i) {
        alea = alea * 1664525u + 1013904223u;
        x[i] = static_cast<float>(rose(double(alea >> 8) / double(1u << 24) * 2.0 - 1.0));
    }
    double c = 0.0;
    for (float v : x) c = std::max(c, std::fabs(double(v)));
    for (float& v : x) v = static_cast<float>(v * kCrete / c);
    return x;
}

// The level in dB of the samples [a, a + n) (n a power of two, Hann-windowed) in each
// octave from 62.5 Hz up to 16 kHz at `taux`.
std::vector<double> Octaves(const std::vector<float>& x, long a, long n, double taux) {
    std::vector<std::complex<double>> X(n);
    for (long i = 0; i < n; ++i) X[i] = (0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n))) * x[a + i];
    // In place, radix 2.
    for (long i = 1, j = 0; i < n; ++i) {
        long bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(X[i], X[j]);
    }
    for (long m = 2; m <= n; m <<= 1) {
        const std::complex<double> pas = std::polar(1.0, -2.0 * kPi / double(m));
        for (long k = 0; k < n; k += m) {
            std::complex<double> w = 1.0;
            for (long j = 0; j < m / 2; ++j, w *= pas) {
                const std::complex<double> u = X[k + j], v = w * X[k + j + m / 2];
                X[k + j] = u + v;
                X[k + j + m / 2] = u - v;
            }
        }
    }
    std::vector<double> niveaux;
    for (double bas = 62.5; bas < 16000.0; bas *= 2.0) {
        double e = 0.0;
        for (long k = long(std::ceil(bas * n / taux)); k < 2.0 * bas * n / taux; ++k) e += std::norm(X[k]);
        niveaux.push_back(10.0 * std::log10(std::max(e, 1e-30)));
    }
    return niveaux;
}

// Freeze holds the lines' last stretch as it was, on the host's grid. Beat Freeze and Bar
// Freeze at 97 and 128 BPM, and Bar Freeze at 45 BPM (a loop of 5.3 s, longer than half
// the lines), at 44.1 and 48 kHz, over pink noise, then Freeze on and silence: every later
// pass of the loop is its first pass again, one echo time (a host's beat, or bar) after the
// one before, which is no whole number of samples at most of these (20671.875 samples a
// beat at 128 BPM and 44.1 kHz): each pass within 2 samples of the host's grid, the last
// one measured within 1 dB of the first in every octave up to 16 kHz, on both sides.
TEST(GelBundle, EachPassOfAFrozenLoopIsTheFirstOnTheHostsGrid) {
    struct Cas {
        int preset;
        double temps;  // the echo, in beats
        int passes;
        std::vector<double> bpms;
    };
    const Cas cas[] = {
        {kBeatFreeze, 1.0, 12, {97.0, 128.0}}, {kBarFreeze, 4.0, 3, {97.0, 128.0}}, {kBarFreeze, 4.0, 2, {45.0}}};
    for (const Cas& c : cas) {
        for (const float taux : {44100.0f, 48000.0f}) {
            for (const double bpm : c.bpms) {
                SCOPED_TRACE(std::string(kDesigns[c.preset].nom) + " at " + std::to_string(int(bpm)) + " BPM, " +
                             std::to_string(int(taux)) + " Hz");
                Greffon inst(c.preset, bpm, {4, 4}, {}, taux);
                ASSERT_TRUE(inst.Charge());
                ASSERT_EQ(inst.Nom(), kDesigns[c.preset].nom);
                const double T = c.temps * inst.SamplesParTemps();
                const long n = long(2.0 * T) + long(taux);
                inst.Rend(Rose(n, 0), Rose(n, 1));
                inst.Gel();
                // Freeze reaches the engine at its next idle tick, within 0.2 s and a block:
                // the first pass is measured from then on, over a window it holds whole.
                const long debut = long(0.2f * taux) + 2 * kBloc;
                constexpr long kFenetre = 8192;
                ASSERT_LT(debut + kFenetre, long(T));
                const long total = debut + long(c.passes * T) + kFenetre + 64;
                const std::vector<float> silence(total, 0.0f);
                const Sortie g = inst.Rend(silence, silence);
                for (const std::vector<float>* x : {&g.l, &g.r}) {
                    SCOPED_TRACE(x == &g.l ? "left" : "right");
                    ASSERT_GT(Db(Rms(*x, debut, debut + kFenetre) / kCrete), -30.0);
                    long lag = 0;
                    double pire = 0.0;
                    for (int k = 1; k <= c.passes; ++k) {
                        const double grille = k * T;
                        lag = Decalage(*x, debut, kFenetre, long(grille) - 3 * k - 8, long(grille) + 3 * k + 8);
                        EXPECT_NEAR(double(lag), grille, 2.0) << "pass " << k;
                        pire = std::max(pire, std::fabs(double(lag) - grille));
                    }
                    const std::vector<double> premier = Octaves(*x, debut, kFenetre, taux);
                    const std::vector<double> dernier = Octaves(*x, debut + lag, kFenetre, taux);
                    double ecart = 0.0;
                    for (size_t b = 0; b < premier.size(); ++b) {
                        EXPECT_NEAR(dernier[b], premier[b], 1.0) << "octave from " << 62.5 * std::pow(2.0, b) << " Hz";
                        ecart = std::max(ecart, std::fabs(dernier[b] - premier[b]));
                    }
                    if (std::getenv("DOVRENA_AUDITION")) {
                        std::printf(
                            "| %-11s | %3.0f | %5.0f | %-5s | %2d passes | %+6.1f samples off the grid | worst "
                            "pass %5.1f | %+6.1f dB at 8-16 kHz | %4.1f dB worst octave |\n",
                            kDesigns[c.preset].nom, bpm, double(taux), x == &g.l ? "left" : "right", c.passes,
                            double(lag) - c.passes * T, pire, dernier.back() - premier.back(), ecart);
                    }
                }
            }
        }
    }
}

// Freeze comes in and lets go without a click. Beat Freeze and Bar Freeze at 120 BPM, at
// 44.1 and 48 kHz, over a 1 kHz sine that plays on throughout (a beat holds a whole
// number of its periods, so a loop of the host's beat or bar joins its ends without a
// step): Freeze on for two passes of the loop, then off. The output stays a 1 kHz sine
// whose level and phase move smoothly: x[n + 1] - 2 cos(w) x[n] + x[n - 1], which is 0
// for every sine of that frequency, stays under a hundredth of the output's peak, as
// Freeze comes, as the loop starts over, as it lets go, and an echo later, where the
// echoes reach what the lines took in as it let go.
TEST(GelBundle, FreezeComesInAndLetsGoWithoutAClick) {
    constexpr double kHz = 1000.0;
    constexpr double kBpm = 120.0;
    for (const int preset : {kBeatFreeze, kBarFreeze}) {
        for (const float taux : {44100.0f, 48000.0f}) {
            SCOPED_TRACE(std::string(kDesigns[preset].nom) + " at " + std::to_string(int(taux)) + " Hz");
            Greffon inst(preset, kBpm, {4, 4}, {}, taux);
            ASSERT_TRUE(inst.Charge());
            const long T = std::lround(kDesigns[preset].retard * inst.SamplesParTemps());
            // Freeze on once the echoes have built up (the sixth echo of the sine's start, the
            // last one in the stretch Freeze holds, is 0.3^6 of it), for two passes after the
            // engine takes it; off, and the first echo of what the lines take in from then.
            const long avant = 6 * T + long(0.5f * taux);
            const long gele = long(0.25f * taux) + 2 * T;
            const long apres = T + long(0.25f * taux);
            const long n = avant + gele + apres;
            // The sine rises over 20 ms.
            const long montee = long(0.02f * taux);
            std::vector<float> x(n);
            for (long i = 0; i < n; ++i) {
                const double a = i < montee ? 0.5 - 0.5 * std::cos(kPi * double(i) / double(montee)) : 1.0;
                x[i] = static_cast<float>(0.25 * a * std::sin(2.0 * kPi * kHz * double(i) / taux));
            }
            std::vector<float> y;
            for (const auto& [a, b] :
                 {std::pair{0L, avant}, std::pair{avant, avant + gele}, std::pair{avant + gele, n}}) {
                if (a == avant) inst.Gel(true);
                if (a == avant + gele) inst.Gel(false);
                const std::vector<float> morceau(x.begin() + a, x.begin() + b);
                const Sortie s = inst.Rend(morceau, morceau);
                y.insert(y.end(), s.l.begin(), s.l.end());
            }
            const double crete = Crete(y, montee, n);
            ASSERT_GT(Db(crete / 0.25), -6.0);
            // The largest step off the sine over [a, b), against the peak, and where.
            const double c = 2.0 * std::cos(2.0 * kPi * kHz / taux);
            const auto pire = [&](long a, long b, long* ou) {
                double m = 0.0;
                for (long i = std::max(a, 1L); i < b - 1; ++i) {
                    const double e = std::fabs(y[i + 1] - c * y[i] + y[i - 1]);
                    if (e > m) m = e, *ou = i;
                }
                return m / crete;
            };
            long ou = 0;
            const double avantGel = pire(2 * montee, avant, &ou);
            EXPECT_LT(avantGel, 0.01) << "at " << ou;
            const double entree = pire(avant, avant + gele, &ou);
            EXPECT_LT(entree, 0.01) << "at " << ou << ", Freeze on at " << avant;
            const double sortie = pire(avant + gele, n, &ou);
            EXPECT_LT(sortie, 0.01) << "at " << ou << ", Freeze off at " << avant + gele;
            if (std::getenv("DOVRENA_AUDITION")) {
                std::printf("| %-11s | %5.0f | before %.1e | frozen %.1e | let go %.1e |\n", kDesigns[preset].nom,
                            double(taux), avantGel, entree, sortie);
            }
        }
    }
}

// ---------------------------------------------------------------------------------
// Clicks on a held note.

// No switch of sides and no seam of a frozen loop steps a sustained 110 Hz sine more than
// the gates' edges do (the two gated presets are measured beside them). The ping-pongs at
// four tempos, their sides switching on every step; Beat Freeze and Bar Freeze held for a
// few passes of their loop (a beat, or a bar, at tempos where the loop holds no whole
// number of the sine's periods, so that each pass's end meets the next one's start off its
// phase), then let go, their echoes heard for two echo times after: the largest step from
// one sample to the next on either side, from the sine's start to the end of the render.
// The loop takes a new length while frozen: the host's tempo changes (in the first pass,
// or later, twice) or its metre does (4/4 to 5/8, a bar of 2.5 beats, the host telling
// where its bars begin); and loops longer than half the lines (bars of over 5 s, at 45,
// 48 and 57 BPM) join their seams too. So does a loop whose echoes' time moves as Freeze
// comes or within its first pass, where their read glides toward the new time: the
// host's tempo changes on the very block Freeze comes (to a bar of 5.1 s), a tenth of a
// second after it (to 93 and 47 BPM), three times in the first pass, or its metre turns
// to 7/8 on the bar line Freeze comes on.
TEST(ClicsBundle, NoSwitchOfSidesNorSeamOfAFrozenLoopStepsMoreThanTheGatesEdges) {
    constexpr int kPingPongHuitiemes = 6;
    constexpr int kPingPongNoires = 7;
    constexpr int kOffbeat = 12;
    constexpr int kBackbeat = 13;
    // While frozen, the host's tempo from then on (0: kept) and bars of a metre from its
    // next bar line on ({0, 0}: kept); then Freeze held for more passes of the loop. A
    // change `au` seconds after Freeze reached the engine (from 0, its block) comes then,
    // in the first pass (a metre from the bar line at or after it); the others (-1) once
    // the pass under way has ended.
    struct Changement {
        double bpm;
        Metre metre;
        int passes;
        double au = -1.0;
    };
    struct Cas {
        int preset;
        double bpm;
        Signature metre;
        float taux;
        int passes;  // Freeze held for this many passes of its loop; 0: never on
        std::vector<Changement> changements = {};
    };
    // Three tempos within a first pass of 640 ms.
    const std::vector<Changement> troisTempos = {
        {128.0, {0, 0}, 0, 0.1}, {71.0, {0, 0}, 0, 0.25}, {151.0, {0, 0}, 6, 0.4}};
    const Cas cas[] = {
        {kOffbeat, 120.0, {4, 4}, 44100.0f, 0},
        {kOffbeat, 151.0, {4, 4}, 96000.0f, 0},
        {kBackbeat, 151.0, {4, 4}, 44100.0f, 0},
        {kPingPongHuitiemes, 71.0, {4, 4}, 44100.0f, 0},
        {kPingPongHuitiemes, 120.0, {4, 4}, 44100.0f, 0},
        {kPingPongHuitiemes, 151.0, {4, 4}, 44100.0f, 0},
        {kPingPongHuitiemes, 151.0, {4, 4}, 96000.0f, 0},
        {kPingPongHuitiemes, 177.0, {7, 8}, 44100.0f, 0},
        {kPingPongNoires, 71.0, {4, 4}, 96000.0f, 0},
        {kPingPongNoires, 120.0, {4, 4}, 44100.0f, 0},
        {kPingPongNoires, 151.0, {4, 4}, 44100.0f, 0},
        {kPingPongNoires, 177.0, {4, 4}, 44100.0f, 0},
        {kBeatFreeze, 93.7, {4, 4}, 44100.0f, 4},
        {kBeatFreeze, 93.7, {4, 4}, 96000.0f, 4},
        {kBeatFreeze, 177.0, {4, 4}, 44100.0f, 6},
        {kBarFreeze, 151.0, {7, 8}, 44100.0f, 3},
        {kBarFreeze, 151.0, {7, 8}, 96000.0f, 3},
        {kBarFreeze, 71.0, {4, 4}, 44100.0f, 2},
        {kBeatFreeze, 93.7, {4, 4}, 44100.0f, 2, {{128.0, {0, 0}, 3}, {71.0, {0, 0}, 3}}},
        {kBeatFreeze, 128.0, {4, 4}, 96000.0f, 0, {{71.0, {0, 0}, 3}}},
        {kBarFreeze, 151.0, {4, 4}, 44100.0f, 2, {{0.0, {5, 8}, 4}}},
        {kBarFreeze, 151.0, {4, 4}, 96000.0f, 1, {{0.0, {5, 8}, 3}}},
        {kBarFreeze, 45.0, {4, 4}, 44100.0f, 2},
        {kBarFreeze, 70.0, {12, 8}, 48000.0f, 2},
        {kBarFreeze, 57.0, {5, 4}, 96000.0f, 2},
        {kBarFreeze, 120.0, {4, 4}, 44100.0f, 0, {{47.0, {0, 0}, 2, 0.0}}},
        {kBarFreeze, 120.0, {4, 4}, 44100.0f, 0, {{47.0, {0, 0}, 2, 0.1}}},
        {kBarFreeze, 120.0, {4, 4}, 96000.0f, 0, {{93.0, {0, 0}, 3, 0.1}}},
        {kBarFreeze, 120.0, {4, 4}, 48000.0f, 0, {{0.0, {7, 8}, 3, 0.0}}},
        {kBeatFreeze, 93.7, {4, 4}, 44100.0f, 0, troisTempos},
    };
    for (const Cas& c : cas) {
        std::string nom = std::string(kDesigns[c.preset].nom) + " at " + std::to_string(c.bpm).substr(0, 5) +
                          " BPM in " + std::to_string(c.metre.num) + "/" + std::to_string(c.metre.den) + ", " +
                          std::to_string(int(c.taux)) + " Hz";
        for (const Changement& ch : c.changements) {
            nom += ch.bpm > 0.0 ? ", then " + std::to_string(ch.bpm).substr(0, 5) + " BPM"
                                : ", then " + std::to_string(ch.metre.num) + "/" + std::to_string(ch.metre.den);
            if (ch.au >= 0.0) nom += " " + std::to_string(ch.au).substr(0, 4) + " s into Freeze";
        }
        SCOPED_TRACE(nom);
        Greffon inst(c.preset, c.bpm, c.metre, {}, c.taux);
        ASSERT_TRUE(inst.Charge());
        ASSERT_EQ(inst.Nom(), kDesigns[c.preset].nom);
        Metre metre{c.metre.num, c.metre.den};
        CarteMesures carte(metre);
        if (!c.changements.empty()) inst.Chanson(carte, true);
        // The loop: a bar (Bar Freeze) or the preset's echo, in samples.
        const auto boucle = [&] {
            const double temps = c.preset == kBarFreeze ? metre.noires() : kDesigns[c.preset].retard;
            return std::lround(temps * inst.SamplesParTemps());
        };
        const long T = boucle();
        // Freeze on once the echoes have built up, for its passes once the engine has taken
        // it (at its next idle tick), then off; or two bars of the slowest tempo and more.
        const bool gel = c.passes > 0 || !c.changements.empty();
        const long avant = std::max(3 * T, long(1.5f * c.taux));
        const long montee = long(0.25f * c.taux);
        // The sine's next n samples played.
        Sortie s;
        const auto rend = [&](long n) {
            const std::vector<float> x = SinusSoutenu(long(s.l.size()) + n, c.taux);
            const std::vector<float> morceau(x.end() - n, x.end());
            const Sortie m = inst.Rend(morceau, morceau);
            s.l.insert(s.l.end(), m.l.begin(), m.l.end());
            s.r.insert(s.r.end(), m.r.begin(), m.r.end());
        };
        rend(avant);
        if (gel) {
            // Freeze reaches the engine with the next block, and so do changes at set times
            // after it.
            inst.Gel(true);
            const long vient = long(s.l.size());
            if (c.changements.empty() || c.changements.front().au < 0.0) rend(montee + c.passes * T);
            for (size_t k = 0; k < c.changements.size(); ++k) {
                const Changement& ch = c.changements[k];
                // The pass under way ends at the old length, after the bar line a metre
                // waits for: then the passes held. A change at a set time comes in the first
                // pass, which keeps its length.
                const long avantChangement = ch.au >= 0.0 ? T : 2 * boucle();
                if (ch.au >= 0.0) rend(vient + std::lround(ch.au * c.taux) - long(s.l.size()));
                if (ch.bpm > 0.0) inst.Tempo(ch.bpm);
                if (ch.metre.num > 0) {
                    const CarteMesures::Barre barre = carte.A(inst.Ppq());
                    const bool surLaBarre = ch.au >= 0.0 && inst.Ppq() <= barre.debut + 1e-9;
                    inst.Chanson(carte.Puis(barre.debut + (surLaBarre ? 0.0 : barre.metre.noires()), ch.metre), true);
                    metre = ch.metre;
                }
                if (k + 1 < c.changements.size() && c.changements[k + 1].au >= 0.0) continue;
                rend(avantChangement + ch.passes * boucle() + montee);
            }
            inst.Gel(false);
        }
        const long gele = long(s.l.size()) - avant;
        rend(gel ? 2 * boucle() + long(0.5f * c.taux) : long(5.5f * c.taux));
        ASSERT_GT(Crete(s.l, avant, long(s.l.size())), 0.5 * kAmplitudeSoutenue);
        long ouL = 0, ouR = 0;
        const double pasL = PasRelatif(s.l, 0, long(s.l.size()), c.taux, &ouL);
        const double pasR = PasRelatif(s.r, 0, long(s.r.size()), c.taux, &ouR);
        EXPECT_LE(pasL, kPasPortes) << "left, at sample " << ouL << " (Freeze on at " << avant << ", off at "
                                    << avant + gele << ")";
        EXPECT_LE(pasR, kPasPortes) << "right, at sample " << ouR;
        if (std::getenv("DOVRENA_AUDITION")) {
            std::printf("| %-72s | step x%.2f left, x%.2f right |\n", nom.c_str(), pasL, pasR);
        }
    }
}

}  // namespace
